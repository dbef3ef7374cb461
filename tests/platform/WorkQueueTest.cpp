/*
 * Checks that a WorkQueue runs functions at the same time, finishes its work before its destructor
 * returns and survives a function that throws. Each test keeps the queue in an inner block, so the
 * closing brace waits for the work and the expectations after it read final values.
 */
#include "platform/WorkQueue.hpp"

#include "tests/support/LogCapture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

using namespace quorin;
using quorin::testing::LogCapture;

TEST(WorkQueue, RunsFunctionsSideBySide) {
    // Each function waits for the other to start: on a serial queue neither would see it.
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    std::atomic<int> sawBoth = 0;
    {
        WorkQueue queue("com.quorin.app-scheme", 2);
        for (int i = 0; i < 2; ++i)
            queue.post([&] {
                // wait_for gives the mutex up while it waits, which lets the second function in to
                // raise started to 2.
                std::unique_lock lock(mutex);
                ++started;
                changed.notify_all();
                // Bounded only so that a broken queue fails instead of hanging.
                if (changed.wait_for(lock, std::chrono::seconds(30), [&] { return started == 2; })) ++sawBoth;
            });
    }
    EXPECT_EQ(sawBoth, 2);
}

TEST(WorkQueue, DestructionRunsWhatWasPostedAndWhatThatPosts) {
    std::atomic<int> ran = 0;
    {
        WorkQueue queue("com.quorin.test", 3);
        for (int i = 0; i < 50; ++i)
            queue.post([&] {
                ++ran;
                // This post may come while the destructor is already waiting, and it still has to
                // run: 50 outer and 50 inner calls make 100.
                queue.post([&] { ++ran; });
            });
    }
    EXPECT_EQ(ran, 100);
}

TEST(WorkQueue, AFunctionThatThrowsIsLoggedAndTheQueueGoesOn) {
    LogCapture logs;
    std::atomic<bool> after = false;
    {
        WorkQueue queue("com.quorin.test", 1);
        queue.post([] { throw std::runtime_error("secret detail"); });
        queue.post([&] { after = true; });
    }
    EXPECT_TRUE(after);
    const auto entries = logs.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::error);
    // The log may tell that a function failed, but not the exception's own text.
    EXPECT_EQ(entries[0].message.find("secret detail"), std::string::npos);
}
