#pragma once
// Sharing and printing what the page shows. The host never shares stored data: the page either
// sends the content with its "share" call, or is asked for it ({"type": "share"}) when the user
// picks an action of the Share submenu, which lists the actions for the share target the page
// of the front main window declared. Printing from the menus first lets the page print itself
// ({"type": "print"}); the host prints the view when the page does not say it handled it. Main
// thread only.
#include "platform/PrivateTemp.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "shell/DesktopAsks.hpp"
#include "shell/DesktopMethods.hpp"
#include "shell/menus/MainMenu.hpp"
#include "shell/sharing/Printer.hpp"
#include "shell/sharing/ShareChooser.hpp"
#include "shell/sharing/ShareTargets.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorin::desktop {

// How long the menus wait for the page's answer.
inline constexpr std::chrono::seconds pageAskTimeout{20};

class Sharing {
  public:
    struct Parts {
        RunLoop& loop;
        DesktopAsks& asks;
        const files::PrivateTemp& temp;
        ShareChooser& chooser;
        Printer& printer;
    };

    explicit Sharing(Parts parts) : parts(parts) {}
    Sharing(const Sharing&) = delete;
    Sharing& operator=(const Sharing&) = delete;

    // Offers the item's actions at the anchor: whether the user picked one. False when there is
    // nothing to offer or the view is gone.
    Task<bool> show(ShareItem item, std::weak_ptr<QuorinWebView> view, std::optional<DesktopRect> anchor);

    // The Share submenu for the view: its target's actions, none without a target. Each asks
    // the page for the item when chosen and does nothing once the view is gone.
    std::vector<menus::ShareMenuItem> menuItems(const std::shared_ptr<QuorinWebView>& view);

    // The page's item: none when the view is gone, the page declines or does not answer in time.
    Task<std::optional<ShareItem>> askPageForItem(std::weak_ptr<QuorinWebView> view);
    // Lets the page print itself; prints the view unless it answers "handled" true.
    Task<void> askPageToPrint(std::weak_ptr<QuorinWebView> view);
    // Prints the view's page, titled by the page.
    void print(QuorinWebView& view);

    ShareTargets targets;
    // Told after a page declares or clears its target.
    std::function<void()> targetsChanged;

  private:
    Task<void> shareWith(ShareAction action, std::weak_ptr<QuorinWebView> view);

    Parts parts;
};

// The page calls "share", "setShareTarget" and "print".
void registerSharingMethods(DesktopMethods& methods, Sharing& sharing);

} // namespace quorin::desktop
