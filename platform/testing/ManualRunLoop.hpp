#pragma once
// A run loop that runs only when a test tells it to, on a manual clock: timers of any length
// fire as fast as the test advances time.
#include "platform/Clock.hpp"
#include "platform/RunLoop.hpp"
#include "platform/testing/ManualClock.hpp"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace quorin {

class ManualRunLoop final : public RunLoop {
  public:
    // With a clock of its own.
    ManualRunLoop();
    // On a shared clock, so that other code reading it sees the same time. It must outlive the loop.
    explicit ManualRunLoop(ManualClock& clock);
    ManualRunLoop(const ManualRunLoop&) = delete;
    ManualRunLoop& operator=(const ManualRunLoop&) = delete;

    void post(Callback fn) override;
    TimerId postAfter(std::chrono::nanoseconds delay, Callback fn) override;
    void cancel(TimerId timer) override;
    // The thread that created the loop.
    bool isMainThread() const override;
    std::chrono::steady_clock::time_point now() const override;

    // Runs posted functions, then timers already due, until nothing is ready; returns how many
    // ran. A function that throws stops the run and the exception comes out of here; what is
    // still pending stays pending. Called from inside a function it runs, it throws
    // std::logic_error: this loop never nests.
    std::size_t runUntilIdle();
    // Moves time forward, firing due timers in deadline order (ties in the order they were set),
    // each at its own deadline and followed by what it posted. Throws as runUntilIdle does.
    void advance(std::chrono::nanoseconds step);

    ManualClock& clock() { return *activeClock; }
    std::size_t pendingTimers() const;

  private:
    struct Running;
    bool runOne();

    std::unique_ptr<ManualClock> ownClock;
    ManualClock* activeClock;
    std::thread::id mainThread;
    mutable std::mutex mutex;
    std::deque<Callback> posted;
    TimerId lastTimer = 0;
    // Ordered by deadline, then by id, which grows with each timer set.
    std::map<std::pair<std::chrono::steady_clock::time_point, TimerId>, Callback> timers;
    bool running = false;
};

} // namespace quorin
