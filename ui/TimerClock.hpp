#pragma once
// The time views read and the timers they set, injected so tests drive them by hand: hover
// delays, animation frames and deferred reports all go through one clock.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace quorin::ui {

class TimerClock {
  public:
    using TimerId = std::uint64_t;

    virtual ~TimerClock() = default;
    // Seconds on a clock that never goes back.
    virtual double now() const = 0;
    // Calls `fire` once, no earlier than `delay` seconds from now; never from inside this call.
    virtual TimerId schedule(double delay, std::function<void()> fire) = 0;
    // Does nothing for a timer that fired or was cancelled.
    virtual void cancel(TimerId timer) = 0;
};

// Time stands still until a test moves it; due timers fire in order of their due time, then of
// scheduling.
class ManualTimerClock final : public TimerClock {
  public:
    double now() const override { return current; }
    TimerId schedule(double delay, std::function<void()> fire) override;
    void cancel(TimerId timer) override { pending.erase(timer); }

    // Moves time forward by that many seconds, firing each timer at its due time, including
    // timers that firing ones set within the span.
    void advance(double seconds);
    std::size_t pendingTimers() const { return pending.size(); }

  private:
    struct Entry {
        double due = 0;
        std::function<void()> fire;
    };

    double current = 0;
    TimerId next = 1;
    std::map<TimerId, Entry> pending;
};

// The GLib main loop's monotonic time and timeouts.
class MainLoopClock final : public TimerClock {
  public:
    MainLoopClock();
    MainLoopClock(const MainLoopClock&) = delete;
    MainLoopClock& operator=(const MainLoopClock&) = delete;
    ~MainLoopClock() override;

    double now() const override;
    TimerId schedule(double delay, std::function<void()> fire) override;
    void cancel(TimerId timer) override;

  private:
    struct Pending;
    std::map<TimerId, std::unique_ptr<Pending>> pending;
    TimerId next = 1;
};

// A timer that is cancelled when this handle goes away or is reset.
class Timer {
  public:
    Timer() = default;
    Timer(TimerClock& clock, double delay, std::function<void()> fire);
    Timer(Timer&& other) noexcept { *this = std::move(other); }
    Timer& operator=(Timer&& other) noexcept;
    ~Timer() { reset(); }

    bool isActive() const { return clock != nullptr && *live; }
    void reset();

  private:
    TimerClock* clock = nullptr;
    TimerClock::TimerId id = 0;
    std::shared_ptr<bool> live;
};

} // namespace quorin::ui
