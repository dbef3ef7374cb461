#pragma once
// A clock for tests.
#include "platform/Clock.hpp"

#include <chrono>
#include <mutex>

namespace quorin {

// Moves only when told. Safe to read from any thread.
class ManualClock final : public Clock {
  public:
    // Starts at 2024-01-01T00:00:00Z on the wall and at zero on the other two.
    ManualClock();
    explicit ManualClock(std::chrono::system_clock::time_point wallStart);

    std::chrono::steady_clock::time_point monotonicNow() const override;
    ContinuousClock::time_point continuousNow() const override;
    std::chrono::system_clock::time_point wallNow() const override;

    // Time passing while awake: all three clocks move. A negative step throws std::invalid_argument.
    void advance(std::chrono::nanoseconds step);
    // Time passing while the machine sleeps: the monotonic clock stays put.
    void sleep(std::chrono::nanoseconds step);
    // The wall clock jumps, as when the user or the network sets it; the others stay put.
    void setWall(std::chrono::system_clock::time_point wall);

  private:
    mutable std::mutex mutex;
    std::chrono::steady_clock::time_point monotonic;
    ContinuousClock::time_point continuous;
    std::chrono::system_clock::time_point wall;
};

} // namespace quorin
