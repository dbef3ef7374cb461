#include "platform/PathLocks.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quorin;

TEST(PathLocks, HoldersOfOnePathTakeTurns) {
    std::atomic<bool> firstDone{false};
    std::atomic<bool> secondSawFirstDone{false};
    std::thread second;
    {
        PathLock first("/lib/a.qnote");
        second = std::thread([&] {
            PathLock held("/lib/a.qnote");
            secondSawFirstDone = firstDone.load();
        });
        std::this_thread::yield();
        firstDone = true;
    }
    second.join();
    EXPECT_TRUE(secondSawFirstDone);
}

TEST(PathLocks, OtherPathsAreNotHeldUp) {
    PathLock held("/lib/a.qnote");
    std::atomic<bool> entered{false};
    std::thread other([&] {
        PathLock another("/lib/b.qnote");
        entered = true;
    });
    other.join();
    EXPECT_TRUE(entered);
}
