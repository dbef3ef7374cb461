/*
 * Checks a run loop whose time moves only when a test moves it. Posted functions and timers append
 * to a shared list, and the tests compare its order after runUntilIdle, which runs what is due
 * now, or advance, which also moves the clock from deadline to deadline. Further tests cover
 * cancelling, exceptions, nested runs and posting from another thread. The last one shares a clock
 * with the loop and moves it from outside.
 */
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ManualClock.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace quorin;
using namespace std::chrono_literals;

namespace {
// Each test gets a new loop whose clock starts at the epoch, so elapsed() is simply the time the
// test has advanced. The list is filled by functions that the loop runs.
struct ManualRunLoopTest : ::testing::Test {
    ManualRunLoop loop;
    std::vector<std::string> order;
    std::chrono::nanoseconds elapsed() const { return loop.now().time_since_epoch(); }
};
} // namespace

TEST_F(ManualRunLoopTest, PostedWorkWaitsForTheLoopAndRunsInOrder) {
    loop.post([&] {
        order.push_back("a");
        // Posted while "a" runs, so it queues behind "b", yet the same runUntilIdle still picks it
        // up: that is why the count is 3.
        loop.post([&] { order.push_back("c"); });
    });
    loop.post([&] { order.push_back("b"); });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(loop.runUntilIdle(), 3u);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(loop.runUntilIdle(), 0u);
}

TEST_F(ManualRunLoopTest, TimersFireAtTheirDeadlinesInOrderWithTiesInPostingOrder) {
    struct Timer {
        const char* name;
        std::chrono::nanoseconds delay;
    };
    // Deliberately out of order, with two timers at 10s to show that ties keep their posting
    // order. The zero delay is due before any time passes.
    const Timer timers[] = {{"60s", 60s}, {"50ms", 50ms},      {"600s", 600s}, {"10s-first", 10s},
                            {"5s", 5s},   {"10s-second", 10s}, {"0", 0ns}};
    std::vector<std::chrono::nanoseconds> firedAt;
    // The name is captured by value because the loop variable is gone by the time the timer fires.
    for (const auto& timer : timers)
        loop.postAfter(timer.delay, [&, name = timer.name] {
            order.push_back(name);
            firedAt.push_back(elapsed());
        });
    loop.advance(600s);
    EXPECT_EQ(order, (std::vector<std::string>{"0", "50ms", "5s", "10s-first", "10s-second", "60s", "600s"}));
    // Inside a timer the clock reads that timer's own deadline, not the 600s that advance is
    // heading for.
    EXPECT_EQ(firedAt, (std::vector<std::chrono::nanoseconds>{0ns, 50ms, 5s, 10s, 10s, 60s, 600s}));
    EXPECT_EQ(elapsed(), 600s);
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(ManualRunLoopTest, AdvanceStopsAtTheTargetAndFiresTimersDueExactlyThen) {
    loop.postAfter(5s, [&] { order.push_back("5s"); });
    loop.postAfter(5s + 1ns, [&] { order.push_back("later"); });
    // The clock stops at 4.999999999s, 1ns short of the first timer. The next 1ns reaches 5s
    // exactly and fires it, while the timer at 5s + 1ns has to wait for one more step.
    loop.advance(5s - 1ns);
    EXPECT_TRUE(order.empty());
    loop.advance(1ns);
    EXPECT_EQ(order, (std::vector<std::string>{"5s"}));
    EXPECT_EQ(elapsed(), 5s);
    loop.advance(1ns);
    EXPECT_EQ(order, (std::vector<std::string>{"5s", "later"}));
}

TEST_F(ManualRunLoopTest, WorkPostedByATimerRunsBeforeTheNextTimer) {
    // When this fires at 1s, the posted function runs before the clock moves on, hence 1000ms. The
    // new timer counts from the firing time, 1s + 500ms = 1500ms, and so comes ahead of the one at
    // 2s, all within a single advance.
    loop.postAfter(1s, [&] {
        order.push_back("timer 1s");
        loop.post([&] { order.push_back("posted at " + std::to_string(elapsed() / 1ms) + "ms"); });
        loop.postAfter(500ms,
                       [&] { order.push_back("set by timer at " + std::to_string(elapsed() / 1ms) + "ms"); });
    });
    loop.postAfter(2s, [&] { order.push_back("timer 2s"); });
    loop.advance(3s);
    EXPECT_EQ(order, (std::vector<std::string>{"timer 1s", "posted at 1000ms", "set by timer at 1500ms",
                                               "timer 2s"}));
}

TEST_F(ManualRunLoopTest, CancelledTimersNeverFire) {
    auto first = loop.postAfter(1s, [&] { order.push_back("first"); });
    auto second = loop.postAfter(2s, [&] { order.push_back("second"); });
    EXPECT_NE(first, second);
    // Zero is not handed out here, which lets callers use it to mean that no timer is set.
    EXPECT_NE(first, RunLoop::TimerId{0});
    loop.cancel(first);
    // Cancelling twice, cancelling zero and cancelling an id that was never given must all do
    // nothing, and must leave the second timer alone.
    loop.cancel(first);
    loop.cancel(0);
    loop.cancel(9999);
    loop.advance(1500ms);
    // Set at 1.5s, so it is due at 2.5s, after the second timer fired at 2s. Its cancel therefore
    // names a timer that is already spent.
    loop.postAfter(1s, [&] {
        order.push_back("third");
        loop.cancel(second);
    });
    loop.advance(10s);
    // The one that ran first is still fine to cancel afterwards.
    loop.cancel(second);
    EXPECT_EQ(order, (std::vector<std::string>{"second", "third"}));
}

TEST_F(ManualRunLoopTest, TimerCancelledByAnEarlierTimerAtTheSameDeadlineDoesNotFire) {
    // Captured by reference, because the id is known only after the first timer has been set. Both
    // are due at 1s, so the loop must not decide what to fire at a deadline before running the
    // first function.
    RunLoop::TimerId victim = 0;
    loop.postAfter(1s, [&] {
        order.push_back("first");
        loop.cancel(victim);
    });
    victim = loop.postAfter(1s, [&] { order.push_back("victim"); });
    loop.advance(1s);
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
}

TEST_F(ManualRunLoopTest, NegativeDelayIsDueAtOnceAndNegativeAdvanceIsRefused) {
    // Counts as due now: runUntilIdle fires it without moving the clock. A negative advance is an
    // error instead, as time would run backwards.
    loop.postAfter(-5s, [&] { order.push_back("due"); });
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"due"}));
    EXPECT_THROW(loop.advance(-1ns), std::invalid_argument);
}

