#pragma once
// A pause that counts on the continuous clock (CLOCK_BOOTTIME), so time the machine spends
// asleep counts too. The run loop's timers stop during sleep, so the pause wakes at least once
// a second to look at the clock. Cancelling the token ends it with Cancelled.
#include "platform/CancelToken.hpp"
#include "platform/Clock.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"

#include <chrono>

namespace quorin {

Task<void> sleepContinuous(RunLoop& loop, const Clock& clock, std::chrono::nanoseconds delay,
                           CancelToken token);

// Sleeps as above; a cancelled pause ends early and quietly, and the caller looks at its token.
Task<void> pauseContinuous(RunLoop& loop, const Clock& clock, std::chrono::nanoseconds delay,
                           CancelToken token);

} // namespace quorin
