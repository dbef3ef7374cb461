/*
 * Moves the selection between tabs and through a tab's history, and keeps the titles that tabs
 * show. The selecting methods set the active id and return the route to show, or nothing when
 * there is no target. A joined tab's label is built from the per-note titles that setTitle() and
 * join() store.
 */
#include "screens/TabsModel.hpp"

#include <algorithm>

namespace quorin {

std::optional<FrameRoute> TabsModel::select(const std::string& id) {
    const auto index = find(id);
    if (!index) return std::nullopt;
    const auto route = list()[*index].route();
    setActiveID(id);
    return route;
}

// Numbers start at 1, and 9 means the last tab: with 5 tabs it picks the fifth, with 12 the
// twelfth, while 6 with 5 tabs picks nothing.
std::optional<FrameRoute> TabsModel::selectNumber(int number) {
    const int count = static_cast<int>(list().size());
    if (number <= 0) return std::nullopt;
    if (number == 9) number = count;
    if (number > count) return std::nullopt;
    return select(list()[static_cast<std::size_t>(number - 1)].id);
}

std::optional<FrameRoute> TabsModel::selectNext(int step) {
    const int count = static_cast<int>(list().size());
    const int index = static_cast<int>(activeIndex());
    // In C++ step % count keeps the sign, so count is added before the second remainder: from 0 of
    // 4 with step -1, (0 - 1 + 4) % 4 is 3.
    const int next = (index + (step % count) + count) % count;
    return select(list()[static_cast<std::size_t>(next)].id);
}

// The pointer goes into list(), so step() copies the opener's id and route before it commits a new
// list.
const FrameTab* TabsModel::openerTab(const FrameTab& tab) const {
    if (!tab.opener || *tab.opener == tab.id) return nullptr;
    const auto index = find(*tab.opener);
    return index ? &list()[*index] : nullptr;
}

bool TabsModel::canGoBack() const {
    const auto& tab = active();
    return tab.history.index() > 0 || openerTab(tab) != nullptr;
}

std::optional<FrameRoute> TabsModel::step(bool back) {
    const auto b = activeIndex();
    const auto tab = list()[b];
    const auto& history = tab.history;
    int target = 0;
    // Back from the first entry closes this tab and returns to the one that opened it. The tab was
    // copied above, so it can still go on the closed list.
    if (back && history.index() <= 0) {
        const auto* opener = openerTab(tab);
        if (!opener) return std::nullopt;
        const auto openerID = opener->id;
        const auto route = opener->route();
        auto tabs = list();
        tabs.erase(tabs.begin() + static_cast<std::ptrdiff_t>(b));
        commit(std::move(tabs));
        pushClosed({tab});
        setActiveID(openerID);
        return route;
    }
    if (back) {
        target = history.index() - 1;
    } else {
        if (history.index() >= static_cast<int>(history.entries().size()) - 1) return std::nullopt;
        target = history.index() + 1;
    }
    const auto route = history.entries()[static_cast<std::size_t>(target)];
    const auto key = route.tabKey();
    for (const auto& other : list())
        if (other.id != tab.id && other.holds(key)) {
            const auto shown = other.route();
            setActiveID(other.id);
            return shown;
        }
    auto tabs = list();
    tabs[b].history.setIndex(target);
    commit(std::move(tabs));
    navigate(b, route);
    // The id is read again after navigate(), not taken from the earlier copy, because a plain
    // tab's id is tied to its route's key.
    setActiveID(list()[b].id);
    return route;
}

// The id may name a pane's note, a tab or both, so both are updated. An empty title becomes
// "Untitled" for a pane and the route's fallback for a tab.
void TabsModel::setTitle(const std::string& title, const std::optional<std::string>& icon,
                         const std::string& id) {
    const auto& tabs = list();
    const bool isPane = std::any_of(tabs.begin(), tabs.end(), [&](const FrameTab& tab) {
        return tab.panes && std::find(tab.panes->begin(), tab.panes->end(), id) != tab.panes->end();
    });
    if (isPane) {
        auto titles = paneTitlesValue.peek();
        titles[id] = title.empty() ? "Untitled" : title;
        paneTitlesValue.set(std::move(titles));
    }
    const auto index = find(id);
    if (!index) return;
    auto next = list();
    auto& tab = next[*index];
    tab.title = title.empty() ? tab.route().fallbackTitle() : title;
    tab.icon = icon;
    commit(std::move(next));
}

std::string TabsModel::label(const FrameTab& tab) const {
    if (!tab.panes) return tab.title.empty() ? "Untitled" : tab.title;
    const auto& titles = paneTitlesValue.peek();
    std::string text;
    for (const auto& pane : *tab.panes) {
        if (!text.empty()) text += " + ";
        const auto found = titles.find(pane);
        text += found == titles.end() ? "Untitled" : found->second;
    }
    return text;
}

} // namespace quorin
