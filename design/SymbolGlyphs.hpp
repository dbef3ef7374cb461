#pragma once
// System symbol names on Linux, which has no symbol set of its own: each name the screens use
// is drawn with the icon of our set that stands for it.
#include "design/WebIcon.hpp"

#include <optional>
#include <string_view>

namespace quorin {

// The icon for a system symbol name, or none. Looked up in order: the names the design gives
// its own icons, then the symbols its native menus show for icons read backwards (where icons
// share a symbol, the icon whose name sorts first), then further names the screens use.
std::optional<WebIcon> systemSymbolIcon(std::string_view symbolName);

// The first two of those tables alone: whether the design has its own icon for the name.
std::optional<WebIcon> macSymbolIcon(std::string_view symbolName);
// The last alone: names the system draws that the design has no icon of its own for.
std::optional<WebIcon> symbolFallbackIcon(std::string_view symbolName);

} // namespace quorin
