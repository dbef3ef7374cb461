/*
 * Wraps a view so that it changes look while the pointer is over it. The three public effects
 * differ only in the function they hand to hovering, which keeps the pointer flag in a Stateful
 * and picks the plain or the changed view each time it is evaluated. The button styles put such an
 * effect on the label and the press dip around the result.
 */
#include "design/WebHover.hpp"

#include "design/ColorVariable.hpp"
#include "design/PressDip.hpp"
#include "ui/Interaction.hpp"
#include "ui/Shape.hpp"
#include "ui/Stateful.hpp"

#include <utility>

namespace quorin {

namespace {

constexpr double linkOpacity = 0.72;

// The view as `effect` draws it while the pointer is over it, the control enabled and the
// effect active; the pointer flag is kept whatever the other two say.
template <typename Effect>
ui::View hovering(const ui::View& view, std::string identity, bool active, Effect effect) {
    // The closure holds its own copies of the view and effect, because it runs after this call has
    // returned.
    return ui::Stateful(std::move(identity), [view, active, effect](const ui::StateScope& scope) {
        const ui::State<bool> over = scope.state("over", false);
        const ui::Environment& environment = scope.environment();
        // As the flag survives a disabled or inactive spell, the effect returns without a new
        // pointer entry if the pointer is still inside.
        const bool shown = over.get() && environment.isEnabled && active;
        // The handler goes on whichever view was chosen. On the changed view alone it would miss
        // the entry that should bring the effect up.
        return (shown ? effect(view, environment.colorScheme) : view).onHover([over](bool inside) {
            over.set(inside);
        });
    });
}

ui::View pressedLabel(const ui::ButtonConfiguration& configuration, ui::View hovered) {
    return pressDip(hovered, configuration.isPressed, 0.96);
}

} // namespace

ui::View webHover(const ui::View& view, std::string identity, double radius, std::string fill, bool active) {
    return hovering(view, std::move(identity), active,
                    [radius, fill = std::move(fill)](const ui::View& content, ui::ColorScheme scheme) {
                        // Looked up inside the effect, so the tint follows a change of colour
                        // scheme.
                        const ui::Color tint = colorVariable(fill, scheme, ui::Color{0, 0, 0, 0});
                        return content.overlay(ui::RoundedRectangle(radius, ui::RoundedCornerStyle::circular)
                                                   .fill(ui::ShapeStyle(tint))
                                                   .allowsHitTesting(false));
                    });
}

ui::View webBrightHover(const ui::View& view, std::string identity, bool active) {
    return hovering(view, std::move(identity), active, [](const ui::View& content, ui::ColorScheme scheme) {
        return content.brightness(scheme == ui::ColorScheme::dark ? 0.06 : 0.05);
    });
}

ui::View webLinkHover(const ui::View& view, std::string identity, bool active) {
    return hovering(view, std::move(identity), active,
                    [](const ui::View& content, ui::ColorScheme) { return content.opacity(linkOpacity); });
}

ui::ButtonStyle WebHoverButtonStyle(double radius, std::string fill, bool selected) {
    return [radius, fill = std::move(fill), selected](const ui::ButtonConfiguration& configuration) {
        // The shape must be set before the hover wrapper, so that gaps in the label count as
        // inside for both pointer and clicks.
        const ui::View label = configuration.label.contentShape(ui::Rectangle());
        // The dip is outermost and so acts on label and tint together. The fill is copied, not
        // moved, as the style runs again for each configuration.
        return pressedLabel(configuration, webHover(label, "hover", radius, fill, !selected));
    };
}

ui::ButtonStyle WebLinkButtonStyle() {
    return [](const ui::ButtonConfiguration& configuration) {
        const ui::View label = configuration.label.contentShape(ui::Rectangle());
        return pressedLabel(configuration, webLinkHover(label, "hover", true));
    };
}

} // namespace quorin
