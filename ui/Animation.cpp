/*
 * Turns elapsed seconds into the fraction of a change to show, and applies an animation when a
 * tied value changes. The factories capture their curve in an easing over 0 to 1; progress divides
 * the time by the duration, folds it for repeats and calls that easing. A spring comes without a
 * duration, so one is first measured from its motion. AnimationNode keeps the last value seen in a
 * host slot under its identity and compares against it on placement.
 */
#include "ui/Animation.hpp"

#include "ui/HostContext.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorin::ui {

namespace {

// Gives the same animation in whatever environment it is asked.
class FixedAnimationNode final : public AnimationNode {
  public:
    FixedAnimationNode(ViewNodePtr child, std::optional<Animation> fixed, EnvironmentValue value)
        : AnimationNode(std::move(child), std::move(value)), fixed(std::move(fixed)) {}

    std::optional<Animation> animation(const Environment&) const override { return fixed; }

  private:
    std::optional<Animation> fixed;
};

// The CSS timing curve through (x1, y1) and (x2, y2), solved for x by bisection.
double cubicTiming(double x1, double y1, double x2, double y2, double time) {
    // One coordinate of a cubic Bézier curve whose ends are 0 and 1. With a = 0, b = 1 and t = 0.5
    // it gives 0.375 + 0.125 = 0.5.
    const auto at = [](double a, double b, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    };
    // Written as a negation so that a time that is not a number also gives 0.
    if (!(time > 0)) return 0;
    if (time >= 1) return 1;
    double low = 0;
    double high = 1;
    // Halving finds t because x rises with t as long as x1 and x2 lie within 0 to 1. Forty
    // halvings narrow the interval to about 1e-12.
    for (int step = 0; step < 40; ++step) {
        const double middle = (low + high) / 2;
        (at(x1, x2, middle) < time ? low : high) = middle;
    }
    return at(y1, y2, (low + high) / 2);
}

// Where a spring released at 0 towards 1 is after that many seconds.
double springPosition(const SpringParameters& spring, double seconds) {
    // The response is the period of the undamped spring: 0.5 seconds gives about 12.57 radians per
    // second.
    const double omega = 2 * std::numbers::pi / spring.response;
    const double zeta = spring.dampingFraction;
    const double velocity = spring.initialVelocity;
    // Displacement from rest starts at -1 with the given velocity.
    if (zeta < 1) {
        // Below critical damping the spring swings around 1 while the swing decays. The other two
        // formulas are needed because this one divides by zero at a damping of 1 and has no real
        // root above it.
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        const double b = (velocity - zeta * omega) / damped;
        return 1 + std::exp(-zeta * omega * seconds) *
                       (-std::cos(damped * seconds) + b * std::sin(damped * seconds));
    }
    if (zeta == 1) return 1 + std::exp(-omega * seconds) * (-1 + (velocity - omega) * seconds);
    const double root = omega * std::sqrt(zeta * zeta - 1);
    const double fast = -zeta * omega - root;
    const double slow = -zeta * omega + root;
    // Chosen so that a + b = -1, the starting displacement, and a * fast + b * slow equals the
    // initial velocity.
    const double a = (velocity + slow) / (fast - slow);
    const double b = -1 - a;
    return 1 + a * std::exp(fast * seconds) + b * std::exp(slow * seconds);
}

// Scans the whole range instead of stopping at the first position near 1, since a swinging spring
// passes through 1 long before it rests. The result is one step after the last sample more than
// 0.001 away, so the limit also caps springs that are still moving after about 10 seconds.
double settlingTime(const SpringParameters& spring) {
    constexpr double step = 1.0 / 240;
    constexpr double limit = 10;
    double lastMoving = 0;
    for (double time = 0; time < limit; time += step)
        if (std::abs(1 - springPosition(spring, time)) > 0.001) lastMoving = time + step;
    return lastMoving;
}

} // namespace

// An infinite duration becomes zero as well, so the length is finite and never negative.
Animation::Animation(Easing easing, double duration)
    : easing(std::move(easing)), length(std::isfinite(duration) && duration > 0 ? duration : 0) {}

Animation::Animation(Easing easing, double duration, Kind kind) : Animation(std::move(easing), duration) {
    curve = kind;
}

Animation Animation::linear(double duration) {
    return Animation([](double time) { return time; }, duration, Kind::linear);
}

