/*
 * Keeps posted functions in a queue and timers in a map sorted by deadline, and runs them only
 * inside runUntilIdle() or advance(). Both take the Running guard and then call runOne() until
 * nothing is ready; advance() also moves the manual clock from deadline to deadline. The mutex
 * covers the queue and the timers, so other threads may post, set or cancel while the loop runs.
 */
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ManualClock.hpp"

#include <algorithm>
#include <stdexcept>

namespace quorin {

// Marks the loop as running for one scope, and clears the mark even when a callback throws. The
// thread is checked first, so running is touched on the main thread alone and needs no lock. A
// refused nested run never completes its guard, so the outer run's mark stays set.
struct ManualRunLoop::Running {
    explicit Running(ManualRunLoop& loop) : loop(loop) {
        if (!loop.isMainThread()) throw std::logic_error("a manual run loop runs on the thread that made it");
        if (loop.running) throw std::logic_error("the run loop is already running: loops never nest");
        loop.running = true;
    }
    ~Running() { loop.running = false; }
    ManualRunLoop& loop;
};

ManualRunLoop::ManualRunLoop()
    : ownClock(std::make_unique<ManualClock>()), activeClock(ownClock.get()),
      mainThread(std::this_thread::get_id()) {}

ManualRunLoop::ManualRunLoop(ManualClock& clock)
    : activeClock(&clock), mainThread(std::this_thread::get_id()) {}

void ManualRunLoop::post(Callback fn) {
    std::lock_guard lock(mutex);
    posted.push_back(std::move(fn));
}

RunLoop::TimerId ManualRunLoop::postAfter(std::chrono::nanoseconds delay, Callback fn) {
    // A negative delay counts as zero, which makes the timer due at once.
    auto deadline = now() + std::max(delay, delay.zero());
    std::lock_guard lock(mutex);
    TimerId id = ++lastTimer;
    timers.emplace(std::pair(deadline, id), std::move(fn));
    return id;
}

void ManualRunLoop::cancel(TimerId timer) {
    std::lock_guard lock(mutex);
    // The map is sorted by deadline, so an id has to be searched for; one that already fired or
    // was cancelled is not found and nothing happens.
    auto found = std::find_if(timers.begin(), timers.end(),
                              [&](const auto& entry) { return entry.first.second == timer; });
    if (found != timers.end()) timers.erase(found);
}

bool ManualRunLoop::isMainThread() const {
    return std::this_thread::get_id() == mainThread;
}

std::chrono::steady_clock::time_point ManualRunLoop::now() const {
    return activeClock->monotonicNow();
}

std::size_t ManualRunLoop::pendingTimers() const {
    std::lock_guard lock(mutex);
    return timers.size();
}

bool ManualRunLoop::runOne() {
    Callback fn;
    {
        std::lock_guard lock(mutex);
        // Posted functions go before due timers, so a timer waits until the queue is empty.
        if (!posted.empty()) {
            fn = std::move(posted.front());
            posted.pop_front();
        } else if (!timers.empty() && timers.begin()->first.first <= activeClock->monotonicNow()) {
            fn = std::move(timers.begin()->second);
            timers.erase(timers.begin());
        } else {
            return false;
        }
    }
    // Called with the mutex released, since the callback may post, set or cancel timers itself. It
    // has already been removed, so one that throws is not run again.
    fn();
    return true;
}

std::size_t ManualRunLoop::runUntilIdle() {
    Running guard(*this);
    std::size_t count = 0;
    while (runOne())
        ++count;
    return count;
}

void ManualRunLoop::advance(std::chrono::nanoseconds step) {
    if (step < step.zero()) throw std::invalid_argument("time cannot go back");
    Running guard(*this);
    const auto target = now() + step;
    // Work ready at the present time runs before the clock moves, since it may set timers that
    // fall within this step.
    while (runOne()) {
    }
    for (;;) {
        std::chrono::steady_clock::time_point deadline;
        {
            std::lock_guard lock(mutex);
            // With timers at 10 and 25 ms, advancing 20 ms from zero stops at 10, fires the first,
            // finds 25 > 20 and leaves the second pending. Reading the map anew each round also
            // catches timers set by callbacks.
            if (timers.empty() || timers.begin()->first.first > target) break;
            deadline = timers.begin()->first.first;
        }
        // A callback may have moved the clock past this deadline; the timer is then due without a
        // further step.
        if (deadline > now()) activeClock->advance(deadline - now());
        while (runOne()) {
        }
    }
    if (target > now()) activeClock->advance(target - now());
    while (runOne()) {
    }
}

} // namespace quorin
