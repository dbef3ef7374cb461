#pragma once
// Colours and gradients a shape is painted with: as a view asks for them (relative to its
// frame) and as the display list holds them (in drawing coordinates).
#include "ui/Color.hpp"
#include "ui/Geometry.hpp"

#include <optional>
#include <variant>
#include <vector>

namespace quorin::ui {

struct GradientStop {
    Color color;
    // 0 at the start of the gradient, 1 at its end.
    double location = 0;

    bool operator==(const GradientStop&) const = default;
};

struct Gradient {
    std::vector<GradientStop> stops;

    // The colours spaced evenly from start to end.
    static Gradient evenlySpaced(const std::vector<Color>& colors);

    bool operator==(const Gradient&) const = default;
};

// A point in a frame: (0, 0) its top left corner, (1, 1) its bottom right one.
struct UnitPoint {
    double x = 0;
    double y = 0;

    Point in(const Rect& rect) const {
        return {rect.minX() + x * rect.width(), rect.minY() + y * rect.height()};
    }

    bool operator==(const UnitPoint&) const = default;
};

// Drawing coordinates. Past either end a gradient keeps the colour of its nearest stop.
struct LinearGradientPaint {
    Point start;
    Point end;
    std::vector<GradientStop> stops;

    bool operator==(const LinearGradientPaint&) const = default;
};

// Elliptical: location 1 lies on the ellipse of the two radii around the centre.
struct RadialGradientPaint {
    Point center;
    Size radii;
    std::vector<GradientStop> stops;

    bool operator==(const RadialGradientPaint&) const = default;
};

using Paint = std::variant<Color, LinearGradientPaint, RadialGradientPaint>;

struct LinearGradient {
    Gradient gradient;
    UnitPoint startPoint{0.5, 0};
    UnitPoint endPoint{0.5, 1};

    // The CSS direction in degrees: 0 runs from bottom to top, 90 from left to right, 180 from
    // top to bottom; start and end lie on the unit circle's diameter through the centre.
    static LinearGradient angle(double degrees, Gradient gradient);

    bool operator==(const LinearGradient&) const = default;
};

// An ellipse sized to the frame: a radius fraction of 0.5 reaches its edges.
struct EllipticalGradient {
    Gradient gradient;
    UnitPoint center{0.5, 0.5};
    double startRadiusFraction = 0;
    double endRadiusFraction = 0.5;

    bool operator==(const EllipticalGradient&) const = default;
};

// The environment's foreground colour.
struct ForegroundStyle {
    bool operator==(const ForegroundStyle&) const = default;
};

using ShapeStyle = std::variant<Color, LinearGradient, EllipticalGradient, ForegroundStyle>;

// The style placed in the frame; the foreground is the given colour.
Paint resolve(const ShapeStyle& style, const Rect& frame, const Color& foreground);

// What a paint can draw with: locations clamped to 0-1 and never decreasing, in the given
// order. Fewer than two stops, or a gradient with no length, paint one colour (the last
// stop's); no stops paint nothing (an empty result).
std::vector<GradientStop> drawableStops(const std::vector<GradientStop>& stops);
// A paint reduced to a plain colour when it cannot draw a gradient; absent when it paints
// nothing.
std::optional<Paint> drawablePaint(const Paint& paint);

} // namespace quorin::ui
