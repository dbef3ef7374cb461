/*
 * Checks that the recording sleeper notes each pause and calls its hook with the pause's index,
 * counted from zero, and that the thread sleeper blocks for at least the time asked.
 */
#include "platform/Sleeper.hpp"
#include "platform/testing/RecordingSleeper.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace std::chrono_literals;

TEST(Sleeper, RecordingSleeperKeepsPausesInOrderAndRunsTheHookBetween) {
    RecordingSleeper sleeper;
    std::vector<std::size_t> seen;
    sleeper.setHook([&](std::size_t index) { seen.push_back(index); });
    sleeper.sleep(250ms);
    sleeper.sleep(500ms);
    EXPECT_EQ(sleeper.pauses(), (std::vector<std::chrono::nanoseconds>{250ms, 500ms}));
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1}));
}

TEST(Sleeper, ThreadSleeperWaitsAtLeastTheDuration) {
    ThreadSleeper sleeper;
    auto start = std::chrono::steady_clock::now();
    sleeper.sleep(2ms);
    // Only a lower bound is checked, since a loaded machine may wake the thread late.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2ms);
}
