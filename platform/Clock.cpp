/*
 * Reads the system's three clocks behind the Clock interface; each method asks its clock afresh
 * and keeps no state.
 */
#include "platform/Clock.hpp"

#include <stdexcept>
#include <time.h>

namespace quorin {

ContinuousClock::time_point ContinuousClock::now() noexcept {
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    // Both fields add up in nanoseconds: 5 s and 20 ns give 5000000020.
    return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}

std::chrono::steady_clock::time_point SystemClock::monotonicNow() const {
    return std::chrono::steady_clock::now();
}

ContinuousClock::time_point SystemClock::continuousNow() const {
    return ContinuousClock::now();
}

std::chrono::system_clock::time_point SystemClock::wallNow() const {
    return std::chrono::system_clock::now();
}

} // namespace quorin
