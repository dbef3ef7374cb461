/*
 * Maps each kind of interface motion to an animation, choosing between a spring and a plain
 * replacement by the Reduce Motion setting. The presets pass their spring numbers to one of two
 * helpers: springOr swaps in a short timed curve, springOrNone gives no animation at all. Nothing
 * is cached, so callers should build the animation at each change rather than keep one.
 */
#include "design/WebMotion.hpp"

#include "ui/MotionPreference.hpp"
#include "ui/Transaction.hpp"

#include <algorithm>
#include <cmath>

namespace quorin {

namespace {

// The spring, or the replacement when Reduce Motion is on now.
ui::Animation springOr(double response, double damping, ui::Animation (*replacement)(double),
                       double duration) {
    if (WebMotion::reduced()) return replacement(duration);
    return ui::Animation::spring(response, damping);
}

std::optional<ui::Animation> springOrNone(double response, double damping) {
    if (WebMotion::reduced()) return std::nullopt;
    return ui::Animation::spring(response, damping);
}

} // namespace

bool WebMotion::reduced() {
    return ui::reduceMotionNow();
}

ui::Animation WebMotion::change(double duration) {
    return reduced() ? ui::Animation::linear(0.12) : ui::Animation::easeInOut(duration);
}

void WebMotion::animate(double duration, const std::function<void()>& action) {
    ui::withAnimation(change(duration), action);
}

std::optional<ui::Animation> WebMotion::loop(const ui::Animation& animation) {
    if (reduced()) return std::nullopt;
    return animation;
}

ui::Animation QuorinSpring::press() {
    return springOr(0.24, 0.52, ui::Animation::linear, 0.08);
}

ui::Animation QuorinSpring::pressIn() {
    return springOr(0.14, 1.0, ui::Animation::linear, 0.08);
}

// Pressing in is quicker and does not overshoot, with response 0.14 at damping 1; the release
// takes 0.24 at 0.52 and bounces.
ui::Animation QuorinSpring::press(bool pressed) {
    return pressed ? pressIn() : press();
}

ui::Animation QuorinSpring::glassRelease() {
    return springOr(0.38, 0.7, ui::Animation::linear, 0.08);
}

ui::Animation QuorinSpring::slide() {
    return springOr(0.38, 0.7, ui::Animation::easeInOut, 0.15);
}

ui::Animation QuorinSpring::menu() {
    return springOr(0.32, 0.82, ui::Animation::linear, 0.15);
}

ui::Animation QuorinSpring::pop() {
    return springOr(0.42, 0.66, ui::Animation::easeOut, 0.15);
}

ui::Animation QuorinSpring::bar() {
    return springOr(0.35, 0.9, ui::Animation::easeOut, 0.15);
}

std::optional<ui::Animation> QuorinSpring::reorder() {
    return springOrNone(0.3, 0.82);
}

std::optional<ui::Animation> QuorinSpring::appear() {
    return springOrNone(0.3, 0.72);
}

ui::Animation QuorinSpring::settle(double velocity, double distance) {
    if (WebMotion::reduced()) return ui::Animation::easeOut(0.15);
    // The spring wants the speed relative to the distance: 600 over 100 gives 6, while 300 over 10
    // gives 30, cut to 20. A NaN distance fails this comparison and an infinite velocity fails the
    // finite test below, so both start from 0.
    double initial = std::abs(distance) > 0.5 ? velocity / distance : 0;
    initial = std::isfinite(initial) ? std::clamp(initial, -20.0, 20.0) : 0;
    return ui::Animation::interpolatingSpring(1, 385.5314219175531, 34.55751918948773, initial);
}

double QuorinSpring::projected(double value, double velocity, double decelerationRate) {
    // The range test is negated as a whole so that a NaN rate is refused too; a rate of 1 would
    // divide by zero below.
    if (!(decelerationRate > 0 && decelerationRate < 1) || !std::isfinite(velocity)) return value;
    // The velocity is per second and the rate per millisecond, hence the 1000. With value 100,
    // velocity 1000 and rate 0.998 this adds 1 × 0.998 / 0.002 = 499 and gives 599.
    return value + (velocity / 1000) * decelerationRate / (1 - decelerationRate);
}

double macPressBrightness(ui::ColorScheme scheme) {
    return scheme == ui::ColorScheme::dark ? 0.06 : -0.05;
}

} // namespace quorin
