/*
 * Splits a CSS line height into paddings around a rounded ascent and descent.
 */
#include "ui/TextLineBox.hpp"

#include <algorithm>
#include <cmath>

namespace quorin::ui {

LineBox cssLineBox(double ascent, double descent, double lineHeight) {
    LineBox box;
    box.halfLeading = (lineHeight - ascent - descent) * 0.5;
    box.roundedAscent = std::round(ascent);
    box.roundedDescent = std::round(descent);
    box.lineGap = std::max(lineHeight - (box.roundedAscent + box.roundedDescent), 0.0);
    box.baseline = ascent + box.halfLeading;
    box.topPadding = box.baseline - box.roundedAscent;
    // Ascent 10.4, descent 3.3 and line height 20 give baseline 13.55, top padding 3.55 and bottom
    // padding 3.45.
    box.bottomPadding = box.lineGap - box.topPadding;
    return box;
}

} // namespace quorin::ui
