/*
 * Draws a measured style as a stack of display commands behind a view. At draw time the node picks
 * the record for the colour scheme, copies it into a WebBoxStyle, thins that copy under a native
 * chrome, and turns it into layers before the children are drawn over them. Choosing this late
 * lets the same node follow changes of scheme and chrome.
 */
#include "design/WebBox.hpp"

#include "design/NativeChrome.hpp"
#include "design/UiColors.hpp"
#include "ui/Gradient.hpp"
#include "ui/ModifierNode.hpp"

#include <algorithm>

namespace quorin {

namespace {

using ui::DisplayList;
using ui::Rect;

// A hairline ring: no blur and a spread of at most one point.
bool isRing(const ShadowLayer& layer) {
    return layer.blur == 0 && layer.spread <= 1;
}

// Inset layers always go. Of the outer ones, a blur of 24 stays, a blur of 8 goes, and a blur of 0
// stays only with a spread of at most 1.
bool keptByNativeLook(const ShadowLayer& layer) {
    return !layer.inset && (layer.blur >= 16 || isRing(layer));
}

void addGradient(DisplayList& out, const WebBoxStyle::Gradient& gradient, const Rect& box, double radius) {
    // A gradient needs two colours to run between; with fewer, the fill below shows alone.
    if (gradient.stops.size() < 2) return;
    // Built without stops because only its start and end points are used, mapped into the box to
    // give the command absolute positions.
    const ui::LinearGradient direction = ui::LinearGradient::angle(gradient.angle, {});
    std::vector<ui::Color> stops;
    for (const RGBA& stop : gradient.stops)
        stops.push_back(toUi(stop));
    out.add(ui::LinearGradientCommand{box, radius, direction.startPoint.in(box), direction.endPoint.in(box),
                                      std::move(stops)});
}

void addShadows(DisplayList& out, const WebBoxStyle& style, const Rect& box, bool inset) {
    // Later commands cover earlier ones, so the list is walked backwards to leave its first layer
    // on top.
    for (auto layer = style.shadows.rbegin(); layer != style.shadows.rend(); ++layer) {
        if (layer->inset != inset) continue;
        out.add(ui::ShadowCommand{box, style.radius, toUi(*layer)});
    }
}

class WebBoxNode final : public ui::ModifierNode {
  public:
    WebBoxNode(ui::ViewNodePtr child, const WebStylePair& pair)
        : ModifierNode(std::move(child)), pair(pair) {}

    void draw(const ui::Placed& self, const ui::DrawContext& context, DisplayList& out) const override {
        const ui::Environment& environment = self.environment;
        WebBoxStyle style = WebBoxStyle::of(resolve(pair, environment.colorScheme));
        if (nativeChrome(environment)) style = style.nativeAdapted(environment.nativeShadowScale);
        // The context's opacity is applied to the box layers together; the children receive the
        // same context and apply it themselves.
        out.opacity(context.opacity, webBoxLayers(style, self.frame));
        drawChildren(self, context, out);
    }

  private:
    WebStylePair pair;
};

} // namespace

WebBoxStyle WebBoxStyle::of(const WebComputedStyle& style) {
    WebBoxStyle box;
    box.radius = style.radius;
    box.background = style.background;
    if (style.gradient)
        box.gradient =
            Gradient{style.gradient->angle, {style.gradient->stops.begin(), style.gradient->stops.end()}};
    box.shadows.assign(style.shadows.begin(), style.shadows.end());
    box.borderWidth = style.borderWidth;
    box.borderColor = style.borderColor;
    return box;
}

WebBoxStyle WebBoxStyle::nativeAdapted(double shadowScale) const {
    WebBoxStyle adapted = *this;
    adapted.shadows.clear();
    for (ShadowLayer layer : shadows) {
        if (!keptByNativeLook(layer)) continue;
        // With a scale of 0.5, a blurred layer of alpha 0.2 drops to 0.1, while a ring, having no
        // blur, keeps its full alpha.
        if (shadowScale != 1 && layer.blur > 0) layer.color.a *= shadowScale;
        adapted.shadows.push_back(layer);
    }
    // The last stop becomes the fill only where no background colour exists and every stop is
    // opaque. The emptiness test has to come first: all_of holds for an empty list, and back()
    // needs an element.
    if (gradient && background.a == 0 && !gradient->stops.empty() &&
        std::ranges::all_of(gradient->stops, [](const RGBA& stop) { return stop.a >= 1; }))
        adapted.background = gradient->stops.back();
    adapted.gradient.reset();
    return adapted;
}

const WebComputedStyle& resolve(const WebStylePair& pair, ColorScheme scheme) {
    return scheme == ColorScheme::dark ? pair.dark : pair.light;
}

DisplayList webBoxLayers(const WebBoxStyle& style, const Rect& box) {
    DisplayList out;
    // Outer shadows go under the fill and inset ones over the gradient, which would otherwise
    // cover them; hence two passes over one list.
    addShadows(out, style, box, false);
    if (style.background.a > 0) out.fill(box, toUi(style.background), style.radius);
    if (style.gradient) addGradient(out, *style.gradient, box, style.radius);
    addShadows(out, style, box, true);
    if (style.borderWidth > 0 && style.borderColor.a > 0)
        out.add(ui::BorderCommand{box, style.radius, style.borderWidth, toUi(style.borderColor)});
    return out;
}

ui::View webBox(const ui::View& view, const WebStylePair& pair) {
    return ui::View(std::make_shared<WebBoxNode>(view.node(), pair));
}

} // namespace quorin
