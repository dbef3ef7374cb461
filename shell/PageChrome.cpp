/*
 * Connects the windows and saved places with the commands and counts that concern their pages. The
 * free functions work out totals, ids and titles from a saved state, and the class calls them with
 * a fresh copy from `savedPlaces`. Work for a page that is still loading is queued per view by
 * `whenLoaded` and drained by `pageDidLoad`, which must be called at each load.
 */
#include "shell/PageChrome.hpp"

#include "shell/MainWindowController.hpp"
#include "shell/WindowManager.hpp"
#include "shell/places/PlaceIds.hpp"

#include <algorithm>

namespace quorin {
namespace {

// Asks the page to switch places itself, so it can keep its own state across the switch.
constexpr std::string_view switchPlaceScript = "const p = window.quorinShell && window.quorinShell.places; "
                                               "if (p && p.switchTo) await p.switchTo(id, { path });";

} // namespace

// A reported count replaces the saved one for that account, even when it is 0, so nothing is
// counted twice. With saved unread counts of 3 for A and 5 for B, and reports of 2 for B and 1 for
// the library, the total is 3 + 2 + 1 = 6.
std::int64_t dockBadgeTotal(const places::State& saved, const std::map<std::string, std::int64_t>& reported) {
    std::int64_t total = 0;
    for (const auto& account : saved.accounts)
        if (!reported.contains(places::accountPlaceId(account.userId))) total += account.unread;
    for (const auto& [place, count] : reported)
        total += count;
    return total;
}

std::vector<std::string> placeIdsOf(const places::State& saved) {
    std::vector<std::string> ids;
    if (saved.library) ids.emplace_back(places::libraryPlace);
    for (const auto& account : saved.accounts)
        ids.push_back(places::accountPlaceId(account.userId));
    return ids;
}

std::optional<std::string> placeTitleOf(const places::State& saved, const std::optional<std::string>& place) {
    if (!place) return std::nullopt;
    if (*place == places::libraryPlace) return "On this Mac";
    const auto userId = places::accountUserId(place);
    const auto* account = userId ? places::findAccount(saved, *userId) : nullptr;
    if (!account) return std::nullopt;
    if (!account->name.empty()) return account->name;
    if (!account->email.empty()) return account->email;
    return "Quorin account";
}

std::shared_ptr<QuorinWebView> PageChrome::currentPageView() const {
    for (const auto& controller : parts.windows.mains())
        if (controller->window() && controller->window()->isKey()) return controller->view();
    // While the application is active and no main window is key, another of its windows may have
    // the focus, so no main page is picked in its place.
    if (parts.isActive()) return nullptr;
    const auto front = frontmostMainController();
    return front ? front->view() : nullptr;
}

std::shared_ptr<MainWindowController> PageChrome::frontmostMainController() const {
    for (const auto& controller : parts.windows.frontToBack())
        if (controller->window() && controller->window()->isVisible()) return controller;
    return nullptr;
}

std::shared_ptr<QuorinWebView> PageChrome::keyWebView() const {
    for (const auto& view : parts.windows.views())
        if (const auto window = view->window(); window && window->isKey()) return view;
    return nullptr;
}

// The action waits for the next `pageDidLoad` even if the page has loaded already, so a caller
// that cares checks that first. Entries of views that are gone are dropped here, as nothing else
// would clear them.
void PageChrome::whenLoaded(const std::shared_ptr<QuorinWebView>& view, LoadAction action) {
    std::erase_if(loadActions, [](const auto& entry) { return entry.first.expired(); });
    loadActions[view].push_back(std::move(action));
}

// The waiting actions are taken out of the map before any runs. An action may then call
// `whenLoaded` for the same view without changing the list being walked; what it adds waits for
// the next load.
void PageChrome::pageDidLoad(const std::shared_ptr<QuorinWebView>& view) {
    std::vector<LoadAction> actions;
    if (const auto found = loadActions.find(view); found != loadActions.end()) {
        actions = std::move(found->second);
        loadActions.erase(found);
    }
    for (const auto& action : actions)
        action(view);
    if (flushPending) flushPending(view);
}

void PageChrome::updateDockBadge() {
    parts.badge.show(dockBadgeTotal(parts.savedPlaces(), parts.state.badgeCounts));
}

std::vector<std::string> PageChrome::placeIds() const {
    return placeIdsOf(parts.savedPlaces());
}

std::optional<std::string> PageChrome::placeTitle(const std::optional<std::string>& place) const {
    return placeTitleOf(parts.savedPlaces(), place);
}

void PageChrome::switchPlaceInPage(const std::optional<std::string>& path,
                                   const std::optional<std::string>& place) {
    if (coversPages()) return;
    auto& windows = parts.windows;
    // A path must start with exactly one slash: "/documents" is kept, but "//host/x" is dropped,
    // since a URL reader would take "host" for another server.
    const auto usable = path && path->starts_with('/') && !path->starts_with("//") ? path : std::nullopt;
    const auto saved = parts.savedPlaces();
    // With no place, the current one or an unknown one there is nothing to switch, so the window
    // just opens at the path.
    if (!place || *place == windows.currentPlace() || !places::placeExists(saved, place)) {
        windows.showMain(usable);
        return;
    }
    // No path is given here: the page receives it together with the place id and moves to both in
    // one step.
    windows.showMain();
    const auto front = windows.frontMain();
    if (!front) return;
    front->view()->view().callFunction(std::string(switchPlaceScript),
                                       {{"id", *place}, {"path", usable.value_or("/documents")}});
}

} // namespace quorin