Animation Animation::easeIn(double duration) {
    return Animation([](double time) { return cubicTiming(0.42, 0, 1, 1, time); }, duration, Kind::easeIn);
}

Animation Animation::easeOut(double duration) {
    return Animation([](double time) { return cubicTiming(0, 0, 0.58, 1, time); }, duration, Kind::easeOut);
}

Animation Animation::easeInOut(double duration) {
    return Animation([](double time) { return cubicTiming(0.42, 0, 0.58, 1, time); }, duration,
                     Kind::easeInOut);
}

Animation Animation::timingCurve(double x1, double y1, double x2, double y2, double duration) {
    return Animation([x1, y1, x2, y2](double time) { return cubicTiming(x1, y1, x2, y2, time); }, duration,
                     Kind::custom);
}

Animation Animation::spring(SpringParameters parameters) {
    const bool usable = std::isfinite(parameters.response) && parameters.response > 0 &&
                        std::isfinite(parameters.dampingFraction) && parameters.dampingFraction >= 0 &&
                        std::isfinite(parameters.initialVelocity);
    // An undamped spring never rests: it is given the lightest damping that does.
    if (usable) parameters.dampingFraction = std::max(parameters.dampingFraction, 0.01);
    // Zero for unusable parameters: progress then returns 1 from the start on without calling the
    // easing, which could not compute with them.
    const double duration = usable ? settlingTime(parameters) : 0;
    // The easing receives a fraction of the duration, while the spring formula wants seconds,
    // hence the multiplication.
    Animation animation(
        [parameters, duration](double fraction) { return springPosition(parameters, fraction * duration); },
        duration, Kind::spring);
    animation.springValues = parameters;
    return animation;
}

Animation Animation::interpolatingSpring(double mass, double stiffness, double damping,
                                         double initialVelocity) {
    // A response of 0 is unusable to spring, so these values show the change at once. The negated
    // comparisons also catch values that are not numbers.
    if (!(mass > 0) || !(stiffness > 0) || !(damping >= 0)) return spring(SpringParameters{0, 1, 0});
    // Mass 1, stiffness 100 and damping 10 give a response of 2π / 10, about 0.63 seconds, and a
    // damping fraction of 10 / 20 = 0.5.
    const double response = 2 * std::numbers::pi / std::sqrt(stiffness / mass);
    const double fraction = damping / (2 * std::sqrt(stiffness * mass));
    return spring(SpringParameters{response, fraction, initialVelocity});
}

Animation Animation::repeatForever(bool autoreverses) const {
    Animation copy = *this;
    // A zero-length animation must not repeat, because progress divides by the length in the
    // repeating case.
    copy.repeating = length > 0;
    copy.reversing = autoreverses;
    return copy;
}

double Animation::progress(double seconds) const {
    if (std::isnan(seconds) || seconds < 0) return 0;
    if (repeating && std::isfinite(seconds)) {
        const double cycles = seconds / length;
        const double whole = std::floor(cycles);
        double fraction = cycles - whole;
        // Odd cycles run backwards. With a length of 2, second 2.5 is cycle 1 at 0.25, shown as
        // 0.75.
        if (reversing && static_cast<long long>(whole) % 2 == 1) fraction = 1 - fraction;
        return easing ? easing(fraction) : fraction;
    }
    // Also catches a zero length before the division below. A spring within a thousandth of its
    // goal lands exactly on 1 here.
    if (seconds >= length) return 1;
    return easing ? easing(seconds / length) : seconds / length;
}

void AnimationNode::placeChildren(Placed& self) const {
    const auto& host = self.environment.host;
    if (!host) return ModifierNode::placeChildren(self);
    host->keepState(self.identity);
    // The slot starts out absent, so the first placement records the value and does not count as a
    // change. The comparison has to come before the slot is overwritten.
    const auto seen =
        host->slot<std::optional<EnvironmentValue>>(self.identity, "animated value", std::nullopt);
    const bool changed = *seen && !(**seen == tied);
    *seen = tied;
    if (!changed) return ModifierNode::placeChildren(self);
    // A named object, so that it lives until the function returns and spans the placing of the
    // children; an unnamed one would be gone before they are placed.
    const HostContext::SubtreeAnimation scope(*host, self.identity, animation(self.environment));
    ModifierNode::placeChildren(self);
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
