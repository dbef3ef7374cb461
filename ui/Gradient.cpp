/*
 * Takes a shape's style to something that can be drawn, in two steps. resolve places the style in
 * a frame, turning unit points and radius fractions into coordinates, and checks neither stops nor
 * geometry. drawablePaint then puts the stops in order and reduces a gradient that has no extent
 * to one colour, or to nothing when it has no stops.
 */
#include "ui/Gradient.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorin::ui {

namespace {

bool finite(Point point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

template <typename Gradient> std::optional<Paint> drawableGradient(Gradient paint, bool hasExtent) {
    paint.stops = drawableStops(paint.stops);
    if (paint.stops.empty()) return std::nullopt;
    if (paint.stops.size() < 2 || !hasExtent) return Paint(paint.stops.back().color);
    return Paint(std::move(paint));
}

} // namespace

Gradient Gradient::evenlySpaced(const std::vector<Color>& colors) {
    Gradient gradient;
    // Three colours land at 0, 0.5 and 1. A single colour divides by 1, not 0, and lands at 0.
    const double last = colors.size() > 1 ? static_cast<double>(colors.size() - 1) : 1;
    for (std::size_t i = 0; i < colors.size(); ++i)
        gradient.stops.push_back({colors[i], static_cast<double>(i) / last});
    return gradient;
}

// y grows downwards, so the cosine is added at the start and taken off at the end: 90 degrees runs
// from (0, 0.5) to (1, 0.5). These are unit points, so a frame that is not square stretches the
// direction.
LinearGradient LinearGradient::angle(double degrees, Gradient gradient) {
    const double radians = degrees * std::numbers::pi / 180;
    const double halfSin = std::sin(radians) / 2;
    const double halfCos = std::cos(radians) / 2;
    return {std::move(gradient), {0.5 - halfSin, 0.5 + halfCos}, {0.5 + halfSin, 0.5 - halfCos}};
}

Paint resolve(const ShapeStyle& style, const Rect& frame, const Color& foreground) {
    if (const auto* linear = std::get_if<LinearGradient>(&style))
        return LinearGradientPaint{linear->startPoint.in(frame), linear->endPoint.in(frame),
                                   linear->gradient.stops};
    if (const auto* elliptical = std::get_if<EllipticalGradient>(&style)) {
        // Stops run from the start radius to the end radius; the paint's own run is 0 to the end.
        const double start = elliptical->startRadiusFraction;
        const double end = elliptical->endRadiusFraction;
        std::vector<GradientStop> stops;
        // With start 0.25 and end 0.5, a stop at 0 moves to 0.5 and a stop at 1 stays at 1. An end
        // of 0 would divide by zero, so every stop goes to 1 instead.
        for (const GradientStop& stop : elliptical->gradient.stops)
            stops.push_back({stop.color, end > 0 ? (start + stop.location * (end - start)) / end : 1});
        return RadialGradientPaint{
            elliptical->center.in(frame), {frame.width() * end, frame.height() * end}, std::move(stops)};
    }
    if (const auto* color = std::get_if<Color>(&style)) return *color;
    return foreground;
}

std::vector<GradientStop> drawableStops(const std::vector<GradientStop>& stops) {
    std::vector<GradientStop> result;
    double least = 0;
    for (const GradientStop& stop : stops) {
        // A stop out of order is pulled up to the one before it: 0.2, 0.8, 0.5 become 0.2, 0.8,
        // 0.8. A location that is not finite takes the previous one.
        const double location = std::isfinite(stop.location) ? std::clamp(stop.location, least, 1.0) : least;
        result.push_back({stop.color, location});
        least = location;
    }
    return result;
}

std::optional<Paint> drawablePaint(const Paint& paint) {
    if (const auto* linear = std::get_if<LinearGradientPaint>(&paint))
        return drawableGradient(*linear, finite(linear->start) && finite(linear->end) &&
                                             !(linear->start == linear->end));
    if (const auto* radial = std::get_if<RadialGradientPaint>(&paint))
        return drawableGradient(*radial, finite(radial->center) && radial->radii.width > 0 &&
                                             radial->radii.height > 0 && std::isfinite(radial->radii.width) &&
                                             std::isfinite(radial->radii.height));
    return paint;
}

} // namespace quorin::ui
