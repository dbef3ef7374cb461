#include "shell/background/LoopTimers.hpp"

#include "platform/testing/ManualRunLoop.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace quorin::background {
namespace {

using namespace std::chrono_literals;

TEST(LoopTimersTest, DelaysAreNeverNegativeNorLongEnoughToOverflow) {
    EXPECT_EQ(loopDelay(Seconds(2.5)), 2500ms);
    EXPECT_EQ(loopDelay(Seconds(-5)), 0ns);
    EXPECT_EQ(loopDelay(Seconds(std::nan(""))), 0ns);
    const auto longest = loopDelay(Seconds(1e300));
    EXPECT_GT(longest, std::chrono::hours(24 * 365));
    EXPECT_EQ(loopDelay(Seconds(std::numeric_limits<double>::infinity())), longest);
}

TEST(LoopTimersTest, RepeatingTimerDestroyedByItsOwnFiringFiresNoMore) {
    ManualRunLoop loop;
    int fired = 0;
    std::unique_ptr<RepeatingTimer> timer;
    timer = std::make_unique<RepeatingTimer>(loop, Seconds(2), [&] {
        if (++fired == 2) timer.reset();
    });
    loop.advance(10s);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST(LoopTimersTest, DelayedCallsRunOnceAndCancelledOnesNever) {
    ManualRunLoop loop;
    std::vector<int> ran;
    auto calls = std::make_unique<DelayedCalls>(loop);
    calls->after(Seconds(1), [&] { ran.push_back(1); });
    const auto second = calls->after(Seconds(2), [&] { ran.push_back(2); });
    calls->after(Seconds(3), [&] { ran.push_back(3); });
    calls->cancel(second);
    loop.advance(1s);
    calls->cancel(second);
    loop.advance(1s);
    calls.reset();
    loop.advance(5s);
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

} // namespace
} // namespace quorin::background
