/*
 * Builds the switch as a stateful view around a bound value. The value becomes an animated
 * position from 0 to 1, and that one number sets both the knob's place and the track's colour. The
 * drawn face goes into a button that writes the opposite value back, and the button is then
 * described as a toggle for screen readers.
 */
#include "ui/PlatformSwitch.hpp"

#include "ui/Accessibility.hpp"
#include "ui/Button.hpp"
#include "ui/Shape.hpp"

namespace quorin::ui {
namespace {

Color mixed(const Color& from, const Color& to, double t) {
    const auto channel = [t](double a, double b) { return a + (b - a) * t; };
    return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue),
            channel(from.alpha, to.alpha)};
}

View drawn(double t, const Color& tint, ColorScheme scheme) {
    using namespace PlatformSwitchMetrics;
    const Color offTrack = scheme == ColorScheme::dark ? Color{255, 255, 255, 0.16} : Color{0, 0, 0, 0.1};
    const double knob = height - 2 * knobInset;
    // The knob is 22 - 2 = 20 wide and has 38 - 20 - 2 = 16 to travel, so its left edge goes from
    // 1 at t = 0 to 17 at t = 1, which leaves the same inset at both ends.
    const View knobView = Circle()
                              .fill(Color{255, 255, 255, 1})
                              .frame(knob, knob)
                              .background(Circle().stroke(Color{0, 0, 0, 0.08}, StrokeStyle{0.5}))
                              .offset(knobInset + (width - knob - 2 * knobInset) * t, 0);
    return ZStack({Capsule().fill(mixed(offTrack, tint, t)), knobView},
                  Alignment{HorizontalAlignment::leading, VerticalAlignment::center})
        .frame(width, height);
}

} // namespace

View PlatformSwitch(std::string identity, Binding<bool> isOn, DynamicColor tint, std::string label) {
    return Stateful(std::move(identity), [isOn, tint, label](const StateScope& scope) {
        const Environment& environment = scope.environment();
        const bool on = isOn.get();
        // With reduced motion the animation has no length, so the knob does not slide.
        const std::optional<Animation> slide =
            environment.reduceMotion ? Animation::linear(0)
                                     : Animation::easeInOut(PlatformSwitchMetrics::slideSeconds);
        const double t = scope.animated("knob", on ? 1 : 0, slide);
        const View face = drawn(t, tint.resolve(environment.colorScheme), environment.colorScheme)
                              .contentShape(Rectangle());
        // The press writes the opposite of the value this face was built with, not of one read
        // again at the time of the press.
        const View button = Button("press", face, [isOn, on] { isOn.set(!on); });
        Accessibility element;
        element.label = label;
        element.value = on ? "On" : "Off";
        element.traits.toggle = true;
        element.traits.selected = on;
        return accessibilityElement(button, std::move(element))
            .opacity(environment.isEnabled ? 1 : PlatformSwitchMetrics::disabledOpacity);
    });
}

} // namespace quorin::ui
