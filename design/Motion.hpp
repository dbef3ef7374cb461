#pragma once
// The house animation curve, and the modifier that animates a value's changes with it unless
// Reduce Motion is on.
#include "ui/Animation.hpp"

#include <concepts>

namespace quorin {

namespace Animation {
// The house curve over that many seconds: a fast start that eases out slowly.
ui::Animation quorin(double duration);
// The platform's ease-out curve (0, 0, 0.58, 1) over that many seconds.
ui::Animation easeOut(double duration);
} // namespace Animation

// Changes of the value animate with the house curve of that duration, or show at once under
// Reduce Motion; the setting is read from the environment each time the view is evaluated.
class ReducibleAnimation final : public ui::AnimationNode {
  public:
    ReducibleAnimation(ui::ViewNodePtr child, double duration, ui::EnvironmentValue value)
        : AnimationNode(std::move(child), std::move(value)), duration(duration) {}

    std::optional<ui::Animation> animation(const ui::Environment& environment) const override;

  private:
    double duration;
};

template <std::equality_comparable T>
ui::View quorinAnimation(const ui::View& view, double duration, T value) {
    return ui::View(std::make_shared<ReducibleAnimation>(view.node(), duration,
                                                         ui::EnvironmentValue::of(std::move(value))));
}

} // namespace quorin
