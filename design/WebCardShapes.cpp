/*
 * Turns a web card's corner radii, fill and box shadows into display-list commands.
 * WebShapeBox::body puts a copy of the box into a view node, and the node's draw calls render with
 * its frame and the shadow scale of its environment. For each visible shadow, render builds a
 * nested list: a filled path, blurred if the layer asks for it, then clipped to the outside or the
 * inside of the box. The shapes made of two outlines rely on the even-odd rule, so the path and
 * the fill rule must be changed together.
 */
#include "design/WebCardShapes.hpp"

#include "design/UiColors.hpp"
#include "ui/PathGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quorin {
namespace {

// Puts both outlines into one path: filled even-odd, the second cuts a hole where it lies inside
// the first.
ui::PathElements joined(ui::PathElements first, const ui::PathElements& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::shared_ptr<const ui::DisplayList> shared(ui::DisplayList list) {
    return std::make_shared<const ui::DisplayList>(std::move(list));
}

ui::DisplayList filled(ui::PathElements path, const RGBA& color, ui::FillRule rule = ui::FillRule::nonZero) {
    ui::DisplayList list;
    if (!path.empty()) list.add(ui::ShapeFillCommand{std::move(path), toUi(color), rule});
    return list;
}

// `room` is where the blur may spread: the toolkit blurs only a little past its content's
// bounds, which cuts a wide soft shadow off with a visible edge.
ui::DisplayList blurred(ui::DisplayList content, double blur, const ui::Rect& room) {
    // A blur of 0, a negative one or NaN leaves the content sharp.
    if (!(blur > 0)) return content;
    content.fill(room, {0, 0, 0, 0});
    ui::DisplayList list;
    // The toolkit's blur radius is twice the Gaussian's deviation, as a style sheet's blur is.
    list.add(ui::BlurCommand{blur, shared(std::move(content))});
    return list;
}

ui::DisplayList outerLayer(const WebShapeBox& box, const ShadowLayer& layer, const ui::Rect& frame,
                           double scale) {
    // How far the shadow may show past the frame. Blur 10, spread 2 and an offset of 0, 4 give 15
    // + 2 + 0 + 4 + 4 = 25 points on each side.
    const double reach =
        1.5 * layer.blur + std::abs(layer.spread) + std::abs(layer.x) + std::abs(layer.y) + 4;
    RGBA color = layer.color;
    if (layer.blur > 0) color.a *= scale;
    ui::DisplayList body =
        blurred(filled(ui::offsetPath(box.shape.grown(layer.spread).path(frame), layer.x, layer.y), color),
                layer.blur, frame.outsetBy(reach));
    ui::DisplayList list;
    // The clip shape is drawn `reach` in from the rectangle it gets, so that rectangle is the
    // frame grown by the same reach and the hole lands on the box. Without the clip the shadow
    // would show through a translucent or absent fill.
    list.add(ui::ShapeClipCommand{WebShapeOutsideOf{box.shape, reach}.path(frame.outsetBy(reach)),
                                  shared(std::move(body)), ui::FillRule::evenOdd});
    return list;
}

ui::DisplayList insetLayer(const WebShapeBox& box, const ShadowLayer& layer, const ui::Rect& frame) {
    ui::DisplayList ring =
        blurred(filled(WebShapeInsetRing{box.shape, layer}.path(frame), layer.color, ui::FillRule::evenOdd),
                layer.blur, frame);
    ui::DisplayList list;
    const auto clip = box.shape.path(frame);
    // An empty outline has no inside, so the ring is dropped.
    if (!clip.empty()) list.add(ui::ShapeClipCommand{clip, shared(std::move(ring))});
    return list;
}

class WebShapeBoxNode final : public ui::ViewNode {
  public:
    explicit WebShapeBoxNode(WebShapeBox box) : box(std::move(box)) {}

    ui::Size sizeThatFits(ui::ProposedSize proposal, const ui::Environment&) const override {
        const auto side = [](std::optional<double> offered) {
            // With no offer a side is 10 points; a negative offer becomes 0.
            return offered ? std::max(*offered, 0.0) : 10.0;
        };
        return {side(proposal.width), side(proposal.height)};
    }

    void draw(const ui::Placed& self, const ui::DrawContext& context, ui::DisplayList& out) const override {
        out.opacity(context.opacity, box.render(self.frame, self.environment.nativeShadowScale));
    }

  private:
    WebShapeBox box;
};

} // namespace

const WebCornersShape WebCornersShape::noteCard{4, 8, 8, 4, 0};
const WebCornersShape WebCornersShape::phoneNoteCard{4, 8, 8, 4, 0};

ui::PathElements WebCornersShape::path(const ui::Rect& rect) const {
    const ui::Rect grownRect = rect.outsetBy(outset);
    if (grownRect.isEmpty()) return {};
    const double half = std::min(grownRect.width(), grownRect.height()) * 0.5;
    // Shrinking can use a radius up: 4 with an outset of -6 gives -2, held at 0. The empty check
    // has to come first, because std::clamp needs `half` to be no less than 0.
    const auto radius = [this, half](double r) { return r == 0 ? 0.0 : std::clamp(r + outset, 0.0, half); };
    return ui::cornersRectPath(grownRect,
                               {radius(topLeft), radius(topRight), radius(bottomRight), radius(bottomLeft)});
}

// Amounts add up in the outset; the radii stay as they are until path applies the total.
WebCornersShape WebCornersShape::grown(double amount) const {
    WebCornersShape copy = *this;
    copy.outset += amount;
    return copy;
}

ui::PathElements WebShapeOutsideOf::path(const ui::Rect& rect) const {
    return joined(ui::rectPath(rect), shape.path(rect.outsetBy(-reach)));
}

// A positive spread shrinks the hole. With spread 1, a 100 by 40 box gets a hole of 98 by 38, so 1
// point of shadow shows along each edge before offset and blur.
ui::PathElements WebShapeInsetRing::path(const ui::Rect& rect) const {
    const WebCornersShape inner = shape.grown(-layer.spread);
    return joined(ui::rectPath(rect.outsetBy(60)), ui::offsetPath(inner.path(rect), layer.x, layer.y));
}

ui::PathElements BookmarkRibbon::path(const ui::Rect& rect) const {
    if (rect.isEmpty()) return {};
    // The outline lies on a grid of 10 by 16 units. In a 20 by 32 rectangle a unit is 2 points and
    // the notch's tip is at 10, 24.8.
    const double u = rect.width() / 10, v = rect.height() / 16;
    const double x = rect.minX(), y = rect.minY();
    using Kind = ui::PathElement::Kind;
    return {{Kind::move, {x, y}, {}, {}},
            {Kind::line, {x + 10 * u, y}, {}, {}},
            {Kind::line, {x + 10 * u, y + 16 * v}, {}, {}},
            {Kind::line, {x + 5 * u, y + 12.4 * v}, {}, {}},
            {Kind::line, {x, y + 16 * v}, {}, {}},
            {Kind::close, {x, y}, {}, {}}};
}

std::vector<ShadowLayer> visibleShadows(const WebComputedStyle& style) {
    std::vector<ShadowLayer> out;
    for (const ShadowLayer& layer : style.shadows)
        if (layer.color.a > 0) out.push_back(layer);
    return out;
}

ui::DisplayList WebShapeBox::render(const ui::Rect& frame, double shadowScale) const {
    ui::DisplayList out;
    for (const ShadowLayer& layer : shadows)
        if (!layer.inset && layer.color.a > 0) out.append(outerLayer(*this, layer, frame, shadowScale));
    if (fill) out.append(filled(shape.path(frame), *fill));
    // Inset layers come after the fill, which would otherwise cover them.
    for (const ShadowLayer& layer : shadows)
        if (layer.inset && layer.color.a > 0) out.append(insetLayer(*this, layer, frame));
    return out;
}

ui::View WebShapeBox::body() const {
    return ui::View(std::make_shared<WebShapeBoxNode>(*this));
}

} // namespace quorin
