/*
 * Draws an icon as a view by scaling its cached outline to the frame and stroking it; WebIconView
 * adds a square frame, which keeps the proportions.
 */
#include "design/WebIconView.hpp"

#include "design/GlyphCanvas.hpp"
#include "design/WebIconPath.hpp"
#include "ui/CairoPath.hpp"

namespace quorin {
namespace {

constexpr double iconBox = 24;

} // namespace

ui::PathElements WebIconShape::path(const ui::Rect& rect) const {
    // A 48 by 24 rectangle gives factors 2 and 1, so circles become ellipses.
    return transformed(*webIconPath(icon), rect.width() / iconBox, rect.height() / iconBox, rect.origin);
}

ui::View WebIconShape::stroked() const {
    return glyphCanvas(
        [shape = *this](cairo_t* cr, const ui::Rect& frame, const ui::Environment& environment) {
            ui::appendPath(cr, shape.path(frame));
            setSourceColor(cr, environment.foreground);
            // The points were scaled, not the context, so the width needs no division.
            cairo_set_line_width(cr, WebIconView::lineWidth);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_miter_limit(cr, 10);
            cairo_stroke(cr);
        });
}

ui::View WebIconView::body() const {
    return WebIconShape{icon}.stroked().frame(size, size);
}

} // namespace quorin
