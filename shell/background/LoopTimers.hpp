#pragma once
// Timers on the main run loop that belong to one owner: destroying the owner's timers cancels
// them, so no callback outlives what it calls into. Main thread only.
#include "platform/RunLoop.hpp"
#include "shell/background/BackgroundPlan.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <set>

namespace quorin::background {

// A delay as the run loop takes it: never negative, and never so long that it overflows.
std::chrono::nanoseconds loopDelay(Seconds delay);

// One-shot calls after a delay, each cancellable.
class DelayedCalls {
  public:
    explicit DelayedCalls(RunLoop& loop) : loop(loop) {}
    ~DelayedCalls();
    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    RunLoop::TimerId after(Seconds delay, std::function<void()> fn);
    // A call that already ran, or was cancelled, is ignored.
    void cancel(RunLoop::TimerId id);

  private:
    RunLoop& loop;
    std::shared_ptr<std::set<RunLoop::TimerId>> pending = std::make_shared<std::set<RunLoop::TimerId>>();
};

// Fires every interval until it is destroyed, also when the firing itself destroys it.
class RepeatingTimer {
  public:
    RepeatingTimer(RunLoop& loop, Seconds interval, std::function<void()> fire);
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

    Seconds interval() const { return every; }

  private:
    struct State;
    static void arm(const std::shared_ptr<State>& state);

    Seconds every;
    std::shared_ptr<State> state;
};

} // namespace quorin::background
