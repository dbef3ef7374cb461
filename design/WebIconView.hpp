#pragma once
// Icons as views: the outline stretched to the view's rectangle and stroked at a fixed width
// in the environment's foreground colour.
#include "design/WebIcon.hpp"
#include "ui/Geometry.hpp"
#include "ui/PathElements.hpp"
#include "ui/View.hpp"

namespace quorin {

// The icon's outline scaled by width / 24 and height / 24, so it stretches with the
// rectangle, then moved to the rectangle's corner.
struct WebIconShape {
    WebIcon icon;

    ui::PathElements path(const ui::Rect& rect) const;
    // A view of the outline stretched to its rectangle, stroked as WebIconView strokes it.
    ui::View stroked() const;
};

// An icon of size x size points. Strokes are always lineWidth points wide: the stroke width
// fields are kept for the callers but change nothing.
struct WebIconView {
    static constexpr double lineWidth = 1.25;

    WebIconView(WebIcon icon, double size, double strokeWidth, bool absoluteStrokeWidth)
        : icon(icon), size(size), strokeWidth(strokeWidth), absoluteStrokeWidth(absoluteStrokeWidth) {}

    WebIcon icon;
    double size;
    double strokeWidth;
    bool absoluteStrokeWidth;

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin
