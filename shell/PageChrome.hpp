#pragma once
// The shell's side of the pages' chrome: which web view menu commands go to, work waiting for
// a page to load, the launcher badge from the unread counts, and the place operations the Dock
// menu, the status item and the desktop calls share. Main thread only.
#include "platform/DockBadge.hpp"
#include "shell/DesktopState.hpp"
#include "shell/QuorinWebView.hpp"
#include "shell/places/PlacesState.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

class MainWindowController;
class WindowManager;

// The total the launcher shows: the saved unread counts of the accounts no page reported for,
// plus every reported count.
std::int64_t dockBadgeTotal(const places::State& saved, const std::map<std::string, std::int64_t>& reported);
// The saved places' ids: "library" first when it is set up, then each account's.
std::vector<std::string> placeIdsOf(const places::State& saved);
// "On this Mac" for the library; an account's name, else its e-mail, else "Quorin account";
// none for no id or an unknown one.
std::optional<std::string> placeTitleOf(const places::State& saved, const std::optional<std::string>& place);

class PageChrome {
  public:
    struct Parts {
        WindowManager& windows;
        DesktopState& state;
        DockBadge& badge;
        // Whether the application is the one the user works in.
        std::function<bool()> isActive;
        // The saved places as they stand.
        std::function<places::State()> savedPlaces;
    };
    using LoadAction = std::function<void(const std::shared_ptr<QuorinWebView>&)>;

    explicit PageChrome(Parts parts) : parts(std::move(parts)) {}

    // The main view whose window is key; while the application is in the background, the view
    // of the front-most visible main window; else none.
    std::shared_ptr<QuorinWebView> currentPageView() const;
    std::shared_ptr<MainWindowController> frontmostMainController() const;
    // The view of any role whose window is key.
    std::shared_ptr<QuorinWebView> keyWebView() const;

    // Runs once when the view's page has loaded.
    void whenLoaded(const std::shared_ptr<QuorinWebView>& view, LoadAction action);
    // The view's page loaded: its waiting actions run in order, then `flushPending`.
    void pageDidLoad(const std::shared_ptr<QuorinWebView>& view);
    // The menus' commands waiting for a page; set by the wiring.
    std::function<void(const std::shared_ptr<QuorinWebView>&)> flushPending;

    void updateDockBadge();
    std::vector<std::string> placeIds() const;
    std::optional<std::string> placeTitle(const std::optional<std::string>& place) const;
    // Whether the app lock's covers hide the pages of the main and floating windows: menus then
    // send them nothing. Unset: never.
    std::function<bool()> pagesCovered;
    bool coversPages() const { return pagesCovered && pagesCovered(); }

    // Opens a place at a page path in the front main window; nothing while the pages are covered.
    void switchPlaceInPage(const std::optional<std::string>& path, const std::optional<std::string>& place);

  private:
    Parts parts;
    std::map<std::weak_ptr<QuorinWebView>, std::vector<LoadAction>, std::owner_less<>> loadActions;
};

} // namespace quorin
