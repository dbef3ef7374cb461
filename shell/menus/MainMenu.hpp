#pragma once
// The controller behind the menus: it runs items by id, sends page commands to the page of the
// right window (waiting for a page that is still loading), and works out from what the page
// reported which items are enabled, checked and how some are titled. The Dock menu and the
// status item run items through it too. Main thread only.
#include "platform/Defaults.hpp"
#include "shell/PageChrome.hpp"
#include "shell/PageState.hpp"
#include "shell/menus/MenuSpec.hpp"
#include "shell/menus/PageZoom.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin::menus {

// How an item looks now.
struct MenuItemLook {
    bool enabled = true;
    bool checked = false;
    bool visible = true;
    // A title other than the table's.
    std::optional<std::string> title;

    bool operator==(const MenuItemLook&) const = default;
};

// One item of the Share submenu; an item without `choose` is shown disabled.
struct ShareMenuItem {
    std::string title;
    std::function<void()> choose;
};

// What the web view's own find does for the four find commands.
enum class FindAction { showInterface = 1, nextMatch = 2, previousMatch = 3, setSearchString = 7 };

class MainMenu {
  public:
    struct Parts {
        PageChrome& chrome;
        const PageStates& pageStates;
        WindowManager& windows;
        PageZoom& zoom;
        // Whether the application has a key window, and asks it to close as by its close button.
        std::function<bool()> hasKeyWindow;
        std::function<void()> closeKeyWindow;
        // A standard editing or window action, by its selector name.
        std::function<void(const std::string& selector)> runSystem;
        // An action of the shell (the app actions).
        std::function<void(const std::string& command)> runAppAction;
    };

    explicit MainMenu(Parts parts) : parts(std::move(parts)) {}

    // The web view's own find, for pages that do not find themselves.
    std::function<void(QuorinWebView& view, FindAction action)> findInView;
    // The check-for-updates item: its title (none hides it) and what it runs.
    std::function<std::optional<std::string>()> updateTitleHook;
    std::function<void()> checkUpdatesHook;
    // The Share submenu's items for a page; the submenu is hidden while it is not set.
    std::function<std::vector<ShareMenuItem>(const std::shared_ptr<QuorinWebView>& view)> shareItemsHook;

    void perform(const std::string& id);
    void sendPageCommand(const std::string& command, bool needsWindow);
    // Sends and forgets the commands waiting for the view's page.
    void flushPending(const std::shared_ptr<QuorinWebView>& view);
    MenuItemLook validate(const std::string& id) const;
    // The Share submenu now: the hook's items for the current page, or the one disabled item
    // "Nothing to share" when there is no page or no item.
    std::vector<ShareMenuItem> shareMenu() const;

  private:
    static void sendCommand(QuorinWebView& view, const std::string& command);
    void sendWhenLoaded(const std::shared_ptr<QuorinWebView>& view, const std::string& command);

    Parts parts;
    std::map<std::weak_ptr<QuorinWebView>, std::vector<std::string>, std::owner_less<>> pendingForLoad;
};

} // namespace quorin::menus
