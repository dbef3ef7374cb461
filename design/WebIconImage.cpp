/*
 * Strokes an icon's cached outline into a Cairo context. The view from image and the picture from
 * nsImage both end in draw, the first taking its colour from the environment and the second from
 * whoever renders it.
 */
#include "design/WebIconImage.hpp"

#include "design/GlyphCanvas.hpp"
#include "design/WebIconPath.hpp"
#include "design/WebIconView.hpp"
#include "ui/CairoPath.hpp"

#include <algorithm>

namespace quorin {
namespace {

constexpr double iconBox = 24;

} // namespace

ui::Rect webIconFit(const ui::Rect& rect) {
    // A 40 by 24 rectangle at the origin gives a square of side 24 at (8, 0).
    const double side = std::min(rect.width(), rect.height());
    const ui::Point center = rect.center();
    return {{center.x - side / 2, center.y - side / 2}, {side, side}};
}

void draw(WebIcon icon, cairo_t* cr, const ui::Rect& rect, double, const ui::Color& color) {
    const ui::Rect fit = webIconFit(rect);
    const double scale = fit.width() / iconBox;
    // Written as a negation so that a NaN scale is turned away along with zero and negative ones.
    if (!(scale > 0)) return;
    cairo_save(cr);
    cairo_translate(cr, fit.minX(), fit.minY());
    cairo_scale(cr, scale, scale);
    // cairo_save does not cover the current path, so leftovers from the caller would be stroked
    // too.
    cairo_new_path(cr);
    ui::appendPath(cr, *webIconPath(icon));
    setSourceColor(cr, color);
    // The context is scaled, so the width is divided first: at 48 points the scale is 2, and 0.625
    // units come out 1.25 wide.
    cairo_set_line_width(cr, WebIconView::lineWidth / scale);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

ui::View image(WebIcon icon, double size, double strokeWidth) {
    return glyphCanvas(
               [icon, strokeWidth](cairo_t* cr, const ui::Rect& frame, const ui::Environment& environment) {
                   draw(icon, cr, frame, strokeWidth, environment.foreground);
               })
        .frame(size, size);
}

GlyphImage nsImage(WebIcon icon, double size, double strokeWidth, std::optional<std::string> label) {
    return GlyphImage(
        {size, size},
        [icon, strokeWidth](cairo_t* cr, const ui::Rect& rect, const ui::Color& color) {
            draw(icon, cr, rect, strokeWidth, color);
        },
        true, std::move(label));
}

} // namespace quorin
