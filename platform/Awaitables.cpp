/*
 * Suspends a coroutine on a run loop timer, with the timer and the token's cancel callback racing
 * to settle one shared state.
 */
#include "platform/Awaitables.hpp"

namespace quorin {

SleepAwaiter::SleepAwaiter(RunLoop& loop, std::chrono::nanoseconds delay, CancelToken token)
    : detail::ResumptionAwaiter<void>(loop, std::move(token)), loop(&loop), delay(delay) {}

SleepAwaiter::~SleepAwaiter() {
    if (timer != 0) loop->cancel(timer);
}

void SleepAwaiter::await_suspend(std::coroutine_handle<> awaiting) {
    state->suspended(awaiting);
    timer = loop->postAfter(delay, [state = state] { state->succeed({}); });
    registration = token.onCancel([state = state, loop = loop, timer = timer] {
        // False means the timer settled the wait first, so none is left to cancel.
        if (state->fail(std::make_exception_ptr(Cancelled()))) loop->cancel(timer);
    });
}

} // namespace quorin
