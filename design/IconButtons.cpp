/*
 * Assembles the toolbar icon button and the glass surfaces. IconButton::body stacks symbol, badge,
 * button, accessibility element and tooltip in that order, with iconButtonStyle giving the button
 * its face. glassPill lays its content out in a row and hands it to quorinGlass. Colours are
 * resolved inside environment readers, from the scheme in force there.
 */
#include "design/IconButtons.hpp"

#include "design/Chips.hpp"
#include "design/Motion.hpp"
#include "design/NativeShadow.hpp"
#include "design/Palette.hpp"
#include "design/QuorinGlyph.hpp"
#include "design/TooltipHost.hpp"
#include "design/UiColors.hpp"
#include "design/WebHover.hpp"
#include "ui/Accessibility.hpp"
#include "ui/EnvironmentReader.hpp"

namespace quorin {

std::string IconButton::accessibilityLabel() const {
    // The same threshold as in body, so an absent, zero or negative badge is neither spoken nor
    // shown.
    if (!badge || *badge < 1) return label;
    return label + ", " + std::to_string(*badge) + " unread";
}

ui::View iconButtonStyle(const ui::ButtonConfiguration& configuration) {
    return ui::EnvironmentReader([configuration](const ui::Environment& environment) {
        const ui::ColorScheme scheme = environment.colorScheme;
        const ui::Color ink = toUi(Quorin::color.ink.resolve(scheme));
        // At rest the fill is fully transparent rather than missing, so pressing changes a colour
        // and not the structure of the view.
        const ui::Color fill =
            configuration.isPressed ? toUi(Quorin::color.accentSoft.resolve(scheme)) : ui::Color{0, 0, 0, 0};
        const ui::View face =
            configuration.label.environment([ink](ui::Environment& values) { values.foreground = ink; })
                .background(
                    ui::RoundedRectangle(IconButton::radius, ui::RoundedCornerStyle::continuous).fill(fill));
        return quorinAnimation(
            webHover(face, "hover", IconButton::radius, "glass-hover", true).contentShape(ui::Rectangle()),
            0.14, configuration.isPressed);
    });
}

ui::View IconButton::body() const {
    // The frame comes before the badge, so the badge aligns to the corner of the 30-point square
    // and not to the 15-point symbol. Its offset then pushes it 6 points right and 5 up, past that
    // corner.
    ui::View symbol = QuorinGlyph::image(systemName, symbolSize).frame(side, side);
    if (badge && *badge >= 1)
        symbol = symbol.overlay(ui::View(Badge{*badge, Badge::Tone::ember}).offset(6, -5),
                                {ui::HorizontalAlignment::trailing, ui::VerticalAlignment::top});
    ui::Accessibility element;
    element.label = accessibilityLabel();
    element.traits.button = true;
    // An empty std::function throws when called, so a missing action becomes one that does
    // nothing. The identifier is built from the label, so buttons with equal labels get equal
    // identifiers.
    const ui::View button = ui::Button(
        "icon-button:" + label, symbol, action ? action : [] {}, iconButtonStyle);
    // The tooltip shows the bare label; the unread count goes only into the accessibility label.
    return quorinTooltip(ui::accessibilityElement(button, std::move(element)), label);
}

ui::View quorinGlass(const ui::View& view, const ui::Shape& shape) {
    return ui::EnvironmentReader([view, shape](const ui::Environment& environment) {
        const ui::ColorScheme scheme = environment.colorScheme;
        const ColorPair& backing =
            environment.reduceTransparency ? Quorin::color.surfaceRaised : Quorin::color.glassPanel;
        // The outline lies over the content, so it must not take hits, or it could catch clicks
        // meant for what is under it.
        const ui::View glass =
            view.background(shape.fill(toUi(backing.resolve(scheme))))
                .overlay(shape.stroke(toUi(Quorin::color.glassBorder.resolve(scheme)), ui::StrokeStyle{0.75})
                             .allowsHitTesting(false));
        return nativeShadow(glass, NativeShadow::floating);
    });
}

ui::View glassPill(std::vector<ui::View> content) {
    return quorinGlass(ui::HStack(std::move(content), ui::VerticalAlignment::center, 2).padding({4, 5, 4, 5}),
                       ui::Capsule(ui::RoundedCornerStyle::continuous));
}

} // namespace quorin
