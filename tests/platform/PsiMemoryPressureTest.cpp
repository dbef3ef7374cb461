/*
 * Checks the watch on the kernel's memory pressure file, which reports warnings for "some" stalls
 * and critical pressure for "full" ones. Each kind normally has a trigger that wakes the GLib main
 * context; a kind refused for want of privilege is followed by reading its stall total on a run
 * loop timer. Tests therefore move two clocks: iterateReady() and iterateUntil() for triggers,
 * loop.advance() for totals. Most use scripted triggers, and the last ones use the real file where
 * the kernel allows it.
 */
#include "platform/PsiMemoryPressure.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/MainContextWait.hpp"
#include "tests/support/ScriptedPressureTriggers.hpp"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

using namespace quorin;
using namespace quorin::testing;

namespace {

// Both numbers are microseconds: 200000 of stall within 2000000 is a tenth. The order, "some"
// first and "full" second, counts as well, since tests pick a trigger by its index.
TEST(PsiMemoryPressure, TheTriggersAreATenthOfATwoSecondWindow) {
    EXPECT_EQ(psiMemoryTriggers[0].line(), "some 200000 2000000");
    EXPECT_FALSE(psiMemoryTriggers[0].critical);
    EXPECT_EQ(psiMemoryTriggers[1].line(), "full 200000 2000000");
    EXPECT_TRUE(psiMemoryTriggers[1].critical);
}

TEST(PsiMemoryPressure, StallTotalsAreReadByKind) {
    const std::string file = "some avg10=0.31 avg60=0.12 avg300=0.04 total=2128893\n"
                             "full avg10=0.10 avg60=0.02 avg300=0.01 total=1193549\n";
    const struct {
        std::string text;
        const char* kind;
        // No value where the line is missing or its number is empty or negative. "something" shows
        // that the kind must match as a whole word and not as a prefix.
        std::optional<std::int64_t> total;
    } cases[] = {
        {file, "some", 2128893},
        {file, "full", 1193549},
        // A kernel without the full line (CPU pressure on older kernels has none).
        {"some avg10=0.00 avg60=0.00 avg300=0.00 total=5\n", "full", std::nullopt},
        {"some avg10=0.00 total=\n", "some", std::nullopt},
        {"some avg10=0.00 total=-4\n", "some", std::nullopt},
        {"something total=9\n", "some", std::nullopt},
        {"", "some", std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(psiStallTotal(row.text, row.kind), row.total) << row.text << row.kind;
}

class PsiMemoryPressureTest : public ::testing::Test {
  protected:
    // Refusals and totals have to be scripted before this call, because the watch sets its
    // triggers and logs refusals while it is being built.
    std::unique_ptr<PsiMemoryPressure> watch() {
        return std::make_unique<PsiMemoryPressure>(
            loop,
            [this](bool critical) {
                heard.push_back(critical);
                // A refused kind has no open trigger. Its reports come from the stall totals, so
                // there is nothing to consume.
                if (triggers.isOpen(critical ? "full" : "some")) triggers.consume(critical ? "full" : "some");
            },
            triggers.source());
    }
    // Counts the reports since the test began, not since the last call.
    bool hears(std::size_t count) {
        return iterateUntil([&] { return heard.size() >= count; });
    }

    LogCapture log;
    ManualRunLoop loop;
    ScriptedPressureTriggers triggers;
    std::vector<bool> heard;
};

TEST_F(PsiMemoryPressureTest, SomeStallsWarnAndFullStallsAreCritical) {
    const auto pressure = watch();
    ASSERT_TRUE(pressure->isWatching());
    iterateReady();
    EXPECT_TRUE(heard.empty());

    ASSERT_TRUE(triggers.fire("some"));
    ASSERT_TRUE(hears(1));
    ASSERT_TRUE(triggers.fire("full"));
    ASSERT_TRUE(hears(2));
    // The first trigger is fired a second time to show that it goes on working after a report.
    ASSERT_TRUE(triggers.fire("some"));
    ASSERT_TRUE(hears(3));
    iterateReady();
    EXPECT_EQ(heard, (std::vector<bool>{false, true, false}));
    // Set triggers need no reading.
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(PsiMemoryPressureTest, ATriggerRefusedForWantOfPrivilegeIsFollowedByItsStallTotal) {
    triggers.refused["some"] = EPERM;
    // The total at the start, against which the first window is measured. The arguments are the
    // totals for "some" and "full".
    triggers.totals(1'000'000, 0);
    const auto pressure = watch();
    EXPECT_EQ(log.messages(), std::vector<std::string>{
                                  "the memory pressure trigger \"some 200000 2000000\" was "
                                  "refused: " +
                                  std::string(std::strerror(EPERM)) + "; its stall total is read instead"});
    // Under a tenth of the window, then over it, then a quiet window.
    triggers.totals(1'150'000, 0);
    loop.advance(psiMemoryWindow);
    EXPECT_TRUE(heard.empty());
    // The total went from 1,000,000 to 1,150,000, a rise of 150,000 and below the limit of
    // 200,000. Now it rises by another 200,000, which is enough for a warning.
    triggers.totals(1'350'000, 0);
    loop.advance(psiMemoryWindow);
    EXPECT_EQ(heard, std::vector<bool>{false});
    // The total stands still, so the rise is 0. Measuring from the start instead of from the
    // previous reading would warn again here.
    loop.advance(psiMemoryWindow);
    EXPECT_EQ(heard, std::vector<bool>{false});

    // The full trigger still fires by itself.
    ASSERT_TRUE(triggers.fire("full"));
    ASSERT_TRUE(hears(2));
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(PsiMemoryPressureTest, BothRefusedAreBothReadAndAnUnreadableFileSkipsAWindow) {
    // EACCES and EPERM both count as want of privilege and lead to reading the totals.
    triggers.refused["some"] = EACCES;
    triggers.refused["full"] = EPERM;
    const auto pressure = watch();
    EXPECT_TRUE(pressure->isWatching());
    // With no text to read, the first window reports nothing, but the timer goes on and the next
    // window is read as usual.
    triggers.text.reset();
    loop.advance(psiMemoryWindow);
    triggers.totals(500'000, 300'000);
    loop.advance(psiMemoryWindow);
    // Both kinds pass the limit in one window, and the warning is reported before the critical
    // one.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(PsiMemoryPressureTest, OtherRefusalsLeaveNothingWatched) {
    // Pressure stall information switched off in the kernel, and a file with no totals.
    triggers.refused["some"] = EOPNOTSUPP;
    // This refusal would allow reading the total, but the text below has none. The other kind's
    // error is not about privilege, so its total is not tried.
    triggers.refused["full"] = EPERM;
    triggers.text = "nothing here\n";
    const auto pressure = watch();
    EXPECT_FALSE(pressure->isWatching());
    EXPECT_EQ(log.messages().size(), 2u);
    // A timer left running would wake the program for nothing.
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(PsiMemoryPressureTest, ATriggerWhoseGroupIsGoneIsDropped) {
    const auto pressure = watch();
    triggers.hangUp("some");
    triggers.hangUp("full");
    // Losing the triggers ends the watch without a report: a hang-up is not pressure.
    ASSERT_TRUE(iterateUntil([&] { return !pressure->isWatching(); }));
    EXPECT_TRUE(heard.empty());
}

TEST_F(PsiMemoryPressureTest, WithoutThePressureFileNothingIsWatched) {
    // A file that cannot be opened leaves an idle watch; the constructor does not throw.
    PsiMemoryPressure pressure(
        loop, [](bool) {}, PsiMemoryPressure::pressureFile("/nonexistent/pressure/memory"));
    EXPECT_FALSE(pressure.isWatching());
}

// The count includes "." and ".." and the descriptor opendir itself uses, the same each time, so
// only differences between two counts mean anything.
std::size_t openDescriptors() {
    std::size_t count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir))
            ++count;
        ::closedir(dir);
    }
    return count;
}

TEST_F(PsiMemoryPressureTest, TheKernelTakesBothTriggersAndDropsThemWithTheWatch) {
    const char* path = "/proc/pressure/memory";
    // Opening the file and setting a trigger can fail separately, so both are tried by hand, and
    // the test is skipped where either is refused.
    const int probe = ::open(path, O_RDWR | O_CLOEXEC);
    if (probe < 0) GTEST_SKIP() << path << " cannot be opened for writing here: " << std::strerror(errno);
    const auto line = psiMemoryTriggers[0].line();
    // The extra byte sends the terminating zero along with the line.
    const bool taken = ::write(probe, line.c_str(), line.size() + 1) > 0;
    // Saved before close(), which may change errno. It has a meaning only when the write failed.
    const int refusal = errno;
    ::close(probe);
    if (!taken) GTEST_SKIP() << "this kernel refuses pressure triggers here: " << std::strerror(refusal);

    // The main context makes its own descriptor when first used.
    iterateReady();
    const auto before = openDescriptors();
    {
        PsiMemoryPressure pressure(
            loop, [](bool) {}, PsiMemoryPressure::pressureFile(path));
        EXPECT_TRUE(pressure.isWatching());
        // One descriptor for each trigger while the watch lives; the count after the block shows
        // that both are closed with it.
        EXPECT_EQ(openDescriptors(), before + psiMemoryTriggers.size());
        EXPECT_EQ(loop.pendingTimers(), 0u);
        iterateReady();
    }
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(PsiMemoryPressureTest, TheKernelsStallTotalsCanBeRead) {
    const auto text = PsiMemoryPressure::pressureFile("/proc/pressure/memory").read();
    if (!text) GTEST_SKIP() << "this kernel has no /proc/pressure/memory";
    EXPECT_TRUE(psiStallTotal(*text, "some"));
    EXPECT_TRUE(psiStallTotal(*text, "full"));
}

} // namespace
