#include "menubar-note/views/AdaptiveGlass.hpp"

#include "menubar-note/views/PanelLook.hpp"
#include "ui/EnvironmentReader.hpp"

namespace quorin::menunote {

namespace {

// The glass tint: the panel's surface, see-through.
constexpr double glassOpacity = 0.72;

} // namespace

GlassOutline glassOutline(bool reduceTransparency, bool increasedContrast) {
    if (reduceTransparency)
        return increasedContrast ? GlassOutline{0.6, 1.5, true} : GlassOutline{0.16, 1, true};
    return increasedContrast ? GlassOutline{0.55, 1.2, false} : GlassOutline{};
}

ui::View adaptiveGlass(const ui::View& view, const ui::Shape& shape) {
    return ui::EnvironmentReader([view, shape](const ui::Environment& environment) {
        const ui::ColorScheme scheme = environment.colorScheme;
        const bool increased = environment.colorSchemeContrast == ui::ColorSchemeContrast::increased;
        const GlassOutline outline = glassOutline(environment.reduceTransparency, increased);
        const ui::Color fill =
            environment.reduceTransparency
                ? windowBackground(scheme)
                : panelCssColor("color-surface", scheme, textBackground(scheme)).opacity(glassOpacity);
        ui::View glass = view.background(shape.fill(fill));
        if (outline.lineWidth <= 0) return glass;
        const ui::View edge = shape.strokeBorder(systemPrimary(scheme).opacity(outline.opacity),
                                                 ui::StrokeStyle{outline.lineWidth});
        return glass.overlay(outline.takesHits ? edge : edge.allowsHitTesting(false));
    });
}

} // namespace quorin::menunote
