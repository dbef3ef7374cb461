/*
 * Runs the window's navigation and tab commands. Each passes its change to the tabs model and then
 * brings the rest of the window in line: syncShownNote() where the active tab or its note may have
 * changed, layoutChanged() where only the tab strip or pane sizes did. open() first offers its
 * route to the owner or the command palette.
 */
#include "screens/FrameModel.hpp"
#include "screens/SettingsSection.hpp"

namespace quorin {

namespace {

// The separator is part of the test, so "/settings/x" and "/settings?x" match and "/settingsx"
// doesn't.
bool isSettingsRoute(const FrameRoute& route) {
    if (route.kind() != FrameRoute::Kind::web) return false;
    const auto& path = route.text();
    return path == "/settings" || path.starts_with("/settings/") || path.starts_with("/settings?");
}

} // namespace

// True means the route has been taken and must not open a tab. Without an owner, a settings route
// falls through and opens as a tab like others.
bool FrameModel::sentElsewhere(const FrameRoute& route) {
    if (isSettingsRoute(route)) {
        if (const auto owner = host.lock()) {
            owner->frameOpenSettings(settingsSectionFromPath(route.text()));
            return true;
        }
    }
    if (route.isSearch() && searchInPalette) {
        searchInPalette(route.text());
        return true;
    }
    return false;
}

void FrameModel::layoutChanged() {
    if (const auto owner = host.lock()) owner->frameTabsChanged();
}

void FrameModel::open(const FrameRoute& route, TabsModel::Opening opening, std::optional<std::string> title,
                      std::optional<std::string> icon, bool fromPage) {
    if (sentElsewhere(route)) return;
    // The tab must be shown before its title is set, since activeID() below has to name the new
    // tab.
    tabs->show(route, opening, fromPage);
    // Folder routes share the folder-browsing tab, whose id is not the route's key.
    if (title) tabs->setTitle(*title, icon, route.isFolderBrowsing() ? tabs->activeID() : route.tabKey());
    syncShownNote();
}

// The route isn't offered to the owner or palette here, so settings and searches become tabs too.
// The active tab stays, hence no syncShownNote().
void FrameModel::openInBackground(const FrameRoute& route, std::optional<std::string> title, bool fromPage) {
    const auto id = tabs->addInBackground(route, fromPage);
    if (!id) return;
    if (title) tabs->setTitle(*title, std::nullopt, *id);
    refreshTitles();
    layoutChanged();
}

void FrameModel::goBack() {
    // The tabs model returns a route only when it went somewhere; with none, afterSync() does
    // nothing.
    afterSync(tabs->goBack());
}
void FrameModel::goForward() {
    afterSync(tabs->goForward());
}
void FrameModel::selectTab(const std::string& id) {
    afterSync(tabs->select(id));
}
void FrameModel::selectTab(int number) {
    afterSync(tabs->selectNumber(number));
}

void FrameModel::nextTab(int step) {
    tabs->selectNext(step);
    syncShownNote();
}

void FrameModel::closeTab(std::optional<std::string> id) {
    tabs->close(id ? *id : tabs->activeID());
    syncShownNote();
}

void FrameModel::closeOtherTabs(const std::string& id) {
    tabs->closeOthers(id);
    syncShownNote();
}

void FrameModel::closeTabsToTheRight(const std::string& id) {
    tabs->closeToTheRight(id);
    syncShownNote();
}

void FrameModel::closeTabsToTheLeft(const std::string& id) {
    tabs->closeToTheLeft(id);
    syncShownNote();
}

void FrameModel::closeAllTabs() {
    tabs->closeAll();
    syncShownNote();
}

void FrameModel::reopenClosedTab() {
    afterSync(tabs->reopenClosed());
}

void FrameModel::setTabPinned(const std::string& id, bool pinned) {
    tabs->setPinned(id, pinned);
    layoutChanged();
}

void FrameModel::moveTab(const std::string& id, int index) {
    tabs->move(id, index);
    layoutChanged();
}

// The tabs model takes the tab first and the note second, the reverse of this method; detachPane()
// swaps them too.
void FrameModel::joinNote(const std::string& note, const std::string& tab) {
    afterSync(tabs->join(tab, note));
}

void FrameModel::unjoinTab(const std::string& tab, std::optional<int> gap) {
    if (gap)
        tabs->unjoin(tab, *gap);
    else
        tabs->unjoinAll(tab);
    syncShownNote();
}

void FrameModel::movePane(const std::string& tab, int from, int to) {
    tabs->movePane(tab, from, to);
    syncShownNote();
}

void FrameModel::detachPane(const std::string& note, const std::string& tab) {
    tabs->detachPane(tab, note);
    syncShownNote();
}

void FrameModel::setPaneSizes(const std::optional<std::vector<double>>& sizes, const std::string& tab) {
    tabs->setSizes(tab, sizes);
    layoutChanged();
}

void FrameModel::restore(const TabsModel::Saved& saved) {
    tabs->restore(saved);
    // Entering the space comes after the restore, so that it acts on the restored tabs. With no
    // session value yet, this step is left out.
    if (const auto& value = session->value().current()) tabs->enter(value->space);
    syncShownNote();
}

void FrameModel::setOverviewShown(bool shown) {
    // Only the change from hidden to shown takes a picture, and it must come before the flag is
    // set, while the tab is still uncovered.
    if (shown && !overviewShown_.peek() && captureTab) captureTab();
    overviewShown_.set(shown);
}

} // namespace quorin
