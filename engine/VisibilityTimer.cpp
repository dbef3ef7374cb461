/*
 * Pauses a store after it has stayed hidden long enough and resumes it when shown. Each hide
 * starts a wait with its own cancel token; showing again cancels that wait, and calls resume only
 * if the pause had happened.
 */
#include "engine/VisibilityTimer.hpp"

#include "platform/ContinuousSleep.hpp"

namespace quorin {

namespace {

Task<void> pauseLater(RunLoop& loop, const Clock& clock, std::weak_ptr<VisibilityTimer> timer,
                      std::function<void(VisibilityTimer&)> done, CancelToken token) {
    co_await pauseContinuous(loop, clock, VisibilityTimer::pauseAfter, token);
    if (token.isCancelled()) co_return;
    if (auto held = timer.lock()) done(*held);
}

} // namespace

VisibilityTimer::VisibilityTimer(RunLoop& loop, const Clock& clock, std::function<void()> pause,
                                 std::function<void()> resume)
    : loop(loop), clock(clock), pause(std::move(pause)), resume(std::move(resume)) {}

VisibilityTimer::~VisibilityTimer() {
    task.cancel();
}

void VisibilityTimer::setVisible(bool flag) {
    if (flag == visible_) return;
    visible_ = flag;
    if (taskRunning) {
        task.cancel();
        taskRunning = false;
    }
    if (flag) {
        if (didPause_) {
            // Cleared before the callback, so code run by resume already sees didPause() as false.
            didPause_ = false;
            resume();
        }
        return;
    }
    // A fresh token for each hide: after hide, show, hide, the first wait still holds its
    // cancelled token and cannot trigger the second pause early.
    task = CancelToken();
    taskRunning = true;
    auto done = [token = task](VisibilityTimer& timer) { timer.hiddenLongEnough(token); };
    // The timer must be owned by a shared_ptr; otherwise weak_from_this() is empty and the pause
    // never comes.
    spawn(loop, pauseLater(loop, clock, weak_from_this(), done, task));
}

void VisibilityTimer::hiddenLongEnough(const CancelToken& token) {
    if (token.isCancelled() || visible_) return;
    taskRunning = false;
    didPause_ = true;
    pause();
}

} // namespace quorin
