/*
 * Works out the badge's geometry and colours as plain data, then paints them back to front: the
 * filled circle, the ring stroked on it, and the glyph last. The data is worked out again at each
 * draw from the frame and the colour scheme.
 */
#include "design/WebQuorinMark.hpp"

#include "design/BrandArtwork.hpp"
#include "design/GlyphCanvas.hpp"
#include "design/WebBrandShape.hpp"
#include "ui/Accessibility.hpp"
#include "ui/CairoPath.hpp"

#include <algorithm>
#include <numbers>

namespace quorin {
namespace {

constexpr double artworkHeight = 512;
// Both ring numbers are in artwork units, 512 to the badge's size: at size 32 the inset is 32 ×
// 3.93846 / 512, about 0.25 points, and the width about 0.49.
constexpr double ringInset = 3.93846;
constexpr double ringLineWidth = 7.87692;
constexpr ui::Color ringColor{201, 225, 255, 0.1};
constexpr ui::Color white{255, 255, 255, 1};
constexpr ui::Color black{0, 0, 0, 1};

// The ellipse inscribed in the rectangle.
void addEllipse(cairo_t* cr, const ui::Rect& rect) {
    // The scale applies only while the path is built; restoring it before the stroke keeps the
    // ring's line width unscaled.
    cairo_save(cr);
    cairo_translate(cr, rect.center().x, rect.center().y);
    cairo_scale(cr, rect.width() / 2, rect.height() / 2);
    // Without a new sub-path, the arc would be joined by a line to any current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

} // namespace

WebQuorinMark::Layers WebQuorinMark::layers(const ui::Rect& frame, ui::ColorScheme scheme) const {
    // True for dark without inverse and for light with it: a white circle under a black glyph. The
    // other two cases swap the colours.
    const bool filled = (scheme == ui::ColorScheme::dark) != inverse;
    const double side = std::min(frame.width(), frame.height());
    const ui::Point center = frame.center();
    const ui::Rect circle{{center.x - side / 2, center.y - side / 2}, {side, side}};
    return {
        .circle = circle,
        .circleColor = filled ? white : black,
        .ring = circle.outsetBy(-size * ringInset / artworkHeight),
        .ringWidth = size * ringLineWidth / artworkHeight,
        .ringColor = ringColor,
        .glyph = frame,
        .glyphColor = filled ? black : white,
    };
}

ui::View WebQuorinMark::body() const {
    // Decoration: the logo around it, if any, names it.
    return ui::accessibilityHidden(
        glyphCanvas([mark = *this](cairo_t* cr, const ui::Rect& frame, const ui::Environment& environment) {
            const Layers layers = mark.layers(frame, environment.colorScheme);
            cairo_new_path(cr);
            addEllipse(cr, layers.circle);
            setSourceColor(cr, layers.circleColor);
            cairo_fill(cr);

            cairo_new_path(cr);
            addEllipse(cr, layers.ring);
            setSourceColor(cr, layers.ringColor);
            cairo_set_line_width(cr, layers.ringWidth);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(cr, 10);
            cairo_stroke(cr);

            fillOutline(cr, WebBrandShape{{std::string(brandGlyph())}, artworkHeight}.path(layers.glyph),
                        layers.glyphColor);
        }).frame(size, size));
}

} // namespace quorin
