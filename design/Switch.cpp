/*
 * Draws the switch and builds labelled toggle rows around it. An animated progress between off and
 * on sets the knob's place and the colours, while a press only passes the opposite value to the
 * owner, so the switch changes once it is rebuilt with a new `on`. The two toggle functions set a
 * switch beside a label, hide it from accessibility and speak for the row as a whole; one uses the
 * drawn switch, the other the platform's.
 */
#include "design/Switch.hpp"

#include "design/Motion.hpp"
#include "design/NativeShadow.hpp"
#include "design/Palette.hpp"
#include "design/UiColors.hpp"
#include "design/WebHover.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/MotionPreference.hpp"
#include "ui/PlatformSwitch.hpp"
#include "ui/Shape.hpp"

namespace quorin {
namespace {

// `t` of the way from one colour to the other; mix weighs its own colour.
ui::Color mixed(const RGBA& from, const RGBA& to, double t) {
    return toUi(to.mix(from, t));
}

// The drawn switch at `t` of the way from off (0) to on (1).
ui::View drawnSwitch(double t, ui::ColorScheme scheme) {
    RGBA offTrack = Quorin::color.ink.resolve(scheme);
    // Scales the alpha of a local copy; the palette's colour stays as it is.
    offTrack.a *= 0.22;
    const RGBA onTrack = Quorin::color.heading.resolve(scheme);
    const RGBA offKnob{255, 255, 255, 1};
    const RGBA onKnob = Quorin::color.canvas.resolve(scheme);
    const ui::View track =
        ui::RoundedRectangle(6, ui::RoundedCornerStyle::continuous).fill(mixed(offTrack, onTrack, t));
    // With leading alignment the offset counts from the track's left edge: 2 when off, 10 halfway,
    // 18 when on. There the 20-wide knob ends at 38, leaving the same gap of 2 as on the other
    // side.
    const ui::View knob =
        nativeShadow(
            ui::RoundedRectangle(4, ui::RoundedCornerStyle::continuous).fill(mixed(offKnob, onKnob, t)),
            NativeShadow::raised)
            .frame(QuorinSwitch::knobSide, QuorinSwitch::knobSide)
            .offset(QuorinSwitch::knobOff + (QuorinSwitch::knobOn - QuorinSwitch::knobOff) * t, 0);
    return ui::ZStack({track, knob},
                      ui::Alignment{ui::HorizontalAlignment::leading, ui::VerticalAlignment::center})
        .frame(QuorinSwitch::width, QuorinSwitch::height);
}

std::string spokenValue(bool on) {
    return on ? "On" : "Off";
}

} // namespace

ui::Animation QuorinSwitch::animation(const ui::Environment& environment, bool desktopReducesMotion) {
    // Tested first, so the environment's setting wins when both ask for less motion.
    if (environment.reduceMotion) return Animation::easeOut(0.12);
    if (desktopReducesMotion) return ui::Animation::linear(0.08);
    return ui::Animation::spring(0.24, 0.52);
}

ui::View QuorinSwitch::body() const {
    // Switches with the same label and no identity get the same state name, so give siblings an
    // identity.
    const std::string name = identity.empty() ? "switch:" + label : identity;
    // Copies the control, since the closure may run after this object, often a temporary, is gone.
    return ui::Stateful(name, [control = *this](const ui::StateScope& scope) {
        const ui::Environment& environment = scope.environment();
        const double t =
            scope.animated("knob", control.on ? 1 : 0, animation(environment, ui::reduceMotionNow()));
        const ui::View face =
            webHover(drawnSwitch(t, environment.colorScheme), "hover", 6, "glass-hover", true)
                .contentShape(ui::Rectangle());
        const auto change = control.change;
        // Fixed when the view is built: a second press before the owner hands back a new `on` asks
        // for the same value again.
        const bool wished = !control.on;
        const ui::View button = ui::Button("press", face, [change, wished] {
                                    // Calling an empty std::function throws, so a switch without a
                                    // callback ignores the press.
                                    if (change) change(wished);
                                }).disabled(control.disabled);
        // The dimming follows the environment as well, while the button above is given only the
        // control's own flag.
        const bool enabled = !control.disabled && environment.isEnabled;
        ui::Accessibility element;
        element.label = control.label;
        element.value = spokenValue(control.on);
        element.traits.button = true;
        element.traits.toggle = true;
        return ui::accessibilityElement(button.opacity(enabled ? 1 : disabledOpacity), std::move(element));
    });
}

const ui::DynamicColor& QuorinSwitchTint::on() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const ui::DynamicColor tint{{31, 31, 34, 1}, {140, 140, 144, 1}};
    return tint;
}

ui::View quorinSwitchToggle(std::string identity, ui::View label, ui::Binding<bool> isOn) {
    const bool on = isOn.get();
    QuorinSwitch control("", on, false, [isOn](bool value) { isOn.set(value); });
    // Must be set before the control is turned into a view below, because body names its state
    // from it.
    control.identity = identity + ":switch";
    const ui::View row = ui::HStack({std::move(label), ui::Spacer(8), ui::accessibilityHidden(control)});
    ui::Accessibility element;
    element.value = spokenValue(on);
    element.traits.toggle = true;
    return ui::accessibilityElement(row, std::move(element)).identifier(std::move(identity));
}

ui::View nativeSwitchToggle(std::string identity, ui::View label, ui::Binding<bool> isOn) {
    const bool on = isOn.get();
    // Takes the binding itself, where quorinSwitchToggle wraps it in a callback.
    const ui::View control = ui::PlatformSwitch(identity + ":switch", isOn, QuorinSwitchTint::on())
                                 .identifier(identity + ":switch");
    const ui::View row = ui::HStack({std::move(label), ui::Spacer(8), ui::accessibilityHidden(control)});
    ui::Accessibility element;
    element.value = spokenValue(on);
    element.traits.toggle = true;
    return ui::accessibilityElement(row, std::move(element)).identifier(std::move(identity));
}

} // namespace quorin
