#pragma once
// The CSS line box around a face's ascent and descent: the first baseline sits half the extra
// leading below the top, and lines stack at the line height.

namespace quorin::ui {

struct LineBox {
    double halfLeading = 0;
    double roundedAscent = 0;
    double roundedDescent = 0;
    // Extra space between lines, never negative.
    double lineGap = 0;
    // From the top of the line box to the first baseline.
    double baseline = 0;
    double topPadding = 0;
    // Negative when the line height is below the rounded ascent plus descent.
    double bottomPadding = 0;

    // From one baseline to the next.
    double pitch() const { return roundedAscent + roundedDescent + lineGap; }

    bool operator==(const LineBox&) const = default;
};

// Ascent and descent rounded half away from zero, as the browser rounds them.
LineBox cssLineBox(double ascent, double descent, double lineHeight);

} // namespace quorin::ui
