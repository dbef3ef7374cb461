#pragma once
// The desktop's standard on/off switch, drawn: a capsule track in the tint while on and a
// neutral grey while off, with a round white knob that slides from end to end. A click or
// Space flips the binding; a disabled one is dimmed and ignores both.
#include "ui/DynamicColor.hpp"
#include "ui/Stateful.hpp"
#include "ui/View.hpp"

#include <string>

namespace quorin::ui {

namespace PlatformSwitchMetrics {
inline constexpr double width = 38;
inline constexpr double height = 22;
inline constexpr double knobInset = 1;
inline constexpr double slideSeconds = 0.2;
inline constexpr double disabledOpacity = 0.5;
} // namespace PlatformSwitchMetrics

// `identity` names the pressed state; screen readers hear a toggle with the value "On" or
// "Off" and the label given.
View PlatformSwitch(std::string identity, Binding<bool> isOn, DynamicColor tint, std::string label = {});

} // namespace quorin::ui
