#pragma once
// Time sources, injected so that code which waits or stamps can be driven by tests.
#include <chrono>

namespace quorin {

// CLOCK_BOOTTIME: like the monotonic clock, but it keeps counting while the machine sleeps.
struct ContinuousClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ContinuousClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept;
};

class Clock {
  public:
    virtual ~Clock() = default;
    // Never goes back; stops while the machine sleeps.
    virtual std::chrono::steady_clock::time_point monotonicNow() const = 0;
    // Never goes back; counts through sleep.
    virtual ContinuousClock::time_point continuousNow() const = 0;
    // Calendar time; the user or the network may move it either way.
    virtual std::chrono::system_clock::time_point wallNow() const = 0;
};

class SystemClock final : public Clock {
  public:
    std::chrono::steady_clock::time_point monotonicNow() const override;
    ContinuousClock::time_point continuousNow() const override;
    std::chrono::system_clock::time_point wallNow() const override;
};

} // namespace quorin
