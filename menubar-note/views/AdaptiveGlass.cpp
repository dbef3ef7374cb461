/*
 * Gives a view a backing and an outline that follow the environment's transparency and contrast
 * settings, with glassOutline() supplying the numbers and adaptiveGlass() building the layers from
 * them.
 */
#include "menubar-note/views/AdaptiveGlass.hpp"

#include "design/IconButtons.hpp"
#include "menubar-note/views/PanelLook.hpp"
#include "ui/EnvironmentReader.hpp"

namespace quorin::menunote {

namespace {

// Without a blur behind it, the tint alone would let what lies under a toast show through its
// text: the glass lies on the panel's surface.
ui::Color opaqueUnder(ui::ColorScheme scheme) {
    return panelCssColor("color-surface", scheme, textBackground(scheme));
}

} // namespace

GlassOutline glassOutline(bool reduceTransparency, bool increasedContrast) {
    if (reduceTransparency)
        return increasedContrast ? GlassOutline{0.6, 1.5, true} : GlassOutline{0.16, 1, true};
    // The default outline has zero width, which adaptiveGlass() takes as a sign to add no edge.
    return increasedContrast ? GlassOutline{0.55, 1.2, false} : GlassOutline{};
}

ui::View adaptiveGlass(const ui::View& view, const ui::Shape& shape) {
    // Both arguments are captured by value, since the closure can outlive the references passed
    // in.
    return ui::EnvironmentReader([view, shape](const ui::Environment& environment) {
        const ui::ColorScheme scheme = environment.colorScheme;
        const bool increased = environment.colorSchemeContrast == ui::ColorSchemeContrast::increased;
        const GlassOutline outline = glassOutline(environment.reduceTransparency, increased);
        // The background added last lies furthest back, so the surface colour sits beneath the
        // glass tint rather than over it.
        const ui::View glass = environment.reduceTransparency
                                   ? view.background(shape.fill(windowBackground(scheme)))
                                   : quorinGlass(view, shape).background(shape.fill(opaqueUnder(scheme)));
        if (outline.lineWidth <= 0) return glass;
        const ui::View edge = shape.strokeBorder(systemPrimary(scheme).opacity(outline.opacity),
                                                 ui::StrokeStyle{outline.lineWidth});
        // The edge lies over the view, so unless it takes hits itself it must let clicks through
        // to the controls below.
        return glass.overlay(outline.takesHits ? edge : edge.allowsHitTesting(false));
    });
}

} // namespace quorin::menunote
