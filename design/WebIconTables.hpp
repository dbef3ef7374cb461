#pragma once
// The generated constant tables behind WebIcon, indexed by the icon's ordinal.
#include "design/WebIconCases.hpp"
#include "design/WebIconNode.hpp"

#include <array>
#include <span>
#include <string_view>

namespace quorin {

extern const std::array<std::string_view, webIconCount> webIconNames;
extern const std::array<std::span<const WebIconNode>, webIconCount> webIconNodeLists;

} // namespace quorin
