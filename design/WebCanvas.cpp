/*
 * Fills a rectangle with the canvas colour and lays elliptical glows over it, sized and placed as
 * fractions of that rectangle. The view node accepts the offered size and renders afresh at each
 * draw, so resizing and scheme changes need no stored state.
 */
#include "design/WebCanvas.hpp"

#include "design/UiColors.hpp"

#include <algorithm>

namespace quorin {

namespace {

class WebCanvasNode final : public ui::ViewNode {
  public:
    ui::Size sizeThatFits(ui::ProposedSize proposal, const ui::Environment&) const override {
        const auto side = [](std::optional<double> offered) {
            // A side without an offer falls back to 10 points, and a negative offer counts as 0.
            return offered ? std::max(*offered, 0.0) : 10.0;
        };
        return {side(proposal.width), side(proposal.height)};
    }

    void draw(const ui::Placed& self, const ui::DrawContext& context, ui::DisplayList& out) const override {
        out.opacity(context.opacity, WebCanvas::render(self.frame, self.environment.colorScheme));
    }
};

} // namespace

ui::DisplayList WebCanvas::render(const ui::Rect& surface, ColorScheme scheme) {
    ui::DisplayList out;
    if (surface.isEmpty()) return out;
    out.fill(surface, toUi(QuorinTokens::Glass::canvas.resolve(scheme)));
    const double width = surface.width();
    const double height = surface.height();
    for (auto light = lights.rbegin(); light != lights.rend(); ++light) {
        // On a 1000 by 800 surface the first light has radii 700 and 480 and its centre at (850,
        // -80) from the corner; it is fully faded at 0.7 of them, 490 and 336.
        const ui::Size radii{light->w * width, light->h * height};
        if (radii.width <= 0 || radii.height <= 0) continue;
        const ui::Color color = toUi(light->color.resolve(scheme));
        const ui::Point center{surface.minX() + light->x * width, surface.minY() + light->y * height};
        // The shape filled is the surface itself, which keeps a glow centred outside it within its
        // edges.
        out.add(ui::ShapeFillCommand{
            ui::RoundedRectOutline{surface, {}},
            ui::RadialGradientPaint{center, radii, {{color, 0}, {color.opacity(0), light->stop}}},
            ui::FillRule::nonZero});
    }
    return out;
}

ui::View WebCanvas::body() const {
    return ui::View(std::make_shared<WebCanvasNode>());
}

} // namespace quorin
