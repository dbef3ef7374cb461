/*
 * Draws the panel's small buttons and button styles on one pattern: the button hands its
 * configuration to a style closure, `hovering` adds the pointer flag, and an environment reader
 * picks the colours for the scheme. The closures copy what they draw with, because the structs and
 * configurations it came from may be gone by the time they run. The icon buttons then get a spoken
 * element and a tooltip around the finished button.
 */
#include "menubar-note/views/PanelButtons.hpp"

#include "design/TooltipHost.hpp"
#include "menubar-note/views/PanelLook.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Animation.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"

namespace quorin::menunote {

namespace {

// The body with the pointer flag it keeps under the identity.
ui::View hovering(const std::string& identity, std::function<ui::View(bool)> body) {
    return ui::Stateful(identity, [body](const ui::StateScope& scope) {
        // Writing the flag has the body built again with the new value, so a style gets its hover
        // look without keeping state itself.
        const ui::State<bool> inside = scope.state("hovering", false);
        return body(inside.get()).onHover([inside](bool over) { inside.set(over); });
    });
}

ui::View buttonElement(const ui::View& view, const std::string& label, bool selected) {
    ui::Accessibility element;
    element.label = label;
    element.traits.button = true;
    element.traits.selected = selected;
    return ui::accessibilityElement(view, std::move(element));
}

// Built on the first call and shared from then on. A button's fill and its click area use the same
// shape, so the two cannot drift apart.
const ui::Shape& roundedTile() {
    static const ui::Shape shape = ui::RoundedRectangle(8, ui::RoundedCornerStyle::continuous);
    return shape;
}

const ui::Shape& capsule() {
    static const ui::Shape shape = ui::Capsule(ui::RoundedCornerStyle::continuous);
    return shape;
}

ui::View actionFont(const ui::View& label) {
    return panelFont(label, FontFamily::ui, 13, FontWeight::semibold);
}

} // namespace

ui::View QuietIconButton::body() const {
    // Copied to a local so that the closures below need no `this`: the struct can be a temporary,
    // as it is in the footer.
    const bool on = enabled;
    const auto face = [on](const ui::ButtonConfiguration& configuration) {
        return hovering("hover", [on, label = configuration.label](bool over) {
            return ui::EnvironmentReader([on, label, over](const ui::Environment& environment) {
                const ui::ColorScheme scheme = environment.colorScheme;
                // A disabled button keeps its resting colours under the pointer; only the opacity
                // of 0.4 sets it apart.
                const bool lit = over && on;
                const ui::Color ink =
                    panelCssColor(lit ? "color-heading" : "color-ink-muted", scheme, systemSecondary(scheme));
                const ui::Color fill =
                    lit ? panelCssColor("glass-hover", scheme, systemPrimary(scheme).opacity(0.07))
                        : ui::Color{};
                return inked(label, ink)
                    .frame(side, side)
                    .background(roundedTile().fill(fill))
                    .opacity(on ? 1 : 0.4)
                    .contentShape(roundedTile());
            });
        });
    };
    // An unset action becomes a function that does nothing, since calling an empty `std::function`
    // throws.
    const ui::View button = ui::Button(
                                "quiet:" + label, QNIcon(icon, 16), action ? action : [] {}, face)
                                .disabled(!enabled);
    return quorinTooltip(buttonElement(button, label, false), help);
}

ui::View GlassIconButton::body() const {
    const std::optional<ui::Color> ink = tint;
    const WebIcon shown = icon;
    const ui::View symbol = ui::EnvironmentReader([shown, ink](const ui::Environment& environment) {
        return inked(QNIcon(shown, 15), ink.value_or(systemPrimary(environment.colorScheme))).frame(18, 18);
    });
    const ui::View button = ui::Button(
        "glass:" + label, symbol, action ? action : [] {}, CapsuleItemButtonStyle(on, {28, 24}));
    return quorinTooltip(buttonElement(button, label, on), help);
}

ui::ButtonStyle CapsuleItemButtonStyle(bool on, ui::Size size) {
    return [on, size](const ui::ButtonConfiguration& configuration) {
        return hovering("hover", [on, size, configuration](bool over) {
            return ui::EnvironmentReader([on, size, configuration, over](const ui::Environment& environment) {
                const ui::ColorScheme scheme = environment.colorScheme;
                const bool pressed = configuration.isPressed;
                // Pressed wins over hovered: 0.14, then 0.07, then a transparent layer. It is
                // painted apart from the accent, so a button that is on still shows both.
                const double layer = pressed ? 0.14 : over ? 0.07 : 0;
                ui::View face =
                    configuration.label.frame(size.width, size.height)
                        .background(capsule().fill(systemPrimary(scheme).opacity(layer)))
                        .background(capsule().fill(on ? accentColor(scheme).opacity(0.16) : ui::Color{}))
                        .contentShape(capsule());
                // With reduced motion the face returns before any scaling, and the layer alone
                // shows the press.
                if (environment.reduceMotion) return face;
                // Tied to `pressed`, so the 0.12 second easing answers a press and not the pointer
                // coming or going.
                return ui::animation(face.scaleEffect(pressed ? 0.92 : 1), ui::Animation::easeOut(0.12),
                                     pressed);
            });
        });
    };
}

ui::ButtonStyle PrimaryButtonStyle() {
    return [](const ui::ButtonConfiguration& configuration) {
        return hovering("hover", [configuration](bool over) {
            return ui::EnvironmentReader([configuration, over](const ui::Environment& environment) {
                const ui::ColorScheme scheme = environment.colorScheme;
                // Either source can disable the button: its own configuration or the environment
                // around it.
                const bool enabled = configuration.isEnabled && environment.isEnabled;
                // The press is asked first, so a pressed button darkens even with the pointer over
                // it; the hover lift also needs the button enabled.
                const double lift = configuration.isPressed ? -0.04 : over && enabled ? 0.05 : 0;
                return inked(actionFont(configuration.label),
                             panelCssColor("color-accent-ink", scheme, {255, 255, 255, 1}))
                    .padding({0, 12, 0, 12})
                    .frame(std::nullopt, 28)
                    .background(roundedTile().fill(accentColor(scheme)))
                    .brightness(lift)
                    .opacity(enabled ? 1 : 0.5)
                    .contentShape(roundedTile());
            });
        });
    };
}

ui::ButtonStyle ToastButtonStyle() {
    return [](const ui::ButtonConfiguration& configuration) {
        return hovering("hover", [configuration](bool over) {
            return ui::EnvironmentReader([configuration, over](const ui::Environment& environment) {
                const ui::Color accent = accentColor(environment.colorScheme);
                // The opacity of the accent behind text in the same accent, so the capsule grows
                // stronger from rest to hover to press while the text keeps its colour.
                const double fill = configuration.isPressed ? 0.22 : over ? 0.16 : 0.10;
                return inked(actionFont(configuration.label).lineLimit(1).fixedSize(), accent)
                    .padding({0, 10, 0, 10})
                    .frame(std::nullopt, 26)
                    .background(capsule().fill(accent.opacity(fill)))
                    .contentShape(capsule());
            });
        });
    };
}

} // namespace quorin::menunote
