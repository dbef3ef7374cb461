#pragma once
// How a change of a view animates: a duration and an easing. Views record which value's
// changes they animate and with what; the animator that plays them reads the record.
#include "ui/Environment.hpp"
#include "ui/EnvironmentValue.hpp"
#include "ui/ModifierNode.hpp"
#include "ui/View.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace quorin::ui {

// A damped spring moving a value from 0 to 1; the initial velocity is in fractions of the
// distance per second.
struct SpringParameters {
    double response = 0.55;
    double dampingFraction = 0.825;
    double initialVelocity = 0;

    bool operator==(const SpringParameters&) const = default;
};

class Animation {
  public:
    // From the fraction of the duration gone (0-1) to the fraction of the change shown.
    using Easing = std::function<double(double)>;
    enum class Kind { custom, linear, easeIn, easeOut, easeInOut, spring };

    // A duration below zero or not a number counts as zero: the change shows at once.
    Animation(Easing easing, double duration);

    static Animation linear(double duration);
    static Animation easeIn(double duration);
    static Animation easeOut(double duration);
    static Animation easeInOut(double duration);
    // The CSS cubic-bezier timing curve through the two control points.
    static Animation timingCurve(double x1, double y1, double x2, double y2, double duration);
    // Runs until the spring rests within a thousandth of the distance. A response not above
    // zero, or a value that is not finite, shows the change at once.
    static Animation spring(SpringParameters parameters);
    static Animation spring(double response, double dampingFraction) {
        return spring(SpringParameters{response, dampingFraction, 0});
    }
    // The spring of that mass, stiffness and damping, as response and damping fraction.
    static Animation interpolatingSpring(double mass, double stiffness, double damping,
                                         double initialVelocity);

    // Plays again and again, backwards every other time when it autoreverses; never finishes.
    Animation repeatForever(bool autoreverses = true) const;

    Kind kind() const { return curve; }
    const std::optional<SpringParameters>& springParameters() const { return springValues; }
    bool repeats() const { return repeating; }
    bool autoreverses() const { return reversing; }
    double duration() const { return length; }
    // The fraction of the change shown at that many seconds after the start: 0 before the
    // start, 1 from the end on (at once for a zero-length animation). A spring may overshoot.
    double progress(double seconds) const;
    bool isFinished(double seconds) const { return !repeating && !(seconds < length); }

  private:
    Animation(Easing easing, double duration, Kind kind);

    Easing easing;
    double length;
    Kind curve = Kind::custom;
    std::optional<SpringParameters> springValues;
    bool repeating = false;
    bool reversing = false;
};

// A view that ties an animation to changes of one value: in the update that sees the value
// change, what it places (arrivals and departures, shared matched frames) moves with that animation,
// or at once when it gives none, whatever the update's own transaction. Values that stateful
// bodies animate as they are built follow the transaction.
class AnimationNode : public ModifierNode {
  public:
    AnimationNode(ViewNodePtr child, EnvironmentValue value)
        : ModifierNode(std::move(child)), tied(std::move(value)) {}

    void placeChildren(Placed& self) const override;
    const EnvironmentValue& value() const { return tied; }
    // The animation for a change of the value in that environment; absent: apply at once.
    virtual std::optional<Animation> animation(const Environment& environment) const = 0;
    // Absent when the value did not change (other changes are not this view's to animate),
    // or when the change is to show at once.
    std::optional<Animation> animationForChange(const EnvironmentValue& previous,
                                                const Environment& environment) const;

  private:
    EnvironmentValue tied;
};

// The view with changes of the value animated as given (absent: not animated).
template <std::equality_comparable T>
View animation(const View& view, std::optional<Animation> animation, T value);

// The record a placed view carries, or nullptr when it ties no animation.
const AnimationNode* animationOf(const Placed& placed);

namespace detail {
View fixedAnimation(const View& view, std::optional<Animation> animation, EnvironmentValue value);
} // namespace detail

template <std::equality_comparable T>
View animation(const View& view, std::optional<Animation> animation, T value) {
    return detail::fixedAnimation(view, std::move(animation), EnvironmentValue::of(std::move(value)));
}

} // namespace quorin::ui
