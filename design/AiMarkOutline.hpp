#pragma once
// The assistant mark's outline: eight closed petals of moves, lines and cubics in a square of
// 502 units, y growing downward. Made on first read (safe under simultaneous first reads) and
// never changed; drawings scale copies of it.
#include "ui/PathElements.hpp"

namespace quorin {

inline constexpr double aiMarkSide = 502;

const ui::PathElements& aiMarkOutline();

} // namespace quorin
