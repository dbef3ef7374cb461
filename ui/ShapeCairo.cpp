/*
 * Draws fill and stroke commands with Cairo and works out the area a stroke can touch. Both
 * drawing functions check the paint and the path before they change the context, then work between
 * a save and a restore, so that clip, source and line settings do not reach later drawing. Strokes
 * and their bounds share one check, so a stroke that is not drawn also reports an empty rectangle.
 */
#include "ui/ShapeCairo.hpp"

#include "ui/CairoPath.hpp"
#include "ui/GdkColor.hpp"

#include <algorithm>
#include <cmath>

namespace quorin::ui {

namespace {

// Padding carries the first and last colours on beyond the ends of the gradient.
void addStops(cairo_pattern_t* pattern, const std::vector<GradientStop>& stops) {
    for (const GradientStop& stop : stops) {
        const GdkRGBA color = toGdkRGBA(stop.color);
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, color.red, color.green, color.blue,
                                          color.alpha);
    }
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
}

// The caller owns the returned pattern; patternOf hands it straight to a CairoPatternPtr.
cairo_pattern_t* makePattern(const Paint& paint) {
    if (const auto* color = std::get_if<Color>(&paint)) {
        const GdkRGBA rgba = toGdkRGBA(*color);
        return cairo_pattern_create_rgba(rgba.red, rgba.green, rgba.blue, rgba.alpha);
    }
    if (const auto* linear = std::get_if<LinearGradientPaint>(&paint)) {
        cairo_pattern_t* pattern =
            cairo_pattern_create_linear(linear->start.x, linear->start.y, linear->end.x, linear->end.y);
        addStops(pattern, linear->stops);
        return pattern;
    }
    const auto& radial = std::get<RadialGradientPaint>(paint);
    // A unit circle, stretched to the ellipse by the pattern's matrix.
    cairo_pattern_t* pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    addStops(pattern, radial.stops);
    cairo_matrix_t matrix;
    // A pattern matrix leads from drawing coordinates to pattern coordinates, hence the inverse
    // scale and the negated centre. With centre (50, 20) and radii 50 and 20, the point (100, 20)
    // moves to (50, 0) and scales to (1, 0), on the unit circle.
    cairo_matrix_init_scale(&matrix, 1 / radial.radii.width, 1 / radial.radii.height);
    cairo_matrix_translate(&matrix, -radial.center.x, -radial.center.y);
    cairo_pattern_set_matrix(pattern, &matrix);
    return pattern;
}

// Control points are checked for every element, whatever its kind; one bad number rejects the
// whole path.
bool finite(const PathElements& path) {
    return std::ranges::all_of(path, [](const PathElement& element) {
        return std::isfinite(element.to.x) && std::isfinite(element.to.y) &&
               std::isfinite(element.control1.x) && std::isfinite(element.control1.y) &&
               std::isfinite(element.control2.x) && std::isfinite(element.control2.y);
    });
}

// A dash with a negative or non-finite length, or with nothing to draw, leaves the line solid.
bool usableDash(const std::vector<double>& dash) {
    // Cairo puts the context into an error state for a negative length or for lengths that are all
    // zero. So {4, 0} passes, while {0, 0} and an empty list do not.
    double total = 0;
    for (double length : dash) {
        if (!std::isfinite(length) || length < 0) return false;
        total += length;
    }
    return total > 0;
}

bool drawable(const ShapeStrokeCommand& command) {
    const double width = command.style.lineWidth;
    return std::isfinite(width) && width > 0 && drawablePaint(command.paint) &&
           finite(pathOf(command.outline));
}

} // namespace

CairoPatternPtr patternOf(const Paint& paint) {
    // The pattern is made from the paint that comes back from this check, not from the argument.
    const std::optional<Paint> usable = drawablePaint(paint);
    if (!usable) return nullptr;
    return CairoPatternPtr(makePattern(*usable));
}

void fillOutline(cairo_t* cr, const ShapeFillCommand& command) {
    const PathElements path = pathOf(command.outline);
    const CairoPatternPtr pattern = patternOf(command.paint);
    if (!pattern || !finite(path)) return;
    cairo_save(cr);
    // Saving the context does not cover its current path, so leftovers would be filled as well.
    cairo_new_path(cr);
    appendPath(cr, path);
    cairo_set_fill_rule(cr, command.rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                              : CAIRO_FILL_RULE_WINDING);
    cairo_set_source(cr, pattern.get());
    cairo_fill(cr);
    cairo_restore(cr);
}

void strokeOutline(cairo_t* cr, const ShapeStrokeCommand& command) {
    if (!drawable(command)) return;
    const StrokeStyle& style = command.style;
    const PathElements path = pathOf(command.outline);
    const bool inside = command.placement == StrokePlacement::inside;
    cairo_save(cr);
    cairo_new_path(cr);
    if (inside) {
        // Twice as wide, cut to the inside: the outer half falls away.
        appendPath(cr, path);
        // Clipping follows the context's fill rule, so it is set here rather than inherited.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
    }
    // Clipping consumed the path, so an inside stroke needs it a second time.
    appendPath(cr, path);
    // An inside line of 4 is stroked at 8, and the clip removes the outer 4.
    cairo_set_line_width(cr, inside ? 2 * style.lineWidth : style.lineWidth);
    cairo_set_line_cap(cr, style.lineCap == LineCap::round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr,
                        style.lineJoin == LineJoin::round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, std::isfinite(style.miterLimit) ? std::max(style.miterLimit, 1.0) : 10.0);
    if (usableDash(style.dash))
        cairo_set_dash(cr, style.dash.data(), static_cast<int>(style.dash.size()),
                       std::isfinite(style.dashPhase) ? style.dashPhase : 0);
    // Never null here, since drawable has passed the same paint. The context takes its own
    // reference, so the temporary may go at the end of the statement.
    cairo_set_source(cr, patternOf(command.paint).get());
    cairo_stroke(cr);
    cairo_restore(cr);
}

Rect strokeBounds(const ShapeStrokeCommand& command) {
    if (!drawable(command)) return {};
    const Rect bounds = boundsOf(command.outline);
    if (command.placement == StrokePlacement::inside) return bounds;
    const StrokeStyle& style = command.style;
    // A mitred tip reaches at most the miter limit times half the line width: width 4 with limit
    // 10 gives 2 * 10 + 1 = 21 on each side, other joins 3.
    const double reach = style.lineJoin == LineJoin::miter && std::isfinite(style.miterLimit)
                             ? std::max(style.miterLimit, 1.0)
                             : 1.0;
    // One more point for antialiasing.
    return bounds.outsetBy(style.lineWidth / 2 * reach + 1);
}

} // namespace quorin::ui
