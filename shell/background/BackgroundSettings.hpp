#pragma once
// The schedule's settings from the environment switches, read once per process. A switch counts
// only when its whole text is one number in the C locale's notation ("90", "2.5"); anything else,
// spaces included, leaves the default.
#include "shell/background/BackgroundPlan.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorin::background {

inline constexpr std::string_view intervalSwitch = "QUORIN_BACKGROUND_INTERVAL";
inline constexpr std::string_view minAwakeSwitch = "QUORIN_BACKGROUND_MIN_AWAKE";
inline constexpr std::string_view maxAwakeSwitch = "QUORIN_BACKGROUND_MAX_AWAKE";
inline constexpr std::string_view maxWaitingSwitch = "QUORIN_BACKGROUND_MAX_WAITING";
inline constexpr std::string_view pollSwitch = "QUORIN_BACKGROUND_POLL";
inline constexpr std::string_view runnerDelaySwitch = "QUORIN_RUNNER_DELAY";

struct BackgroundSettings {
    BackgroundPlan plan;
    // How often wanted accounts are polled while the application is active.
    Seconds pollInterval{60};
    // Between a place becoming wanted and its first wake.
    Seconds runnerDelay{3};

    using Lookup = std::function<std::optional<std::string>(std::string_view name)>;
    // Durations below one second become one second; a negative runner delay becomes none.
    static BackgroundSettings from(const Lookup& environment);
    // The process environment, read at the first call and kept.
    static const BackgroundSettings& process();
};

// The whole text as one floating-point number, or nothing.
std::optional<double> switchNumber(std::string_view text);

} // namespace quorin::background
