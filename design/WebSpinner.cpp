/*
 * Wraps the loader icon in a stateful view that starts a repeating rotation when it appears and
 * resets it when it disappears. The angle is first 0 with no animation; appearing sets the flag,
 * which gives the angle its target of 360 and the repeating animation.
 */
#include "design/WebSpinner.hpp"

#include "design/ColorVariable.hpp"
#include "design/WebIconView.hpp"
#include "ui/Accessibility.hpp"
#include "ui/Interaction.hpp"
#include "ui/Stateful.hpp"

namespace quorin {

ui::View WebSpinner(std::string identity, double size, bool tinted) {
    return ui::Stateful(std::move(identity), [size, tinted](const ui::StateScope& scope) {
        const ui::Environment& environment = scope.environment();
        ui::View icon = WebIconView(WebIcon::loaderCircle, size, 2, false);
        if (!tinted) {
            const ui::Color ink =
                colorVariable("color-ink-muted", environment.colorScheme, {128, 128, 128, 1});
            icon = icon.environment([ink](ui::Environment& inner) { inner.foreground = ink; });
        }
        // Under Reduce Motion neither the rotation nor the appear handlers are attached, so the
        // icon stays upright.
        if (!environment.reduceMotion) {
            const ui::State<bool> turning = scope.state("turning", false);
            const std::optional<ui::Animation> turn =
                turning.get() ? std::optional(ui::Animation::linear(1).repeatForever(false)) : std::nullopt;
            // 0 and 360 degrees look alike, so a repeat starts without a visible jump.
            icon = icon.rotationEffect(scope.animated("angle", turning.get() ? 360 : 0, turn))
                       .onAppear([turning] { turning.set(true); })
                       .onDisappear([turning] { turning.set(false); });
        }
        ui::Accessibility element;
        element.label = "Loading";
        return ui::accessibilityElement(icon.frame(size, size), std::move(element)).identifier("Loading");
    });
}

} // namespace quorin
