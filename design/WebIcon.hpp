#pragma once
// The closed set of line icons: each has a kebab-case name and its artwork, a list of
// nodes in a 24-unit square that is stroked, never filled.
#include "design/WebIconCases.hpp"
#include "design/WebIconNode.hpp"

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace quorin {

// Every icon in case order, which is the byte order of the names.
inline constexpr auto allWebIcons = [] {
    std::array<WebIcon, webIconCount> icons{};
    for (std::size_t i = 0; i < webIconCount; ++i)
        icons[i] = static_cast<WebIcon>(i);
    return icons;
}();

std::string_view name(WebIcon icon);

// Exact match only: no trimming, no case folding, no "web:" prefix.
std::optional<WebIcon> webIconNamed(std::string_view name);

std::span<const WebIconNode> nodes(WebIcon icon);

} // namespace quorin
