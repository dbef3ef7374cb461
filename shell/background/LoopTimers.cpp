#include "shell/background/LoopTimers.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorin::background {
namespace {

// Longer than any schedule here asks for.
constexpr Seconds longestDelay{10.0 * 365 * 24 * 3600};

} // namespace

std::chrono::nanoseconds loopDelay(Seconds delay) {
    // Not-a-number compares false both ways, so it waits no time at all.
    const double seconds =
        std::isnan(delay.count()) ? 0 : std::clamp(delay, Seconds(0), longestDelay).count();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Seconds(seconds));
}

DelayedCalls::~DelayedCalls() {
    for (auto id : *pending)
        loop.cancel(id);
    pending->clear();
}

RunLoop::TimerId DelayedCalls::after(Seconds delay, std::function<void()> fn) {
    auto slot = std::make_shared<RunLoop::TimerId>(0);
    const auto id =
        loop.postAfter(loopDelay(delay), [calls = std::weak_ptr(pending), slot, fn = std::move(fn)] {
            const auto live = calls.lock();
            if (!live || live->erase(*slot) == 0) return;
            fn();
        });
    // The loop never fires a timer before postAfter returns, so the slot is filled in time.
    *slot = id;
    pending->insert(id);
    return id;
}

void DelayedCalls::cancel(RunLoop::TimerId id) {
    if (pending->erase(id) > 0) loop.cancel(id);
}

struct RepeatingTimer::State {
    RunLoop& loop;
    std::chrono::nanoseconds every;
    std::function<void()> fire;
    RunLoop::TimerId next = 0;
    bool stopped = false;
};

RepeatingTimer::RepeatingTimer(RunLoop& loop, Seconds interval, std::function<void()> fire)
    : every(interval), state(std::make_shared<State>(State{loop, loopDelay(interval), std::move(fire)})) {
    arm(state);
}

RepeatingTimer::~RepeatingTimer() {
    state->stopped = true;
    state->loop.cancel(state->next);
}

void RepeatingTimer::arm(const std::shared_ptr<State>& state) {
    state->next = state->loop.postAfter(state->every, [weak = std::weak_ptr(state)] {
        const auto live = weak.lock();
        if (!live || live->stopped) return;
        arm(live);
        // The lock keeps the state, and its function, alive when the firing destroys the timer.
        live->fire();
    });
}

} // namespace quorin::background
