#include "ui/Animation.hpp"

#include <algorithm>
#include <cmath>

namespace quorin::ui {

namespace {

class FixedAnimationNode final : public AnimationNode {
  public:
    FixedAnimationNode(ViewNodePtr child, std::optional<Animation> fixed, EnvironmentValue value)
        : AnimationNode(std::move(child), std::move(value)), fixed(std::move(fixed)) {}

    std::optional<Animation> animation(const Environment&) const override { return fixed; }

  private:
    std::optional<Animation> fixed;
};

} // namespace

Animation::Animation(Easing easing, double duration)
    : easing(std::move(easing)), length(std::isfinite(duration) && duration > 0 ? duration : 0) {}

Animation Animation::linear(double duration) {
    return Animation([](double time) { return time; }, duration);
}

double Animation::progress(double seconds) const {
    if (std::isnan(seconds) || seconds < 0) return 0;
    if (seconds >= length) return 1;
    return easing ? easing(seconds / length) : seconds / length;
}

std::optional<Animation> AnimationNode::animationForChange(const EnvironmentValue& previous,
                                                           const Environment& environment) const {
    if (previous == tied) return std::nullopt;
    return animation(environment);
}

const AnimationNode* animationOf(const Placed& placed) {
    return dynamic_cast<const AnimationNode*>(placed.view.get());
}

namespace detail {

View fixedAnimation(const View& view, std::optional<Animation> animation, EnvironmentValue value) {
    return View(std::make_shared<FixedAnimationNode>(view.node(), std::move(animation), std::move(value)));
}

} // namespace detail

} // namespace quorin::ui
