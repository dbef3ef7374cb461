#include "platform/ContextMenuPruning.hpp"

namespace quorin {

std::vector<std::size_t> keptMenuEntries(const std::vector<MenuEntry>& entries) {
    std::vector<std::size_t> kept;
    for (std::size_t at = 0; at < entries.size(); ++at)
        if (!entries[at].browserItem) kept.push_back(at);
    // From the end, reading positions afresh: trailing runs go whole, inner runs shrink to one.
    for (std::size_t walk = kept.size(); walk-- > 0;) {
        if (!entries[kept[walk]].separator) continue;
        const bool first = walk == 0;
        const bool last = walk == kept.size() - 1;
        const bool doubled = !first && entries[kept[walk - 1]].separator;
        if (first || last || doubled) kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(walk));
    }
    return kept;
}

} // namespace quorin
