#pragma once
// The web look's standard durations and spring presets. Every animation built here asks the
// desktop for Reduce Motion at the moment it is built, so a change of the setting applies
// from the next animation on.
#include "ui/Animation.hpp"
#include "ui/ColorScheme.hpp"

#include <functional>
#include <optional>

namespace quorin {

namespace WebMotion {
inline constexpr double sheetIn = 0.18;
inline constexpr double popIn = 0.12;
inline constexpr double fadeOut = 0.12;
inline constexpr double disclosure = 0.2;
inline constexpr double viewSwitch = 0.15;

bool reduced();
// Linear over 0.12 s when reduced, else ease-in-out over the duration.
ui::Animation change(double duration);
// Runs the action inside a transaction with change(duration).
void animate(double duration, const std::function<void()>& action);
// Absent when reduced, so that a loop built from it stops.
std::optional<ui::Animation> loop(const ui::Animation& animation);
} // namespace WebMotion

namespace QuorinSpring {
ui::Animation press();
ui::Animation pressIn();
ui::Animation press(bool pressed);
ui::Animation glassRelease();
ui::Animation slide();
ui::Animation menu();
ui::Animation pop();
ui::Animation bar();
// Absent when reduced: the change applies without animation.
std::optional<ui::Animation> reorder();
std::optional<ui::Animation> appear();
// Finishes a drag at the speed the finger had: the initial velocity is velocity ÷ distance
// (0 for distances of half a point or less), clamped to ±20.
ui::Animation settle(double velocity, double distance);
// Where a flung value comes to rest; `rate` is the fraction of the velocity kept per
// millisecond. A rate outside 0-1 (exclusive) or a value that is not finite leaves it where it is.
double projected(double value, double velocity, double decelerationRate);
} // namespace QuorinSpring

// The brightness offset of a pressed control: lighter in the dark scheme, darker otherwise.
double macPressBrightness(ui::ColorScheme scheme);

} // namespace quorin
