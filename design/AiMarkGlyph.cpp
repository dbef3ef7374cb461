/*
 * Draws one mark from a single outline, in the foreground colour or with a fixed two-colour
 * gradient. The views share markView, the shapes return only the path, and the image functions
 * paint the gradient directly. All scale by the shorter side; views and shapes start at the
 * frame's origin, while AiMarkImage::draw centres the mark.
 */
#include "design/AiMarkGlyph.hpp"

#include "design/AiMarkOutline.hpp"
#include "design/GlyphCanvas.hpp"
#include "ui/CairoPath.hpp"
#include "ui/PathGeometry.hpp"

#include <algorithm>
#include <memory>

namespace quorin {
namespace {

constexpr ui::Color gradientStart{124, 111, 239, 1};
constexpr ui::Color gradientEnd{255, 85, 94, 1};
// Where the gradient runs, in design units of the 502-unit square.
constexpr ui::Point gradientFrom{73.5, 73.5};
constexpr ui::Point gradientTo{452.56, 339.79};

// Drops this code's reference to the pattern. Cairo holds its own reference while the pattern is
// the source.
struct PatternDestroy {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};

// The mark of side `side` at `origin`, filled with the gradient, which goes on past both ends.
void fillWithGradient(cairo_t* cr, ui::Point origin, double side) {
    const double s = side / aiMarkSide;
    // The ends get the same scale and origin as the outline, so the colours stay put on the mark.
    // At s = 0.5 and origin 10, the start x is 73.5 * 0.5 + 10 = 46.75.
    const std::unique_ptr<cairo_pattern_t, PatternDestroy> gradient(
        cairo_pattern_create_linear(gradientFrom.x * s + origin.x, gradientFrom.y * s + origin.y,
                                    gradientTo.x * s + origin.x, gradientTo.y * s + origin.y));
    // Cairo wants channels from 0 to 1, so the colours are divided by 255; alpha already has that
    // range.
    for (const auto& [offset, color] : {std::pair{0.0, gradientStart}, std::pair{1.0, gradientEnd}})
        cairo_pattern_add_color_stop_rgba(gradient.get(), offset, color.red / 255, color.green / 255,
                                          color.blue / 255, color.alpha);
    cairo_pattern_set_extend(gradient.get(), CAIRO_EXTEND_PAD);
    // Saving and restoring keeps the fill rule and source from leaking into the caller's later
    // drawing.
    cairo_save(cr);
    cairo_new_path(cr);
    ui::appendPath(cr, transformed(aiMarkOutline(), s, s, origin));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_source(cr, gradient.get());
    cairo_fill(cr);
    cairo_restore(cr);
}

// The glyph and the web mark are one drawing.
ui::View markView(double size, bool mono) {
    return glyphCanvas([mono](cairo_t* cr, const ui::Rect& frame, const ui::Environment& environment) {
               if (mono)
                   fillOutline(cr, AiMarkShape{}.path(frame), environment.foreground);
               else
                   fillWithGradient(cr, frame.origin, std::min(frame.width(), frame.height()));
           })
        .frame(size, size);
}

} // namespace

ui::View AiMarkGlyph::body() const {
    return markView(size, mono);
}

ui::PathElements WebAiMark::AiPetals::path(const ui::Rect& rect) const {
    const double s = std::min(rect.width(), rect.height()) / aiMarkSide;
    return ui::offsetPath(transformed(aiMarkOutline(), s, s, {}), rect.minX(), rect.minY());
}

ui::View WebAiMark::body() const {
    return markView(size, mono);
}

ui::PathElements AiMarkShape::path(const ui::Rect& rect) const {
    const double s = std::min(rect.width(), rect.height()) / aiMarkSide;
    return transformed(aiMarkOutline(), s, s, rect.origin);
}

ui::Picture AiMarkImage::picture(double size, std::optional<double> canvas, double scale) {
    const double side = canvas.value_or(size);
    // Centres the mark on its canvas: size 16 on 24 leaves 4 on each side. Without a canvas the
    // inset is 0.
    const double inset = (side - size) * 0.5;
    ui::DisplayList list;
    // Captured by value, because the list keeps the command beyond this statement.
    list.add(ui::CairoCommand{ui::makeRect(0, 0, side, side), [inset, size](cairo_t* cr) {
                                  draw(cr, ui::makeRect(inset, inset, size, size));
                              }});
    return ui::Picture::render(list, {side, side}, scale);
}

void AiMarkImage::draw(cairo_t* cr, const ui::Rect& rect) {
    const double side = std::min(rect.width(), rect.height());
    // Written as a negation so that a NaN side returns too, along with zero and negative ones.
    if (!(side > 0)) return;
    const ui::Point center = rect.center();
    fillWithGradient(cr, {center.x - side / 2, center.y - side / 2}, side);
}

} // namespace quorin
