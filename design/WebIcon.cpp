/*
 * Uses an icon's ordinal as a direct, unchecked index into the generated tables, so the value must
 * be a declared case.
 */
#include "design/WebIcon.hpp"

#include "design/WebIconTables.hpp"

#include <algorithm>

namespace quorin {

std::string_view name(WebIcon icon) {
    return webIconNames[static_cast<std::size_t>(icon)];
}

std::optional<WebIcon> webIconNamed(std::string_view name) {
    // The binary search needs the names in byte order; the position found is then the ordinal.
    const auto found = std::lower_bound(webIconNames.begin(), webIconNames.end(), name);
    if (found == webIconNames.end() || *found != name) return std::nullopt;
    return static_cast<WebIcon>(found - webIconNames.begin());
}

std::span<const WebIconNode> nodes(WebIcon icon) {
    return webIconNodeLists[static_cast<std::size_t>(icon)];
}

} // namespace quorin
