/*
 * Wraps content so that a new key swaps it with an opacity transition.
 */
#include "screens/PlaceCrossfade.hpp"

#include "ui/EnvironmentReader.hpp"
#include "ui/Transition.hpp"

namespace quorin {

ui::Animation placeCrossfadeAnimation() {
    return ui::Animation::timingCurve(0.2, 0.7, 0.2, 1.0, 0.28);
}

ui::View placeCrossfade(const ui::View& content, std::string key) {
    return ui::EnvironmentReader([content, key = std::move(key)](const ui::Environment& environment) {
        const std::optional<ui::Animation> fade =
            environment.reduceMotion ? std::nullopt : std::optional(placeCrossfadeAnimation());
        // The key serves twice: as identity, so new content replaces the old, and as the value
        // whose change starts the animation.
        return ui::animation(ui::transition(content, ui::Transition::opacity()).id(key), fade, key);
    });
}

} // namespace quorin
