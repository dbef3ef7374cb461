/*
 * Wraps two Bézier curves as animations of a given duration, and withholds the house one when the
 * environment asks for reduced motion.
 */
#include "design/Motion.hpp"

#include "design/CubicBezier.hpp"

namespace quorin {

ui::Animation Animation::quorin(double duration) {
    constexpr CubicBezier curve{0.2, 0.7, 0.2, 1.0};
    return ui::Animation([curve](double time) { return curve.value(time); }, duration);
}

ui::Animation Animation::easeOut(double duration) {
    constexpr CubicBezier curve{0, 0, 0.58, 1};
    return ui::Animation([curve](double time) { return curve.value(time); }, duration);
}

std::optional<ui::Animation> ReducibleAnimation::animation(const ui::Environment& environment) const {
    // An empty result means the change is shown without animation.
    if (environment.reduceMotion) return std::nullopt;
    return Animation::quorin(duration);
}

} // namespace quorin
