/*
 * Edits joined tabs, which show several notes as panes: it adds a pane, splits a tab at its gaps,
 * reorders panes, takes one out and stores their sizes. The methods look the tab up by id, change
 * a copy of the tab list and publish it with commit(), so a refused request leaves the list as it
 * was. Where another tab id has to become active, setActiveID() follows commit(), once that id is
 * in the list.
 */
#include "screens/TabsModel.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quorin {

namespace {

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Scales the sizes so they add up to 1: {0.3, 0.2} has the sum 0.5 and becomes {0.6, 0.4}. An
// empty list or a zero sum gives nothing, and the negated test also turns away a NaN sum, which
// sum <= 0 would let through.
std::optional<std::vector<double>> normalised(std::vector<double> sizes) {
    const double sum = std::accumulate(sizes.begin(), sizes.end(), 0.0);
    if (!(sum > 0)) return std::nullopt;
    for (auto& size : sizes)
        size /= sum;
    return sizes;
}

} // namespace

std::optional<FrameRoute> TabsModel::join(const std::string& id, const std::string& note) {
    const auto index = find(id);
    if (!index) return std::nullopt;
    auto tabs = list();
    const auto host = tabs[*index];
    if (host.isHome()) return std::nullopt;
    const auto hostNote = host.route().noteId();
    if (!hostNote) return std::nullopt;
    const auto current = host.panes ? *host.panes : std::vector<std::string>{*hostNote};
    // A joined host with three panes is full, and a note can't appear twice in one tab.
    if ((host.panes && host.panes->size() > 2) || contains(current, note)) return std::nullopt;

    auto titles = paneTitlesValue.peek();
    // A plain tab carries its own title, while label() reads a joined tab's titles per note, so
    // the host's title is copied over before the plain tab is replaced.
    if (!host.panes && !host.title.empty() && !titles.contains(*hostNote)) titles[*hostNote] = host.title;
    if (!titles.contains(note))
        if (const auto own = find(note); own && !tabs[*own].title.empty()) titles[note] = tabs[*own].title;
    paneTitlesValue.set(std::move(titles));

    auto panes = current;
    panes.push_back(note);
    // A plain host gets a new joined id, a joined one keeps its own. The sizes start out empty,
    // since old ones would number one fewer than the panes.
    auto joined =
        FrameTab::joined(host.panes ? host.id : joinID(), std::move(panes), note, std::nullopt, host.pinned);
    joined.history = host.history;
    joined.history.push(FrameRoute::note(note));
    const auto joinedID = joined.id;
    tabs[*index] = std::move(joined);
    // The note now lives in the joined tab, so plain tabs showing it go. This comes after the
    // write to tabs[*index], because erasing can shift positions.
    std::erase_if(tabs, [&](const FrameTab& tab) {
        return tab.id != joinedID && !tab.isJoined() &&
               (tab.id == note || tab.route() == FrameRoute::note(note));
    });
    commit(std::move(tabs));
    setActiveID(joinedID);
    return FrameRoute::note(note);
}

// Gap g lies between panes g and g + 1. For {A, B, C} with sizes {0.5, 0.3, 0.2}, gap 0 gives A as
// a plain tab and {B, C} with sizes {0.6, 0.4}.
void TabsModel::unjoin(const std::string& id, int gap) {
    const auto index = find(id);
    if (!index) return;
    auto tabs = list();
    const auto tab = tabs[*index];
    if (!tab.panes || gap < 0 || gap >= static_cast<int>(tab.panes->size()) - 1) return;
    const auto focused = tab.route().noteId();
    const auto cut = static_cast<std::size_t>(gap) + 1;
    const std::vector<std::string> leftPanes(tab.panes->begin(),
                                             tab.panes->begin() + static_cast<std::ptrdiff_t>(cut));
    const std::vector<std::string> rightPanes(tab.panes->begin() + static_cast<std::ptrdiff_t>(cut),
                                              tab.panes->end());
    std::optional<std::vector<double>> leftSizes;
    std::optional<std::vector<double>> rightSizes;
    if (tab.sizes) {
        const auto split = std::min(cut, tab.sizes->size());
        leftSizes =
            std::vector<double>(tab.sizes->begin(), tab.sizes->begin() + static_cast<std::ptrdiff_t>(split));
        rightSizes =
            std::vector<double>(tab.sizes->begin() + static_cast<std::ptrdiff_t>(split), tab.sizes->end());
    }
    const auto piece = [&](const std::vector<std::string>& panes,
                           const std::optional<std::vector<double>>& sizes, bool left) {
        // Both pieces have at least one pane, as cut lies between 1 and the pane count less one,
        // so front() is valid.
        const auto at = focused && contains(panes, *focused) ? *focused : panes.front();
        if (panes.size() == 1) return plainNoteTab(panes.front(), tab.pinned);
        auto joined = FrameTab::joined(left ? tab.id : joinID(), panes, at,
                                       sizes ? normalised(*sizes) : std::nullopt, tab.pinned);
        if (left) joined.history = tab.history;
        return joined;
    };
    auto leftPiece = piece(leftPanes, leftSizes, true);
    auto rightPiece = piece(rightPanes, rightSizes, false);
    std::optional<std::string> activate;
    if (tab.id == activeNow() && focused) activate = leftPiece.holds(*focused) ? leftPiece.id : rightPiece.id;
    tabs[*index] = std::move(leftPiece);
    tabs.insert(tabs.begin() + static_cast<std::ptrdiff_t>(*index) + 1, std::move(rightPiece));
    commit(std::move(tabs));
    if (activate) setActiveID(*activate);
}

