/*
 * Finds the tab for a route: one that already holds it, one to reuse, or a new one at the end.
 * Changes are made on a copy of the list and handed to commit(), so observers get one finished
 * list. Activation follows the commit, because the active id must be findable, and trimming comes
 * last so that the new tab can be spared. A tab rebuilt in place passes on its pin, history and
 * opener.
 */
#include "screens/TabsModel.hpp"

#include <algorithm>

namespace quorin {

// The parameter hides the member and has been moved from, so the home tab is made with
// this->codes. That is already set, as the member is declared before tabsValue.
TabsModel::TabsModel(TabCodes codes)
    : codes(std::move(codes)),
      tabsValue({FrameTab::make(FrameRoute::home(), std::nullopt, std::nullopt, this->codes)}) {}

void TabsModel::setActiveID(std::string id) {
    if (id == activeNow()) return;
    // Called before the write, so the callback still finds the old tab active.
    if (willLeave) willLeave(activeNow());
    activeValue.set(id);
    // A counter rather than a time; showFolder() compares the stamps to find the folder tab used
    // last. Setting the id that is already active adds no stamp.
    usedAt[id] = ++useClock;
}

const FrameTab& TabsModel::active() const {
    return list()[activeIndex()];
}

std::size_t TabsModel::activeIndex() const {
    // An id that is not in the list falls back to the first tab, so active() needs a list that is
    // not empty.
    return find(activeNow()).value_or(0);
}

std::optional<std::size_t> TabsModel::find(const std::string& id) const {
    const auto& tabs = list();
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].id == id) return i;
    return std::nullopt;
}

void TabsModel::commit(std::vector<FrameTab> next) {
    const auto& now = list();
    // Histories and openers are compared on top of tab equality. The == comes first and proves
    // equal lengths, which the three-iterator std::equal relies on.
    const bool same =
        next == now && std::equal(next.begin(), next.end(), now.begin(), [](const auto& a, const auto& b) {
            return a.history == b.history && a.opener == b.opener;
        });
    // Forced, since set would keep quiet about a value it finds equal.
    if (!same) tabsValue.setAlways(std::move(next));
}

void TabsModel::pushClosed(std::vector<FrameTab> tabs) {
    if (tabs.empty()) return;
    auto closed = closedValue.peek();
    for (auto& tab : tabs)
        closed.push_back(std::move(tab));
    // The newest are at the back, so the oldest go: 19 kept plus 3 new make 22, and the first 2
    // are erased.
    if (closed.size() > closedLimit) closed.erase(closed.begin(), closed.end() - closedLimit);
    closedValue.setAlways(std::move(closed));
}

FrameTab TabsModel::plainNoteTab(const std::string& note, bool pinned) const {
    const auto& titles = paneTitlesValue.peek();
    const auto title = titles.find(note);
    auto tab =
        FrameTab::make(FrameRoute::note(note),
                       title == titles.end() ? std::nullopt : std::optional<std::string>(title->second),
                       std::nullopt, codes);
    tab.pinned = pinned;
    return tab;
}

std::string TabsModel::joinID() const {
    return std::string(FrameTab::joinPrefix) + codes();
}

// Drops tabs from the left until the limit holds, without putting them on the closed stack. Home
// comes on top of the limit: 13 tabs with home are fine, a 14th costs one.
void TabsModel::trimToLimit(const std::string& keeping, const std::optional<std::string>& also) {
    auto tabs = list();
    while (tabs.size() > maxTabs + 1) {
        const auto victim = std::find_if(tabs.begin(), tabs.end(), [&](const FrameTab& tab) {
            return !tab.isHome() && !tab.pinned && tab.id != keeping && (!also || tab.id != *also);
        });
        // Only home, pinned and spared tabs are left, so the list stays over the limit.
        if (victim == tabs.end()) break;
        tabs.erase(victim);
    }
    commit(std::move(tabs));
}

// Changes what the tab at a valid index shows, keeping the tab where it can: a folder tab moves to
// another folder, a tab that holds the route takes its path, and a joined tab swaps the shown
// pane. History is left to the caller.
void TabsModel::navigate(std::size_t index, const FrameRoute& route) {
    auto tabs = list();
    auto& tab = tabs[index];
    const auto key = route.tabKey();
    const auto shown = tab.route().noteId();
    if (tab.isFolderTab() && route.isFolderBrowsing()) {
        if (tab.path == route.path()) return;
        tab.path = route.path();
        tab.title = route.fallbackTitle();
        tab.icon.reset();
    } else if (!tab.isFolderTab() && tab.holds(key)) {
        tab.path = route.path();
    } else if (route.isNote() && tab.panes && shown &&
               std::find(tab.panes->begin(), tab.panes->end(), *shown) != tab.panes->end()) {
        *std::find(tab.panes->begin(), tab.panes->end(), *shown) = key;
        tab.path = route.path();
    } else {
        // Nothing of the old page fits, so a new tab takes the slot. Its id can differ from the
        // old one's.
        auto fresh = FrameTab::make(route, std::nullopt, std::nullopt, codes);
        fresh.pinned = tab.pinned;
        fresh.history = std::move(tab.history);
        fresh.opener = std::move(tab.opener);
        tab = std::move(fresh);
    }
    commit(std::move(tabs));
}

