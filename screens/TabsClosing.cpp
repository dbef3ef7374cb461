/*
 * Closes, reopens and forgets tabs. The bulk closers only gather ids and leave the work to
 * closeMany(); it and close() put removed tabs on the closed stack, from which reopenClosed()
 * takes the newest. The home tab is refused in both, which keeps the list from running empty. A
 * returned route is what the window must now show; none from a closer means the active tab stayed.
 */
#include "screens/TabsModel.hpp"

#include <algorithm>
#include <set>

namespace quorin {

std::optional<FrameRoute> TabsModel::close(const std::string& id) {
    if (id == FrameTab::homeID) return std::nullopt;
    const auto index = find(id);
    if (!index) return std::nullopt;
    auto tabs = list();
    auto removed = tabs[*index];
    tabs.erase(tabs.begin() + static_cast<std::ptrdiff_t>(*index));
    commit(tabs);
    pushClosed({removed});
    if (removed.id != activeNow()) return std::nullopt;
    // After the erase the same index holds the right neighbour. With home, a, b, closing a shows
    // b; closing b leaves index 2 past the end, so the last tab, a, is shown.
    const auto& next = *index < tabs.size() ? tabs[*index] : tabs.back();
    const auto route = next.route();
    // The list has already lost the closed tab, so willLeave gets an id that is no longer in it.
    setActiveID(next.id);
    return route;
}

std::optional<FrameRoute> TabsModel::closeOthers(const std::string& id) {
    std::vector<std::string> ids;
    for (const auto& tab : list())
        if (!tab.isHome() && !tab.pinned && tab.id != id) ids.push_back(tab.id);
    // The id is passed on as the tab to show if the active one is among those closed.
    return closeMany(ids, id);
}

std::optional<FrameRoute> TabsModel::closeToTheRight(const std::string& id) {
    const auto index = find(id);
    if (!index) return std::nullopt;
    std::vector<std::string> ids;
    const auto& tabs = list();
    // Home needs no check here, since closeMany() drops its id anyway.
    for (std::size_t i = *index + 1; i < tabs.size(); ++i)
        if (!tabs[i].pinned) ids.push_back(tabs[i].id);
    return closeMany(ids, id);
}

std::optional<FrameRoute> TabsModel::closeToTheLeft(const std::string& id) {
    const auto index = find(id);
    if (!index) return std::nullopt;
    std::vector<std::string> ids;
    const auto& tabs = list();
    for (std::size_t i = 0; i < *index; ++i)
        if (!tabs[i].pinned && !tabs[i].isHome()) ids.push_back(tabs[i].id);
    return closeMany(ids, id);
}

std::optional<FrameRoute> TabsModel::closeAll() {
    std::vector<std::string> ids;
    for (const auto& tab : list())
        if (!tab.isHome() && !tab.pinned) ids.push_back(tab.id);
    // With no preferred tab, the first kept one is shown, which is home while it leads the list.
    return closeMany(ids, std::nullopt);
}

// Pins are not checked here; the callers leave pinned tabs out. Ids that match no tab change
// nothing in the list.
std::optional<FrameRoute> TabsModel::closeMany(const std::vector<std::string>& ids,
                                               const std::optional<std::string>& then) {
    std::set<std::string> closing(ids.begin(), ids.end());
    closing.erase(std::string(FrameTab::homeID));
    if (closing.empty()) return std::nullopt;
    const bool activeCloses = closing.contains(activeNow());
    std::vector<FrameTab> gone;
    std::vector<FrameTab> kept;
    for (const auto& tab : list())
        (closing.contains(tab.id) ? gone : kept).push_back(tab);
    // Tabs go onto the stack from left to right, so the rightmost one is reopened first.
    pushClosed(std::move(gone));
    commit(kept);
    if (!activeCloses) return std::nullopt;
    // There is a first kept tab as long as home is in the list, because its id was taken out of
    // the closing set.
    const FrameTab* next = &kept.front();
    if (then)
        for (const auto& tab : kept)
            if (tab.id == *then) {
                next = &tab;
                break;
            }
    const auto route = next->route();
    setActiveID(next->id);
    return route;
}

// Pops from a copy of the stack until a tab is found that is not open yet. Entries that are
// already open are dropped for good, also when none is left to reopen.
std::optional<FrameRoute> TabsModel::reopenClosed() {
    auto closed = closedValue.peek();
    while (!closed.empty()) {
        auto tab = std::move(closed.back());
        closed.pop_back();
        const auto key = tab.route().tabKey();
        // A closed tab counts as open if its id or route is, if an open tab holds one of its
        // panes, or if its id is a pane of an open joined tab. Without this a note could show in
        // two tabs.
        const auto duplicates = [&](const FrameTab& open) {
            if (open.id == tab.id || open.holds(key)) return true;
            if (tab.panes)
                for (const auto& pane : *tab.panes)
                    if (open.holds(pane)) return true;
            return open.panes &&
                   std::find(open.panes->begin(), open.panes->end(), tab.id) != open.panes->end();
        };
        if (std::any_of(list().begin(), list().end(), duplicates)) continue;
        closedValue.setAlways(std::move(closed));
        auto tabs = list();
        const auto id = tab.id;
        const auto route = tab.route();
        tabs.push_back(std::move(tab));
        commit(std::move(tabs));
        setActiveID(id);
        // Runs after activation and spares the reopened tab; tabs it drops don't go onto the
        // closed stack.
        trimToLimit(id);
        return route;
    }
    closedValue.set(std::move(closed));
    return std::nullopt;
}

// A note can be a pane of a joined tab or a tab under its own id. The pane is detached first, then
// close() tries the note id; its route wins because it acts last.
std::optional<FrameRoute> TabsModel::forget(const std::string& noteId) {
    const auto& tabs = list();
    const auto joined = std::find_if(tabs.begin(), tabs.end(), [&](const FrameTab& tab) {
        return tab.panes && std::find(tab.panes->begin(), tab.panes->end(), noteId) != tab.panes->end();
    });
    if (joined == tabs.end()) return close(noteId);
    // Copied because joined points into the live list, which a write would replace.
    const auto id = joined->id;
    const auto detached = detachPane(id, noteId);
    if (auto closed = close(noteId)) return closed;
    return detached;
}

void TabsModel::forgetInHistory(const FrameRoute& route) {
    auto tabs = list();
    for (auto& tab : tabs)
        tab.history.forget(route, tab.route());
    commit(std::move(tabs));
    auto closed = closedValue.peek();
    bool changed = false;
    for (auto& tab : closed) {
        const auto before = tab.history;
        tab.history.forget(route, tab.route());
        // Histories are compared by themselves, as in commit(), and a change is written with
        // setAlways so that it isn't taken for an equal value.
        changed = changed || tab.history != before;
    }
    if (changed) closedValue.setAlways(std::move(closed));
}

} // namespace quorin
