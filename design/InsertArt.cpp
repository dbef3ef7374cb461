/*
 * Equality for the art types that hold spans or pointers, judged by contents rather than by
 * address.
 */
#include "design/InsertArt.hpp"

#include <algorithm>

namespace quorin {

// std::span has no operator==, so a defaulted comparison wouldn't work here.
bool InsertPaint::operator==(const InsertPaint& other) const {
    return fill == other.fill && fillOpacity == other.fillOpacity && stroke == other.stroke &&
           strokeOpacity == other.strokeOpacity && strokeWidth == other.strokeWidth &&
           roundCap == other.roundCap && roundJoin == other.roundJoin && std::ranges::equal(dash, other.dash);
}

bool InsertGroup::operator==(const InsertGroup& other) const {
    return rotate == other.rotate && clip == other.clip && std::ranges::equal(elements(), other.elements());
}

} // namespace quorin
