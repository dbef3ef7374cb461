#pragma once
// An application page's context menu keeps what edits and reads the page, not what browses:
// browser items go, then the separators left at the ends or doubled.
#include <cstddef>
#include <vector>

namespace quorin {

struct MenuEntry {
    bool separator = false;
    // Reload, back, forward, opening in a new window, downloads.
    bool browserItem = false;
};

// The positions of the entries that stay, in order.
std::vector<std::size_t> keptMenuEntries(const std::vector<MenuEntry>& entries);

} // namespace quorin
