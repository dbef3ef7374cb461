/*
 * Three time points behind one mutex stand in for the system clocks: reads copy one out, and
 * advance(), sleep() and setWall() differ only in which of them they move.
 */
#include "platform/testing/ManualClock.hpp"

#include <stdexcept>

namespace quorin {

ManualClock::ManualClock()
    : ManualClock(std::chrono::system_clock::time_point(std::chrono::seconds(1704067200))) {}

ManualClock::ManualClock(std::chrono::system_clock::time_point wallStart) : wall(wallStart) {}

std::chrono::steady_clock::time_point ManualClock::monotonicNow() const {
    std::lock_guard lock(mutex);
    return monotonic;
}

ContinuousClock::time_point ManualClock::continuousNow() const {
    std::lock_guard lock(mutex);
    return continuous;
}

std::chrono::system_clock::time_point ManualClock::wallNow() const {
    std::lock_guard lock(mutex);
    return wall;
}

void ManualClock::advance(std::chrono::nanoseconds step) {
    // Thrown before anything changes, so a refused step leaves the clocks as they were; zero is
    // accepted.
    if (step < step.zero()) throw std::invalid_argument("a clock cannot go back");
    std::lock_guard lock(mutex);
    monotonic += step;
    continuous += step;
    // The wall clock may tick in coarser units than nanoseconds, and the cast cuts towards zero:
    // with microsecond ticks, a step of 1500 ns adds 1 µs here and 1500 ns to the others.
    wall += std::chrono::duration_cast<std::chrono::system_clock::duration>(step);
}

void ManualClock::sleep(std::chrono::nanoseconds step) {
    if (step < step.zero()) throw std::invalid_argument("a clock cannot go back");
    std::lock_guard lock(mutex);
    continuous += step;
    wall += std::chrono::duration_cast<std::chrono::system_clock::duration>(step);
}

void ManualClock::setWall(std::chrono::system_clock::time_point to) {
    std::lock_guard lock(mutex);
    wall = to;
}

} // namespace quorin
