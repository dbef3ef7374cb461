/*
 * Keeps a separate set of tabs for each remembered space and places tabs within the order home,
 * pinned, unpinned. enter() stores the tabs and closed list of the space being left in the away
 * list and brings back those of the next one, or a lone home tab if none are remembered.
 * setPinned() and move() keep pinned tabs ahead of the unpinned ones.
 */
#include "screens/TabsModel.hpp"

#include <algorithm>

namespace quorin {

// Returns true just when the tabs were exchanged. With no current space, the next one takes over
// the tabs already open.
bool TabsModel::enter(const std::string& next) {
    const auto current = spaceValue.peek();
    if (!current) {
        setSpace(next);
        return false;
    }
    if (*current == next) return false;
    auto remembered = away.peek();
    std::erase_if(remembered, [&](const auto& entry) { return entry.first == *current; });
    Away leaving{saved(), closedValue.peek()};
    leaving.saved.space.reset();
    leaving.saved.spaces.reset();
    remembered.emplace_back(*current, std::move(leaving));
    std::optional<Away> taken;
    const auto found =
        std::find_if(remembered.begin(), remembered.end(), [&](const auto& e) { return e.first == next; });
    // The next space is taken out before the trimming below, which could otherwise drop it as the
    // oldest.
    if (found != remembered.end()) {
        taken = std::move(found->second);
        remembered.erase(found);
    }
    // The oldest remembered space goes first, never the one just left.
    while (remembered.size() > awayLimit)
        remembered.erase(remembered.begin());
    away.set(std::move(remembered));
    if (taken) {
        adopt(taken->saved.tabs, taken->saved.active);
        setClosed(std::move(taken->closed));
    } else {
        adopt({}, std::string(FrameTab::homeID));
        setClosed({});
    }
    setSpace(next);
    return true;
}

void TabsModel::setPinned(const std::string& id, bool pinned) {
    if (id == FrameTab::homeID) return;
    const auto index = find(id);
    if (!index || list()[*index].pinned == pinned) return;
    auto tabs = list();
    auto tab = std::move(tabs[*index]);
    tabs.erase(tabs.begin() + static_cast<std::ptrdiff_t>(*index));
    tab.pinned = pinned;
    const auto count = static_cast<std::size_t>(
        std::count_if(tabs.begin(), tabs.end(), [](const FrameTab& t) { return t.pinned; }));
    // The + 1 steps over home. With home, P, Q, A, B and P, Q pinned, pinning B finds two pinned
    // and puts it at 3, after Q; unpinning P finds one and puts it at 2, also after Q.
    const auto at = std::min(count + 1, tabs.size());
    tabs.insert(tabs.begin() + static_cast<std::ptrdiff_t>(at), std::move(tab));
    commit(std::move(tabs));
}

void TabsModel::move(const std::string& id, int wanted) {
    if (id == FrameTab::homeID) return;
    const auto index = find(id);
    if (!index) return;
    auto tabs = list();
    const int pinnedCount =
        static_cast<int>(std::count_if(tabs.begin(), tabs.end(), [](const FrameTab& t) { return t.pinned; }));
    const int count = static_cast<int>(tabs.size());
    const bool pinned = tabs[*index].pinned;
    // With two pinned among five tabs, a pinned tab may go to 1 or 2 and an unpinned one to 3 or
    // 4, so home stays at 0. The max() calls keep low <= high, which std::clamp requires.
    const int low = pinned ? 1 : pinnedCount + 1;
    const int high = pinned ? std::max(pinnedCount, 1) : std::max(count - 1, pinnedCount + 1);
    const int target = std::clamp(wanted, low, high);
    if (target == static_cast<int>(*index)) return;
    auto tab = std::move(tabs[*index]);
    tabs.erase(tabs.begin() + static_cast<std::ptrdiff_t>(*index));
    tabs.insert(tabs.begin() + std::min(target, static_cast<int>(tabs.size())), std::move(tab));
    commit(std::move(tabs));
}

} // namespace quorin
