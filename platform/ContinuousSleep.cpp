/*
 * Sleeps in short timer steps towards a deadline fixed on the continuous clock, checking the token
 * before each step, so a token already cancelled throws even for a zero delay.
 */
#include "platform/ContinuousSleep.hpp"

#include "platform/Awaitables.hpp"

#include <algorithm>

namespace quorin {

namespace {
constexpr std::chrono::nanoseconds longestStep = std::chrono::seconds(1);
}

Task<void> sleepContinuous(RunLoop& loop, const Clock& clock, std::chrono::nanoseconds delay,
                           CancelToken token) {
    const auto deadline = clock.continuousNow() + delay;
    for (;;) {
        token.throwIfCancelled();
        auto remaining = deadline - clock.continuousNow();
        if (remaining <= remaining.zero()) co_return;
        // A delay of 2.5 s takes steps of about 1, 1 and 0.5 s.
        co_await sleepFor(loop, std::min<std::chrono::nanoseconds>(remaining, longestStep), token);
    }
}

Task<void> pauseContinuous(RunLoop& loop, const Clock& clock, std::chrono::nanoseconds delay,
                           CancelToken token) {
    try {
        co_await sleepContinuous(loop, clock, delay, token);
    } catch (const Cancelled&) {
    }
}

} // namespace quorin
