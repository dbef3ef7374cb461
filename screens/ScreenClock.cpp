/*
 * Gives the fixed time if set, else system time cut to Instant's precision.
 */
#include "screens/ScreenClock.hpp"

#include <chrono>

namespace quorin::ScreenClock {

Instant now() {
    if (fixed) return *fixed;
    return std::chrono::time_point_cast<Instant::duration>(std::chrono::system_clock::now());
}

} // namespace quorin::ScreenClock
