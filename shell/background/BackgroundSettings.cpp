#include "shell/background/BackgroundSettings.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace quorin::background {
namespace {

Seconds atLeastOne(const BackgroundSettings::Lookup& environment, std::string_view name, Seconds fallback) {
    const auto text = environment(name);
    if (!text) return fallback;
    const auto number = switchNumber(*text);
    if (!number) return fallback;
    // Not-a-number compares false, so it ends up at the floor too.
    return Seconds(*number >= 1 ? *number : 1);
}

} // namespace

std::optional<double> switchNumber(std::string_view text) {
    // The C library's reading takes an explicit plus sign; from_chars does not.
    if (text.starts_with('+') && text.size() > 1 && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
    return value;
}

BackgroundSettings BackgroundSettings::from(const Lookup& environment) {
    BackgroundSettings settings;
    auto& plan = settings.plan;
    plan.interval = atLeastOne(environment, intervalSwitch, plan.interval);
    plan.minAwake = atLeastOne(environment, minAwakeSwitch, plan.minAwake);
    plan.maxAwake = atLeastOne(environment, maxAwakeSwitch, plan.maxAwake);
    plan.maxAwakeWaiting = atLeastOne(environment, maxWaitingSwitch, plan.maxAwakeWaiting);
    settings.pollInterval = atLeastOne(environment, pollSwitch, settings.pollInterval);
    if (const auto text = environment(runnerDelaySwitch)) {
        if (const auto number = switchNumber(*text))
            settings.runnerDelay = Seconds(*number >= 0 ? *number : 0);
    }
    return settings;
}

const BackgroundSettings& BackgroundSettings::process() {
    static const BackgroundSettings settings = from([](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    });
    return settings;
}

} // namespace quorin::background
