/*
 * Turns a shape value into a view that draws it, and into the outline it has within a given
 * rectangle. The fill and stroke methods copy the shape, its paint and either a fill rule or a
 * stroke into a node; when drawn, the node resolves the paint, asks the shape for its outline in
 * the placed frame and emits one command. An inset is only stored until an outline is asked for,
 * when it shrinks the rectangle and the corner radii together.
 */
#include "ui/Shape.hpp"

#include <algorithm>

namespace quorin::ui {

namespace {

struct Stroke {
    StrokeStyle style;
    StrokePlacement placement = StrokePlacement::centered;
};

// Fills whatever it is offered, like a colour; the ideal of a shape is 10 by 10.
class ShapeNode final : public ViewNode {
  public:
    // A fill with its rule, or a stroke.
    ShapeNode(Shape shape, ShapeStyle style, std::variant<FillRule, Stroke> how)
        : shape(std::move(shape)), style(std::move(style)), how(std::move(how)) {}

    Size sizeThatFits(ProposedSize proposal, const Environment&) const override {
        const auto side = [](std::optional<double> offered) {
            // No offer gives 10 and a negative one gives 0, so a width of -5 with no height comes
            // out as 0 by 10.
            return offered ? std::max(*offered, 0.0) : 10.0;
        };
        return {side(proposal.width), side(proposal.height)};
    }

    void draw(const Placed& self, const DrawContext& context, DisplayList& out) const override {
        // Gradients span the view's frame, whatever inset the shape has.
        Paint paint = resolve(style, self.frame, self.environment.foreground);
        Outline outline = shape.outline(self.frame);
        // The command goes into a list of its own because opacity is applied to a list as a whole.
        DisplayList drawing;
        if (const auto* rule = std::get_if<FillRule>(&how)) {
            drawing.add(ShapeFillCommand{std::move(outline), std::move(paint), *rule});
        } else {
            const Stroke& stroke = std::get<Stroke>(how);
            drawing.add(
                ShapeStrokeCommand{std::move(outline), std::move(paint), stroke.style, stroke.placement});
        }
        out.opacity(context.opacity, std::move(drawing));
    }

  private:
    Shape shape;
    ShapeStyle style;
    std::variant<FillRule, Stroke> how;
};

} // namespace

Outline Shape::outline(const Rect& offered) const {
    // Returns before the inset is read: a free path is moved to the corner of the rectangle, and
    // its width and height are ignored.
    if (kind == Kind::path) return offsetPath(elements, offered.minX(), offered.minY());
    const Rect rect = offered.outsetBy(-insetAmount);
    const double shorter = std::min(rect.width(), rect.height());
    switch (kind) {
    case Kind::rectangle:
        return RoundedRectOutline{rect, {}};
    case Kind::roundedRectangle: {
        // A radius of 8 inset by 3 becomes 5; inset by 10 it stops at 0, a square corner.
        const Size corner{std::max(cornerSize.width - insetAmount, 0.0),
                          std::max(cornerSize.height - insetAmount, 0.0)};
        if (style == RoundedCornerStyle::continuous) return roundedRectPath(rect, corner, style);
        return RoundedRectOutline{rect, corner};
    }
    case Kind::unevenRoundedRectangle: {
        // The outline struct holds one size for all corners, so four separate radii have to become
        // a path.
        const auto less = [this](double radius) { return std::max(radius - insetAmount, 0.0); };
        return cornersRectPath(
            rect,
            {less(radii.topLeft), less(radii.topRight), less(radii.bottomRight), less(radii.bottomLeft)},
            style);
    }
    // The shorter side is measured after the inset, so the radius needs no further reduction: 100
    // by 40 inset by 5 is 90 by 30 with radius 15.
    case Kind::capsule:
        if (style == RoundedCornerStyle::continuous)
            return roundedRectPath(rect, {shorter / 2, shorter / 2}, style);
        return RoundedRectOutline{rect, {shorter / 2, shorter / 2}};
    case Kind::circle: {
        // In a rectangle of 100 by 40 at the origin the square starts at x 30, y 0 and is 40 wide.
        const Rect square{{rect.center().x - shorter / 2, rect.center().y - shorter / 2}, {shorter, shorter}};
        return RoundedRectOutline{square, {shorter / 2, shorter / 2}};
    }
    case Kind::ellipse:
    case Kind::path:
        break;
    }
    // Reached by the ellipse alone, as a free path has returned above. Corners of half each side
    // meet in the middle of the sides.
    return RoundedRectOutline{rect, {rect.width() / 2, rect.height() / 2}};
}

Shape Shape::inset(double amount) const {
    Shape result = *this;
    // Insets add up: 2 and then 3 make 5.
    if (kind != Kind::path) result.insetAmount += amount;
    return result;
}

View Shape::fill(const ShapeStyle& paint, FillRule rule) const {
    return View(std::make_shared<ShapeNode>(*this, paint, rule));
}

View Shape::stroke(const ShapeStyle& paint, const StrokeStyle& stroke) const {
    return View(std::make_shared<ShapeNode>(*this, paint, Stroke{stroke, StrokePlacement::centered}));
}

View Shape::strokeBorder(const ShapeStyle& paint, const StrokeStyle& stroke) const {
    return View(std::make_shared<ShapeNode>(*this, paint, Stroke{stroke, StrokePlacement::inside}));
}

Shape Rectangle() {
    return Shape(Shape::Kind::rectangle);
}

Shape RoundedRectangle(double cornerRadius, RoundedCornerStyle style) {
    return RoundedRectangle(Size{cornerRadius, cornerRadius}, style);
}

Shape RoundedRectangle(Size cornerSize, RoundedCornerStyle style) {
    return Shape(Shape::Kind::roundedRectangle, cornerSize, style);
}

Shape UnevenRoundedRectangle(CornerRadii radii, RoundedCornerStyle style) {
    Shape shape(Shape::Kind::unevenRoundedRectangle, {}, style);
    shape.radii = radii;
    return shape;
}

Shape Capsule(RoundedCornerStyle style) {
    return Shape(Shape::Kind::capsule, {}, style);
}

Shape Circle() {
    return Shape(Shape::Kind::circle);
}

Shape Ellipse() {
    return Shape(Shape::Kind::ellipse);
}

} // namespace quorin::ui
