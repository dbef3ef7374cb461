/*
 * Checks the real clock against the system's own readings, and the manual clock against fixed
 * steps. Three times are told apart throughout: monotonic time stops while the machine sleeps,
 * continuous time counts the sleep, and wall time can also be set back or forth.
 */
#include "platform/Clock.hpp"
#include "platform/testing/ManualClock.hpp"

#include <gtest/gtest.h>

#include <time.h>

using namespace quorin;
using namespace std::chrono_literals;

namespace {
// Reads the Linux clock that keeps counting during suspend, straight from the system, as an
// independent measure for continuousNow.
ContinuousClock::time_point bootTime() {
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return ContinuousClock::time_point(std::chrono::seconds(ts.tv_sec) +
                                       std::chrono::nanoseconds(ts.tv_nsec));
}
} // namespace

TEST(SystemClock, ReadsBootTimeMonotonicAndWallClocks) {
    SystemClock clock;
    // Readings taken before and after enclose the one under test. A clock with another starting
    // point would fall outside them, and no tolerance is needed.
    auto bootBefore = bootTime();
    auto continuous = clock.continuousNow();
    auto bootAfter = bootTime();
    EXPECT_LE(bootBefore, continuous);
    EXPECT_LE(continuous, bootAfter);

    auto steadyBefore = std::chrono::steady_clock::now();
    auto monotonic = clock.monotonicNow();
    EXPECT_LE(steadyBefore, monotonic);
    EXPECT_LE(monotonic, std::chrono::steady_clock::now());

    auto wallBefore = std::chrono::system_clock::now();
    auto wall = clock.wallNow();
    EXPECT_LE(wallBefore, wall);
    EXPECT_LE(wall, std::chrono::system_clock::now());
}

TEST(ManualClock, StartsAtFixedPoints) {
    ManualClock clock;
    EXPECT_EQ(clock.monotonicNow().time_since_epoch(), 0ns);
    EXPECT_EQ(clock.continuousNow().time_since_epoch(), 0ns);
    EXPECT_EQ(clock.wallNow().time_since_epoch(), 1704067200s);

    ManualClock custom(std::chrono::system_clock::time_point(42s));
    EXPECT_EQ(custom.wallNow().time_since_epoch(), 42s);
}

TEST(ManualClock, AdvanceSleepAndWallJumpsMoveTheRightClocks) {
    // The three durations are the expected changes from a fresh clock, not absolute times.
    struct Step {
        const char* name;
        void (*apply)(ManualClock&);
        std::chrono::nanoseconds monotonic, continuous, wall;
    };
    // A sleep of 10 minutes leaves monotonic time at 0 but moves the other two, while setting the
    // wall clock moves nothing else.
    const Step steps[] = {
        {"awake", [](ManualClock& c) { c.advance(1500ms); }, 1500ms, 1500ms, 1500ms},
        {"asleep", [](ManualClock& c) { c.sleep(10min); }, 0ns, 10min, 10min},
        {"wall back",
         [](ManualClock& c) { c.setWall(std::chrono::system_clock::time_point(1704067200s) - 1h); }, 0ns, 0ns,
         -1h},
        {"wall forward",
         [](ManualClock& c) { c.setWall(std::chrono::system_clock::time_point(1704067200s) + 24h); }, 0ns,
         0ns, 24h},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // A new clock for each step, because the setWall steps count from the starting wall time.
        ManualClock clock;
        auto monotonic = clock.monotonicNow();
        auto continuous = clock.continuousNow();
        auto wall = clock.wallNow();
        step.apply(clock);
        EXPECT_EQ(clock.monotonicNow() - monotonic, step.monotonic);
        EXPECT_EQ(clock.continuousNow() - continuous, step.continuous);
        EXPECT_EQ(clock.wallNow() - wall, step.wall);
    }
}

TEST(ManualClock, RefusesToGoBack) {
    ManualClock clock;
    clock.advance(5s);
    EXPECT_THROW(clock.advance(-1ns), std::invalid_argument);
    EXPECT_THROW(clock.sleep(-1s), std::invalid_argument);
    // Still 5 s after both refusals, so a rejected step changes nothing before it throws.
    EXPECT_EQ(clock.monotonicNow().time_since_epoch(), 5s);
    EXPECT_EQ(clock.continuousNow().time_since_epoch(), 5s);
}
