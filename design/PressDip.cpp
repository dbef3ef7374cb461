#include "design/PressDip.hpp"

#include "design/WebMotion.hpp"
#include "ui/Animation.hpp"
#include "ui/Interaction.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"

namespace quorin {

namespace {

constexpr double releaseSeconds = 0.12;

ui::View dipStyle(const ui::ButtonConfiguration& configuration, double scale) {
    return pressDip(configuration.label.contentShape(ui::Rectangle()), configuration.isPressed, scale);
}

} // namespace

ui::View pressDip(const ui::View& view, bool pressed, double) {
    // Its own identity within the button around it, for the brightness in flight.
    return ui::Stateful("dip", [view, pressed](const ui::StateScope& scope) {
        const double target = pressed ? macPressBrightness(scope.environment().colorScheme) : 0;
        // A zero-length animation keeps a transaction around the press from easing it in.
        const ui::Animation change =
            pressed ? ui::Animation::linear(0) : ui::Animation::easeOut(releaseSeconds);
        const double amount = scope.animated("brightness", target, change);
        // At rest the view is drawn as it is, with no brightness layer.
        return amount == 0 ? view : view.brightness(amount);
    });
}

ui::ButtonStyle PressDipButtonStyle(double scale) {
    return [scale](const ui::ButtonConfiguration& configuration) { return dipStyle(configuration, scale); };
}

ui::ButtonStyle WebPlainButtonStyle() {
    return PressDipButtonStyle(0.96);
}

ui::ButtonStyle WebPressStyle() {
    return PressDipButtonStyle(0.96);
}

} // namespace quorin
