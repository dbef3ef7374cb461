/*
 * Checks waits that are measured on the continuous clock while the loop's timers, which stand
 * still during machine sleep, do the waking. Tests move the loop with advance and add sleep time
 * with clock().sleep, then look at the outcome and at the number of timers left behind.
 */
#include "platform/ContinuousSleep.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "tests/platform/TaskTesting.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;

namespace {

struct ContinuousSleepTest : ::testing::Test {
    ManualRunLoop loop;
    CancelToken token;

    // Tells a cancelled wait from one that ended normally or with some other error. The null check
    // comes first because rethrow_exception needs an exception to throw.
    bool cancelled(const Outcome<void>& outcome) {
        if (!outcome.error) return false;
        try {
            std::rethrow_exception(outcome.error);
        } catch (const Cancelled&) {
            return true;
        } catch (...) {
        }
        return false;
    }
};

} // namespace

TEST_F(ContinuousSleepTest, AnAwakeSleepEndsAtItsDeadline) {
    const std::chrono::nanoseconds delays[] = {1ns, 300ms, 1s, 2500ms, 60s};
    for (auto delay : delays) {
        SCOPED_TRACE(delay.count());
        Outcome<void> outcome;
        spawn(loop, capture(sleepContinuous(loop, loop.clock(), delay, token), outcome));
        // One nanosecond early must not be enough. For the 1ns delay this advances by zero.
        loop.advance(delay - 1ns);
        EXPECT_FALSE(outcome.done);
        loop.advance(1ns);
        EXPECT_TRUE(outcome.done);
        EXPECT_FALSE(outcome.error);
        EXPECT_EQ(loop.pendingTimers(), 0u);
    }
}

TEST_F(ContinuousSleepTest, ADelayAlreadyPastEndsWithoutATimer) {
    // Zero and negative delays end in a plain run of the loop, with no time passing.
    const std::chrono::nanoseconds delays[] = {0ns, -5s};
    for (auto delay : delays) {
        Outcome<void> outcome;
        spawn(loop, capture(sleepContinuous(loop, loop.clock(), delay, token), outcome));
        loop.runUntilIdle();
        EXPECT_TRUE(outcome.done);
        EXPECT_FALSE(outcome.error);
        EXPECT_EQ(loop.pendingTimers(), 0u);
    }
}

// The loop's timers stand still while the machine sleeps; the pause still counts that time and
// ends at the first look at the clock after waking.
TEST_F(ContinuousSleepTest, TimeAsleepCounts) {
    // 10 s awake and 589 s asleep make 599 s, and the next 500ms make 599.5 s, still short of 600.
    // The last 500ms reach it, although the loop itself has moved by only 11 s.
    Outcome<void> outcome;
    spawn(loop, capture(sleepContinuous(loop, loop.clock(), 600s, token), outcome));
    loop.advance(10s);
    loop.clock().sleep(589s);
    loop.advance(500ms);
    EXPECT_FALSE(outcome.done);
    loop.advance(500ms);
    EXPECT_TRUE(outcome.done);
    EXPECT_FALSE(outcome.error);

    // The sleep of 2 h overshoots the 60 s by far. The wait still has to end by the time the loop
    // has moved 1 s in all.
    Outcome<void> longAsleep;
    spawn(loop, capture(sleepContinuous(loop, loop.clock(), 60s, token), longAsleep));
    loop.advance(200ms);
    loop.clock().sleep(2h);
    loop.advance(800ms);
    EXPECT_TRUE(longAsleep.done);
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(ContinuousSleepTest, CancellingEndsTheSleepWithCancelledAndThePauseQuietly) {
    struct Case {
        const char* name;
        // Both functions have the same signature, so one table runs them through the same steps.
        // throws is whether the task should end with Cancelled or just return.
        Task<void> (*wait)(RunLoop&, const Clock&, std::chrono::nanoseconds, CancelToken);
        bool throws;
    };
    const Case cases[] = {{"sleep", sleepContinuous, true}, {"pause", pauseContinuous, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        for (bool before : {true, false}) {
            SCOPED_TRACE(before);
            CancelToken waitToken;
            if (before) waitToken.cancel();
            Outcome<void> outcome;
            spawn(loop, capture(test.wait(loop, loop.clock(), 30s, waitToken), outcome));
            loop.advance(2s);
            // Cancels 2 s into the 30 s wait. Where the token was cancelled beforehand, this
            // second call changes nothing.
            waitToken.cancel();
            loop.runUntilIdle();
            EXPECT_TRUE(outcome.done);
            EXPECT_EQ(cancelled(outcome), test.throws);
            EXPECT_EQ(loop.pendingTimers(), 0u);
        }
    }
}
