/*
 * Builds an icon button in two layers. WebIconButton picks the measured style, draws the icon in
 * its box and adds label, identity and tooltip; WebIconButtonStyle then colours that face from the
 * pointer, press and enabled flags. The pointer flag lives in the style's Stateful, while the
 * toggle state comes from the caller.
 */
#include "design/WebIconButton.hpp"

#include "design/ColorVariable.hpp"
#include "design/TooltipHost.hpp"
#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "design/WebIconView.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/Accessibility.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"

#include <optional>

namespace quorin {

namespace {

// The variable's colour, or nothing when the table lacks it.
std::optional<ui::Color> variable(std::string_view name, ui::ColorScheme scheme) {
    const auto pair = WebStyles::variable(name);
    if (!pair) return std::nullopt;
    return toUi(pair->resolve(scheme));
}

} // namespace

ui::View WebIconButtonStyle::body(const ui::View& label, bool over, bool pressed, bool enabled) const {
    return ui::EnvironmentReader([style = *this, label, over, pressed,
                                  enabled](const ui::Environment& values) {
        const ui::ColorScheme scheme = values.colorScheme;
        // A toggle that is on loses the hover look only; the press fill below does not depend on
        // pressedLook.
        const bool hot = over && enabled && !style.pressedLook;
        const ui::Color ink = hot ? colorVariable("color-heading", scheme, toUi(style.ink)) : toUi(style.ink);
        // The press fill first, then the hover fill; a variable the table lacks passes to the next.
        std::optional<ui::Color> fill;
        if (pressed && enabled) fill = variable("mac-press", scheme);
        if (!fill && hot) fill = variable("glass-hover", scheme);
        // The ink travels through the environment because the icon is stroked in the environment's
        // foreground colour.
        ui::View face = label.environment([ink](ui::Environment& inner) { inner.foreground = ink; });
        if (fill)
            face = face.background(ui::RoundedRectangle(style.radius, ui::RoundedCornerStyle::circular)
                                       .fill(ui::ShapeStyle(*fill)));
        // Makes the whole rectangle react, not just the thin strokes or the rounded fill.
        return face.contentShape(ui::Rectangle());
    });
}

ui::View WebIconButtonStyle::operator()(const ui::ButtonConfiguration& configuration) const {
    // The hover handler sits outside the face, so it stays attached whichever fill is drawn.
    return ui::Stateful("hover", [style = *this, configuration](const ui::StateScope& scope) {
        const ui::State<bool> over = scope.state("over", false);
        return style.body(configuration.label, over.get(), configuration.isPressed, configuration.isEnabled)
            .onHover([over](bool inside) { over.set(inside); });
    });
}

ui::View WebIconButton::body() const {
    // The reader's closure below keeps a reference to this pair, so the pair must outlive the
    // view.
    const WebStylePair& pair =
        pressed ? WebStyles::named("button.quiet.icon.pressed") : WebStyles::named("button.quiet.icon");
    return ui::EnvironmentReader([button = *this, &pair](const ui::Environment& values) {
        const WebComputedStyle& style = resolve(pair, values.colorScheme);
        const ui::View face =
            webBox(ui::View(WebIconView(button.icon, 16, 2, false)).frame(style.width, style.height), pair);
        // A button labelled Close becomes "icon-button:Close". Siblings with equal labels need
        // identities of their own, or their names coincide.
        const std::string identity =
            button.identity.empty() ? "icon-button:" + button.label : button.identity;
        ui::Accessibility element;
        element.label = button.label;
        element.traits.button = true;
        // An empty action is replaced by one that does nothing, so the button always has something
        // to call.
        const ui::View live = ui::Button(
            identity, face, button.action ? button.action : [] {},
            WebIconButtonStyle{style.radius, style.color, button.pressed});
        // The label serves three times: as spoken label, as identifier and as tooltip text.
        return quorinTooltip(ui::accessibilityElement(live, std::move(element)).identifier(button.label),
                             button.label);
    });
}

} // namespace quorin
