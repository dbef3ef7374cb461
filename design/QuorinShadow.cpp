#include "design/QuorinShadow.hpp"

#include "design/ColorRamps.hpp"
#include "design/UiColors.hpp"
#include "ui/ModifierNode.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorin {

namespace {

using ui::DisplayList;
using ui::Rect;

// How far the highlight's outline sits inside the edge.
constexpr double highlightInset = 0.25;

double limitedRadius(const ShadowOutline& shape, const Rect& rect) {
    return std::clamp(shape.radius(rect.size), 0.0, std::min(rect.width(), rect.height()) / 2);
}

// A rounded rectangle as the current Cairo path.
void roundedRectPath(cairo_t* cr, const Rect& rect, double radius) {
    constexpr double quarter = std::numbers::pi / 2;
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, rect.maxX() - r, rect.minY() + r, r, -quarter, 0);
    cairo_arc(cr, rect.maxX() - r, rect.maxY() - r, r, 0, quarter);
    cairo_arc(cr, rect.minX() + r, rect.maxY() - r, r, quarter, 2 * quarter);
    cairo_arc(cr, rect.minX() + r, rect.minY() + r, r, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
}

void addStop(cairo_pattern_t* pattern, double offset, const RGBA& color) {
    const DeviceColor device = deviceColor(color);
    cairo_pattern_add_color_stop_rgba(pattern, offset, device.red, device.green, device.blue, device.alpha);
}

// The outline inset by a quarter point, stroked along its middle with a gradient from the top
// edge to mid-height: a highlight fading down for y >= 0, a shade below mid-height for y < 0.
ui::CairoCommand insetHighlight(const ShadowLayer& layer, const ShadowOutline& shape, const Rect& frame) {
    const double lineWidth = std::max(std::abs(layer.y), 1.0);
    const Rect outline = frame.outsetBy(-highlightInset);
    const double radius = std::max(shape.capsule ? std::min(outline.width(), outline.height()) / 2
                                                 : shape.cornerRadius - highlightInset,
                                   0.0);
    // Transparent in the layer's own hue, so that the fade shows no grey fringe.
    const RGBA clear = layer.color.opacity(0);
    const RGBA top = layer.y >= 0 ? layer.color : clear;
    const RGBA middle = layer.y >= 0 ? clear : layer.color;
    return {frame.outsetBy(lineWidth / 2 + 1), [=](cairo_t* cr) {
                roundedRectPath(cr, outline, radius);
                cairo_pattern_t* gradient = cairo_pattern_create_linear(0, frame.minY(), 0, frame.center().y);
                addStop(gradient, 0, top);
                addStop(gradient, 1, middle);
                cairo_set_source(cr, gradient);
                cairo_set_line_width(cr, lineWidth);
                cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
                cairo_stroke(cr);
                cairo_pattern_destroy(gradient);
            }};
}

class TokenShadowNode final : public ui::ModifierNode {
  public:
    TokenShadowNode(ui::ViewNodePtr child, QuorinShadow level, ShadowOutline shape)
        : ModifierNode(std::move(child)), level(level), shape(shape) {}

    void draw(const ui::Placed& self, const ui::DrawContext& context, DisplayList& out) const override {
        const ui::Environment& environment = self.environment;
        const ShadowClasses classes = classify(tokenPair(level).resolve(environment.colorScheme));
        const Rect& frame = self.frame;

        DisplayList behind;
        for (const ShadowLayer& drop : classes.drops) {
            const Rect grown = frame.outsetBy(drop.spread);
            const double radius = limitedRadius(shape, grown);
            const ui::Color color = toUi(drop.color);
            // The toolkit's radius is half the layer's blur; the CSS node blurs by twice it.
            behind.add(ui::ShadowCommand{grown, radius, {drop.x, drop.y, 2 * (drop.blur * 0.5), 0, color}});
            behind.fill(grown, color, radius);
        }
        out.opacity(context.opacity, std::move(behind));

        drawChildren(self, context, out);

        DisplayList above;
        const double radius = limitedRadius(shape, frame);
        const bool increased = environment.colorSchemeContrast == ui::ColorSchemeContrast::increased;
        RGBA strong = QuorinTokens::Chrome::lineStrong.resolve(environment.colorScheme);
        strong.a = 1;
        for (const ShadowLayer& ring : classes.rings) {
            const RGBA& color = increased ? strong : ring.color;
            above.add(ui::BorderCommand{frame, radius, ring.spread, toUi(color)});
        }
        for (const ShadowLayer& inset : classes.insets)
            above.add(insetHighlight(inset, shape, frame));
        out.opacity(context.opacity, std::move(above));
    }

  private:
    QuorinShadow level;
    ShadowOutline shape;
};

} // namespace

double ShadowOutline::radius(const ui::Size& size) const {
    return capsule ? std::min(size.width, size.height) / 2 : cornerRadius;
}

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

ui::View quorinShadow(const ui::View& view, QuorinShadow level, ShadowOutline shape) {
    return ui::View(std::make_shared<TokenShadowNode>(view.node(), level, shape));
}

} // namespace quorin
