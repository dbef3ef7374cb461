#pragma once
// Time sources, injected so that code which waits or stamps can be driven by tests.
#include <chrono>
#include <mutex>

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
