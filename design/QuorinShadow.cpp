#include "design/QuorinShadow.hpp"

#include "design/ColorRamps.hpp"
#include "design/UiColors.hpp"
#include "ui/ModifierNode.hpp"

#include <algorithm>
#include <cmath>

namespace quorin {

namespace {

using ui::DisplayList;
using ui::Rect;

// How far the highlight's outline sits inside the edge.
constexpr double highlightInset = 0.25;

std::shared_ptr<const DisplayList> share(DisplayList list) {
    return std::make_shared<const DisplayList>(std::move(list));
}

// The shape filled in the frame grown by the spread, over a toolkit drop shadow of its own
// colour whose radius is half the blur, offset by the layer's offset.
void addDrop(DisplayList& out, const ShadowLayer& drop, const ui::Shape& shape, const Rect& frame) {
    const Rect grown = frame.outsetBy(drop.spread);
    const ui::Color color = toUi(drop.color);
    // The CSS shadow node blurs by twice the toolkit's radius: the layer's own blur.
    const double blur = 2 * (drop.blur * 0.5);
    const ui::Outline outline = shape.outline(grown);
    const auto* rounded = std::get_if<ui::RoundedRectOutline>(&outline);
    if (rounded && rounded->cornerSize.width == rounded->cornerSize.height) {
        out.add(
            ui::ShadowCommand{rounded->rect, rounded->cornerSize.width, {drop.x, drop.y, blur, 0, color}});
    } else {
        DisplayList moved;
        moved.add(ui::ShapeFillCommand{shape.outline(grown.offsetBy(drop.x, drop.y)), color});
        out.add(ui::BlurCommand{blur, share(std::move(moved))});
    }
    out.add(ui::ShapeFillCommand{outline, color});
}

// The outline inset by a quarter point, stroked along its middle with a gradient from the top
// edge to mid-height: a highlight fading down for y >= 0, a shade below mid-height for y < 0.
ui::ShapeStrokeCommand insetHighlight(const ShadowLayer& layer, const ui::Shape& shape, const Rect& frame) {
    // Transparent in the layer's own hue, so that the fade shows no grey fringe.
    const ui::Color color = toUi(layer.color);
    const ui::Color clear = color.opacity(0);
    const bool top = layer.y >= 0;
    const ui::LinearGradientPaint paint{{frame.center().x, frame.minY()},
                                        frame.center(),
                                        {{top ? color : clear, 0}, {top ? clear : color, 1}}};
    ui::StrokeStyle style;
    style.lineWidth = std::max(std::abs(layer.y), 1.0);
    return {shape.inset(highlightInset).outline(frame), paint, style, ui::StrokePlacement::centered};
}

class TokenShadowNode final : public ui::ModifierNode {
  public:
    TokenShadowNode(ui::ViewNodePtr child, QuorinShadow level, ui::Shape shape)
        : ModifierNode(std::move(child)), level(level), shape(std::move(shape)) {}

    void draw(const ui::Placed& self, const ui::DrawContext& context, DisplayList& out) const override {
        const ui::Environment& environment = self.environment;
        const ShadowClasses classes = classify(tokenPair(level).resolve(environment.colorScheme));
        const Rect& frame = self.frame;

        DisplayList behind;
        for (const ShadowLayer& drop : classes.drops)
            addDrop(behind, drop, shape, frame);
        out.opacity(context.opacity, std::move(behind));

        drawChildren(self, context, out);

        DisplayList above;
        const bool increased = environment.colorSchemeContrast == ui::ColorSchemeContrast::increased;
        RGBA strong = QuorinTokens::Chrome::lineStrong.resolve(environment.colorScheme);
        strong.a = 1;
        const ui::Outline edge = shape.outline(frame);
        for (const ShadowLayer& ring : classes.rings) {
            ui::StrokeStyle style;
            style.lineWidth = ring.spread;
            above.add(ui::ShapeStrokeCommand{edge, toUi(increased ? strong : ring.color), style,
                                             ui::StrokePlacement::inside});
        }
        for (const ShadowLayer& inset : classes.insets)
            above.add(insetHighlight(inset, shape, frame));
        out.opacity(context.opacity, std::move(above));
    }

  private:
    QuorinShadow level;
    ui::Shape shape;
};

} // namespace

ShadowClasses classify(const std::vector<ShadowLayer>& layers) {
    ShadowClasses classes;
    for (const ShadowLayer& layer : layers) {
        if (layer.inset)
            classes.insets.push_back(layer);
        else if (layer.blur > 0 || layer.x != 0 || layer.y != 0)
            classes.drops.push_back(layer);
        else if (layer.spread > 0)
            classes.rings.push_back(layer);
    }
    return classes;
}

ui::View quorinShadow(const ui::View& view, QuorinShadow level, const ui::Shape& shape) {
    return ui::View(std::make_shared<TokenShadowNode>(view.node(), level, shape));
}

} // namespace quorin