// Looks for a tab in this order: one that holds the route, the active tab if it is a folder tab,
// the folder tab used last, and then a new one.
FrameRoute TabsModel::showFolder(const FrameRoute& route, const std::optional<std::string>& opener) {
    const auto key = route.tabKey();
    const auto& tabs = list();
    for (const auto& tab : tabs)
        if (tab.holds(key)) {
            setActiveID(tab.id);
            return route;
        }
    std::optional<std::size_t> reuse;
    if (active().isFolderTab()) {
        reuse = activeIndex();
    } else {
        // Starts below 0 so that a tab never activated, counted as 0, still qualifies. Ties go to
        // the right: with stamps 4, none and none the first wins, with none and none the second.
        std::int64_t latest = -1;
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            if (!tabs[i].isFolderTab()) continue;
            const auto stamp = usedAt.find(tabs[i].id);
            const std::int64_t used = stamp == usedAt.end() ? 0 : stamp->second;
            if (used >= latest) {
                latest = used;
                reuse = i;
            }
        }
    }
    if (!reuse) {
        auto tab = FrameTab::make(route, std::nullopt, std::nullopt, codes);
        tab.opener = opener;
        const auto id = tab.id;
        // Copied before the change, since tabs refers to the live list.
        auto next = tabs;
        next.push_back(std::move(tab));
        commit(std::move(next));
        setActiveID(id);
        trimToLimit(id);
        return route;
    }
    navigate(*reuse, route);
    // Read again, because navigate() has committed its own copy.
    auto next = list();
    next[*reuse].history.push(route);
    const auto id = next[*reuse].id;
    commit(std::move(next));
    setActiveID(id);
    return route;
}

// An open tab that holds the route goes before the opening mode, so replace can also just switch
// tabs.
FrameRoute TabsModel::show(const FrameRoute& route, Opening opening, bool fromPage) {
    const std::optional<std::string> opener =
        fromPage ? std::optional<std::string>(activeNow()) : std::nullopt;
    if (route.isFolderBrowsing()) return showFolder(route, opener);

    const auto key = route.tabKey();
    auto tabs = list();
    for (auto& tab : tabs) {
        if (!tab.holds(key)) continue;
        // Showing the same path again adds no history entry.
        if (tab.path != route.path()) {
            tab.path = route.path();
            tab.history.push(route);
        }
        const auto id = tab.id;
        commit(std::move(tabs));
        setActiveID(id);
        return route;
    }

    // Replacing works only from a note to a note and outside the home tab; other cases go on to a
    // new tab.
    if (opening == Opening::replace && route.isNote()) {
        const auto index = find(activeNow());
        const auto shown = index ? tabs[*index].route().noteId() : std::nullopt;
        if (index && !tabs[*index].isHome() && shown) {
            auto& tab = tabs[*index];
            if (tab.panes) {
                const auto pane = std::find(tab.panes->begin(), tab.panes->end(), *shown);
                if (pane != tab.panes->end()) {
                    *pane = key;
                    // The joined tab keeps its id and stays active, so no activation is needed.
                    tab.path = route.path();
                    tab.history.push(route);
                    commit(std::move(tabs));
                    return route;
                }
            }
            auto fresh = FrameTab::make(route, std::nullopt, std::nullopt, codes);
            fresh.pinned = tab.pinned;
            fresh.history = std::move(tab.history);
            fresh.opener = std::move(tab.opener);
            fresh.history.push(route);
            const auto id = fresh.id;
            tab = std::move(fresh);
            commit(std::move(tabs));
            // The new tab may have another id, and without this the active id would point at the
            // tab just replaced.
            setActiveID(id);
            return route;
        }
    }

    auto tab = FrameTab::make(route, std::nullopt, std::nullopt, codes);
    tab.opener = opener;
    const auto id = tab.id;
    tabs.push_back(std::move(tab));
    commit(std::move(tabs));
    setActiveID(id);
    trimToLimit(id);
    return route;
}

// None means that a tab already holds the route; the active tab stays the same either way.
std::optional<std::string> TabsModel::addInBackground(const FrameRoute& route, bool fromPage) {
    const auto key = route.tabKey();
    auto tabs = list();
    if (std::any_of(tabs.begin(), tabs.end(), [&](const FrameTab& tab) { return tab.holds(key); }))
        return std::nullopt;
    auto tab = FrameTab::make(route, std::nullopt, std::nullopt, codes);
    if (fromPage) tab.opener = activeNow();
    const auto id = tab.id;
    tabs.push_back(std::move(tab));
    commit(std::move(tabs));
    // The active tab must be spared by name here, as the new tab was not activated.
    trimToLimit(id, activeNow());
    return id;
}

} // namespace quorin
