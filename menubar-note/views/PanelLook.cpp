/*
 * Gives the panel's views their colours, fonts and icons; fonts and ink are set in the
 * environment, so text and icons nested in a view take them without being passed any.
 */
#include "menubar-note/views/PanelLook.hpp"

#include "design/ColorVariable.hpp"
#include "design/QuorinFont.hpp"
#include "design/WebIconView.hpp"
#include "ui/Accessibility.hpp"

namespace quorin::menunote {

namespace {

// A scheme other than dark gets the light values.
bool dark(ui::ColorScheme scheme) {
    return scheme == ui::ColorScheme::dark;
}

} // namespace

ui::Color panelCssColor(std::string_view name, ui::ColorScheme scheme, ui::Color fallback) {
    return colorVariable(name, scheme, fallback);
}

ui::Color systemPrimary(ui::ColorScheme scheme) {
    return dark(scheme) ? ui::Color{255, 255, 255, 1} : ui::Color{0, 0, 0, 1};
}

// Translucent rather than grey, so the ink takes on some of the surface under it.
ui::Color systemSecondary(ui::ColorScheme scheme) {
    return dark(scheme) ? ui::Color{255, 255, 255, 0.55} : ui::Color{0, 0, 0, 0.5};
}

ui::Color textBackground(ui::ColorScheme scheme) {
    return dark(scheme) ? ui::Color{30, 30, 30, 1} : ui::Color{255, 255, 255, 1};
}

ui::Color windowBackground(ui::ColorScheme scheme) {
    return dark(scheme) ? ui::Color{50, 50, 50, 1} : ui::Color{236, 236, 236, 1};
}

ui::Color accentColor(ui::ColorScheme scheme) {
    // The fallback blue is the same in both schemes; only the variable can differ between them.
    return panelCssColor("color-accent", scheme, {0, 122, 255, 1});
}

ui::View panelFont(const ui::View& view, FontFamily family, double size, FontWeight weight) {
    const ui::Font font = QuorinFonts::font(family, size, weight, false);
    return view.environment([font](ui::Environment& values) { values.font = font; });
}

ui::View inked(const ui::View& view, ui::Color color) {
    return view.environment([color](ui::Environment& values) { values.foreground = color; });
}

ui::View QNIcon(WebIcon icon, double size) {
    return ui::accessibilityHidden(WebIconView(icon, size, WebIconView::lineWidth, true));
}

} // namespace quorin::menunote