TEST_F(ManualRunLoopTest, NeverNests) {
    std::vector<bool> refused;
    loop.post([&] {
        // The unary plus turns each lambda into a plain function pointer, giving both the one type
        // that the list needs.
        for (auto run :
             {+[](ManualRunLoop& l) { l.runUntilIdle(); }, +[](ManualRunLoop& l) { l.advance(1s); }}) {
            try {
                run(loop);
                refused.push_back(false);
            } catch (const std::logic_error&) {
                refused.push_back(true);
            }
        }
    });
    loop.runUntilIdle();
    EXPECT_EQ(refused, (std::vector<bool>{true, true}));
    // The nested advance(1s) was refused before it could move the clock.
    EXPECT_EQ(elapsed(), 0ns);
}

TEST_F(ManualRunLoopTest, AThrowingFunctionStopsTheRunAndLeavesTheRestPending) {
    loop.post([] { throw std::runtime_error("boom"); });
    loop.post([&] { order.push_back("after"); });
    EXPECT_THROW(loop.runUntilIdle(), std::runtime_error);
    EXPECT_TRUE(order.empty());
    // The function that threw has left the queue, so only the one behind it is run, and the count
    // is 1.
    EXPECT_EQ(loop.runUntilIdle(), 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"after"}));

    loop.postAfter(1s, [] { throw std::runtime_error("timer"); });
    EXPECT_THROW(loop.advance(2s), std::runtime_error);
    // The loop is usable again after the exception.
    loop.post([&] { order.push_back("again"); });
    loop.runUntilIdle();
    EXPECT_EQ(order.back(), "again");
}

TEST_F(ManualRunLoopTest, OtherThreadsPostButOnlyTheMainThreadRuns) {
    bool otherIsMain = true;
    bool otherRunRefused = false;
    // Running the loop off the main thread is refused with a logic_error, while post and postAfter
    // are allowed there.
    std::thread other([&] {
        otherIsMain = loop.isMainThread();
        try {
            loop.runUntilIdle();
        } catch (const std::logic_error&) {
            otherRunRefused = true;
        }
        for (int i = 0; i < 100; ++i)
            loop.post([&, i] { order.push_back(std::to_string(i)); });
        loop.postAfter(1s, [&] { order.push_back("timer"); });
    });
    // Must come before the checks: it makes the other thread's writes to the two flags visible
    // here, and ensures that everything is queued before the loop runs.
    other.join();
    EXPECT_FALSE(otherIsMain);
    EXPECT_TRUE(otherRunRefused);
    EXPECT_TRUE(loop.isMainThread());
    loop.advance(1s);
    // The 100 posted functions and the one timer.
    ASSERT_EQ(order.size(), 101u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], std::to_string(i));
    EXPECT_EQ(order.back(), "timer");
}

TEST(ManualRunLoop, SharedClockMovedElsewhereMakesTimersDue) {
    ManualClock clock;
    ManualRunLoop loop(clock);
    bool fired = false;
    loop.postAfter(30s, [&] { fired = true; });
    // Moves the time without telling the loop. The timer becomes due but fires only once the loop
    // runs.
    clock.advance(30s);
    EXPECT_EQ(loop.now(), clock.monotonicNow());
    loop.runUntilIdle();
    EXPECT_TRUE(fired);
    loop.advance(1s);
    // The loop's advance moves the shared clock too: 30s + 1s.
    EXPECT_EQ(clock.monotonicNow().time_since_epoch(), 31s);
    EXPECT_EQ(&loop.clock(), &clock);
}
