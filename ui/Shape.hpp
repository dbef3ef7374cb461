#pragma once
// Shapes as SwiftUI has them: outlines that fill whatever rectangle they are offered, drawn as
// views by filling or stroking them.
#include "ui/Gradient.hpp"
#include "ui/PathGeometry.hpp"
#include "ui/ShapeOutline.hpp"
#include "ui/StrokeStyle.hpp"
#include "ui/View.hpp"

namespace quorin::ui {

class Shape {
  public:
    // A free path in the coordinates of the offered rectangle's top left corner.
    explicit Shape(PathElements path) : kind(Kind::path), elements(std::move(path)) {}

    Outline outline(const Rect& rect) const;
    PathElements path(const Rect& rect) const { return pathOf(outline(rect)); }

    // Shrinks the shape by the amount on every side (a negative amount grows it); rounded
    // corners shrink with it, so the outlines stay concentric. A free path is not moved.
    Shape inset(double amount) const;

    View fill(const ShapeStyle& style = ForegroundStyle{}, FillRule rule = FillRule::nonZero) const;
    // Centred on the outline: half the line lies outside the shape.
    View stroke(const ShapeStyle& style = ForegroundStyle{}, const StrokeStyle& stroke = {}) const;
    // Wholly inside the outline.
    View strokeBorder(const ShapeStyle& style = ForegroundStyle{}, const StrokeStyle& stroke = {}) const;

    bool operator==(const Shape&) const = default;

  private:
    enum class Kind { rectangle, roundedRectangle, unevenRoundedRectangle, capsule, circle, ellipse, path };

    Shape(Kind kind, Size cornerSize = {}, RoundedCornerStyle style = RoundedCornerStyle::circular)
        : kind(kind), cornerSize(cornerSize), style(style) {}

    friend Shape Rectangle();
    friend Shape RoundedRectangle(Size cornerSize, RoundedCornerStyle style);
    friend Shape UnevenRoundedRectangle(CornerRadii radii, RoundedCornerStyle style);
    friend Shape Capsule(RoundedCornerStyle style);
    friend Shape Circle();
    friend Shape Ellipse();

    Kind kind;
    Size cornerSize;
    RoundedCornerStyle style = RoundedCornerStyle::circular;
    CornerRadii radii;
    double insetAmount = 0;
    PathElements elements;
};

Shape Rectangle();
Shape RoundedRectangle(double cornerRadius, RoundedCornerStyle style = RoundedCornerStyle::circular);
Shape RoundedRectangle(Size cornerSize, RoundedCornerStyle style = RoundedCornerStyle::circular);
// Each corner with a radius of its own.
Shape UnevenRoundedRectangle(CornerRadii radii, RoundedCornerStyle style = RoundedCornerStyle::circular);
// Corner radius half the shorter side.
Shape Capsule(RoundedCornerStyle style = RoundedCornerStyle::circular);
// The largest circle centred in the rectangle.
Shape Circle();
Shape Ellipse();

} // namespace quorin::ui