void TabsModel::unjoinAll(const std::string& id) {
    const auto index = find(id);
    if (!index || !list()[*index].panes || list()[*index].panes->size() < 2) return;
    const int count = static_cast<int>(list()[*index].panes->size());
    // Runs from the last gap down so the left piece keeps the id for the next call: {A, B, C}
    // becomes {A, B} and C, then A and B. Starting at gap 0 would leave {B, C} under a new id that
    // this loop doesn't know.
    for (int gap = count - 2; gap >= 0; --gap)
        unjoin(id, gap);
}

void TabsModel::movePane(const std::string& id, int from, int to) {
    const auto index = find(id);
    if (!index) return;
    auto tabs = list();
    auto& tab = tabs[*index];
    if (!tab.panes) return;
    const int count = static_cast<int>(tab.panes->size());
    if (from == to || from < 0 || to < 0 || from >= count || to >= count) return;
    // The target is the position after removal: moving 0 to 2 turns {A, B, C} into {B, C, A}.
    const auto shift = [&](auto& items) {
        auto item = items[static_cast<std::size_t>(from)];
        items.erase(items.begin() + from);
        items.insert(items.begin() + to, std::move(item));
    };
    // The indexes were checked against the panes, so the sizes are shifted just when there is one
    // per pane.
    if (tab.sizes && tab.sizes->size() == tab.panes->size()) shift(*tab.sizes);
    shift(*tab.panes);
    commit(std::move(tabs));
}

// Puts the note in an unpinned plain tab right after the remaining panes, which keep the tab's
// pin. A route comes back just when the tab was the active one.
std::optional<FrameRoute> TabsModel::detachPane(const std::string& id, const std::string& note) {
    const auto index = find(id);
    if (!index) return std::nullopt;
    auto tabs = list();
    const auto tab = tabs[*index];
    if (!tab.panes || tab.panes->empty() || !contains(*tab.panes, note)) return std::nullopt;
    const auto k =
        static_cast<std::size_t>(std::find(tab.panes->begin(), tab.panes->end(), note) - tab.panes->begin());
    auto rest = *tab.panes;
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(k));
    auto detached = plainNoteTab(note, false);
    FrameTab remainder;
    if (rest.size() == 1) {
        remainder = plainNoteTab(rest.front(), tab.pinned);
    } else if (rest.empty()) {
        // A one-pane tab gives its note up: it becomes that note's plain tab.
        remainder = plainNoteTab(note, tab.pinned);
        const auto route = remainder.route();
        const auto plainID = remainder.id;
        tabs[*index] = std::move(remainder);
        commit(std::move(tabs));
        if (tab.id != activeNow()) return std::nullopt;
        setActiveID(plainID);
        return route;
    } else {
        std::optional<std::vector<double>> sizes;
        if (tab.sizes) {
            auto kept = *tab.sizes;
            if (k < kept.size()) kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
            sizes = normalised(std::move(kept));
        }
        const auto focused = tab.route().noteId();
        // The focus stays where it was unless the detached note had it; then it goes to the first
        // remaining pane.
        const auto at = !focused || *focused == note || !contains(rest, *focused) ? rest.front() : *focused;
        remainder = FrameTab::joined(tab.id, rest, at, std::move(sizes), tab.pinned);
        remainder.history = tab.history;
    }
    const auto remainderID = remainder.id;
    const auto route = remainder.route();
    tabs[*index] = std::move(remainder);
    tabs.insert(tabs.begin() + static_cast<std::ptrdiff_t>(*index) + 1, std::move(detached));
    commit(std::move(tabs));
    if (tab.id != activeNow()) return std::nullopt;
    setActiveID(remainderID);
    return route;
}

void TabsModel::setSizes(const std::string& id, const std::optional<std::vector<double>>& sizes) {
    const auto index = find(id);
    if (!index) return;
    auto tabs = list();
    auto& tab = tabs[*index];
    if (!tab.panes) return;
    // One finite, positive size per pane is required; anything else clears the stored sizes
    // instead of keeping the old ones.
    const bool sound = sizes && sizes->size() == tab.panes->size() &&
                       std::all_of(sizes->begin(), sizes->end(),
                                   [](double size) { return std::isfinite(size) && size > 0; });
    tab.sizes = sound ? sizes : std::nullopt;
    commit(std::move(tabs));
}

} // namespace quorin
