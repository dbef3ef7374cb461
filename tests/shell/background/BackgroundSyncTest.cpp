#include "tests/shell/background/BackgroundTesting.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorin::background {
namespace {

using Lines = std::vector<std::string>;

class BackgroundSyncTest : public testing::BackgroundFixture {
  protected:
    void SetUp() override { sync = make(); }

    // Wanted at once and woken after the runner delay.
    void wakeAll(const std::vector<std::string>& places) {
        sync->setWanted(places);
        advance(3);
        for (const auto& place : places)
            ASSERT_TRUE(sync->isAwake(place)) << place;
    }
};

TEST_F(BackgroundSyncTest, NewlyWantedPlaceIsWokenAfterTheRunnerDelay) {
    sync->setWanted({"library"});
    advance(2.9);
    EXPECT_FALSE(sync->isAwake("library"));
    advance(0.1);
    EXPECT_TRUE(sync->isAwake("library"));
    EXPECT_EQ(runners.made, Lines{"library"});
    EXPECT_EQ(logLines(), Lines{"library background"});
    EXPECT_EQ(sync->lastSync().at("library"), clock.monotonicNow());
    EXPECT_EQ(sync->awake().at("library"),
              (BackgroundPlan::Awake{clock.monotonicNow(), std::nullopt, std::nullopt}));
}

TEST_F(BackgroundSyncTest, RunnerDelayComesFromTheSettings) {
    settings.runnerDelay = Seconds(0.5);
    sync = make();
    sync->setWanted({"library"});
    advance(0.5);
    EXPECT_TRUE(sync->isAwake("library"));
}

TEST_F(BackgroundSyncTest, PlaceDroppedWhileAwakeIsReleasedAtOnceEvenWithinItsMinimumStay) {
    wakeAll({"acct:a", "library"});
    advance(1);
    sync->setWanted({"library"});
    EXPECT_FALSE(sync->isAwake("acct:a"));
    EXPECT_EQ(runners.released, Lines{"acct:a"});
    EXPECT_EQ(logLines(), (Lines{"acct:a background", "library background", "acct:a released: open"}));
    EXPECT_FALSE(sync->lastSync().contains("acct:a"));
    EXPECT_TRUE(sync->lastSync().contains("library"));
}

TEST_F(BackgroundSyncTest, PlaceWantedAndDroppedWithinTheRunnerDelayIsNeverWoken) {
    sync->setWanted({"library"});
    advance(1);
    sync->setWanted({});
    advance(10);
    EXPECT_TRUE(runners.made.empty());
    EXPECT_TRUE(sync->log().empty());
}

TEST_F(BackgroundSyncTest, SameWantedListAgainSchedulesNoWakeAndKeepsLastSync) {
    wakeAll({"library"});
    const auto synced = sync->lastSync().at("library");
    sync->release("library", "done");
    const auto released = sync->lastSync().at("library");
    EXPECT_EQ(released, synced);
    advance(1);
    sync->setWanted({"library"});
    advance(5);
    EXPECT_FALSE(sync->isAwake("library"));
    EXPECT_EQ(sync->lastSync().at("library"), released);
}

TEST_F(BackgroundSyncTest, TickTimerFollowsWhatIsWantedAndAwake) {
    EXPECT_EQ(sync->tickInterval(), std::nullopt);
    sync->setWanted({"library"});
    EXPECT_EQ(sync->tickInterval(), Seconds(20));
    advance(3);
    EXPECT_EQ(sync->tickInterval(), Seconds(2));
    sync->release("library", "done");
    EXPECT_EQ(sync->tickInterval(), Seconds(20));
    sync->setWanted({});
    EXPECT_EQ(sync->tickInterval(), std::nullopt);
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(BackgroundSyncTest, ReportOfAPlaceThatIsNotAwakeChangesNothing) {
    sync->setWanted({"library"});
    sync->report("library", 4);
    sync->report(std::nullopt, 4);
    advance(3);
    EXPECT_EQ(sync->awake().at("library").waiting, std::nullopt);
}

TEST_F(BackgroundSyncTest, ReportWithoutACountKeepsTheEarlierCountOrCountsAsNothingWaiting) {
    wakeAll({"library"});
    sync->report("library", std::nullopt);
    EXPECT_EQ(sync->awake().at("library").waiting, 0);
    sync->report("library", 5);
    sync->report("library", std::nullopt);
    EXPECT_EQ(sync->awake().at("library").waiting, 5);
}

TEST_F(BackgroundSyncTest, RunnerReportingNothingWaitingIsReleasedDoneAfterMinimumStayAndLinger) {
    wakeAll({"library"});
    sync->report("library", std::nullopt);
    // Ticks every 2 s from the wake: the one at 16 s is the first after the 15 s stay.
    advance(14);
    EXPECT_TRUE(sync->isAwake("library"));
    advance(2);
    advance(2.9);
    EXPECT_TRUE(sync->isAwake("library"));
    advance(0.1);
    EXPECT_FALSE(sync->isAwake("library"));
    EXPECT_EQ(logLines(), (Lines{"library background", "library released: done"}));
    EXPECT_EQ(sync->lastSync().at("library"), clock.monotonicNow());
    EXPECT_EQ(sync->tickInterval(), Seconds(20));
}

TEST_F(BackgroundSyncTest, RunnerThatNeverReportsIsReleasedForTimeAfterItsLongestStay) {
    wakeAll({"library"});
    advance(118);
    EXPECT_TRUE(sync->isAwake("library"));
    advance(2 + 3);
    EXPECT_FALSE(sync->isAwake("library"));
    EXPECT_EQ(logLines().back(), "library released: time");
}

TEST_F(BackgroundSyncTest, WaitingReportedDuringTheLingerKeepsThePlaceAwake) {
    wakeAll({"library"});
    sync->report("library", 0);
    advance(16);
    sync->report("library", 7);
    advance(3);
    EXPECT_TRUE(sync->isAwake("library"));
    // Ticks look again: released for time once the waiting stay is over.
    advance(600 - 19);
    advance(5);
    EXPECT_FALSE(sync->isAwake("library"));
    EXPECT_EQ(logLines().back(), "library released: time");
}

TEST_F(BackgroundSyncTest, MarkedPlaceIsNotMarkedAgainSoEachMarkingLingersInFull) {
    wakeAll({"library"});
    sync->report("library", 0);
    // Marked at the tick 16 s after the wake; the tick 2 s later finds it marked still.
    advance(18);
    sync->report("library", 7);
    advance(1);
    ASSERT_TRUE(sync->isAwake("library"));
    sync->report("library", 0);
    // Marked anew at the next tick, a second from now, and released the linger after it.
    advance(2);
    EXPECT_TRUE(sync->isAwake("library"));
    advance(2);
    EXPECT_FALSE(sync->isAwake("library"));
    EXPECT_EQ(logLines().back(), "library released: done");
}

TEST_F(BackgroundSyncTest, WallClockSetBackDoesNotKeepARunnerAwake) {
    wakeAll({"library"});
    sync->report("library", 0);
    clock.setWall(clock.wallNow() - std::chrono::hours(1));
    advance(16 + 3);
    EXPECT_FALSE(sync->isAwake("library"));
    EXPECT_EQ(logLines().back(), "library released: done");
}

TEST_F(BackgroundSyncTest, WallClockSetForwardDoesNotCutAStayShort) {
    wakeAll({"library"});
    clock.setWall(clock.wallNow() + std::chrono::hours(1));
    advance(10);
    EXPECT_TRUE(sync->isAwake("library")) << "a runner that never reported stays its longest stay";
}

TEST_F(BackgroundSyncTest, PendingFinishLooksAgainAtAPlaceWokenAfterItsRelease) {
    wakeAll({"library"});
    sync->report("library", 0);
    // Marked at the tick 16 s after the wake; its finish comes due 3 s later.
    advance(16);
    sync->release("library", "memory");
    advance(1);
    sync->wake("library", "folder");
    advance(2);
    EXPECT_TRUE(sync->isAwake("library"));
    EXPECT_EQ(logLines(), (Lines{"library background", "library released: memory", "library folder"}));
}

TEST_F(BackgroundSyncTest, LibraryChangesInABurstGiveOneFolderWakeAfterTheLast) {
    sync->setWanted({"library"});
    advance(3);
    sync->release("library", "done");
    sync->libraryChanged();
    advance(2);
    sync->libraryChanged();
    advance(2.9);
    EXPECT_FALSE(sync->isAwake("library"));
    advance(0.1);
    EXPECT_TRUE(sync->isAwake("library"));
    EXPECT_EQ(logLines(), (Lines{"library background", "library released: done", "library folder"}));
}

TEST_F(BackgroundSyncTest, LibraryChangeWhileTheLibraryIsNotWantedWakesNothing) {
    settings.runnerDelay = Seconds(60);
    sync = make();
    sync->libraryChanged();
    sync->setWanted({"library"});
    advance(10);
    EXPECT_FALSE(sync->isAwake("library"));
    EXPECT_TRUE(sync->log().empty());
}

TEST_F(BackgroundSyncTest, MemoryPressureReleasesOnlyRunnersReportingNothingWaiting) {
    wakeAll({"acct:a", "acct:b", "library"});
    sync->report("acct:a", 0);
    sync->report("acct:b", 2);
    advance(1);
    EXPECT_EQ(sync->releaseForMemory(), 1u);
    EXPECT_EQ(runners.released, Lines{"acct:a"});
    EXPECT_TRUE(sync->isAwake("acct:b"));
    EXPECT_TRUE(sync->isAwake("library"));
    EXPECT_EQ(logLines().back(), "acct:a released: memory");
    EXPECT_EQ(sync->releaseForMemory(), 0u);
}

TEST_F(BackgroundSyncTest, MemoryPressureKeepsAPlaceWhileItsHoldLasts) {
    wakeAll({"library"});
    sync->report("library", 0);
    sync->wake("library", "folder", Seconds(30));
    EXPECT_EQ(sync->log().size(), 1u) << "a wake of an awake place is not logged";
    EXPECT_EQ(sync->releaseForMemory(), 0u);
    advance(30);
    EXPECT_EQ(sync->releaseForMemory(), 1u);
}

TEST_F(BackgroundSyncTest, WakeOfAPlaceThatIsNotWantedDoesNothing) {
    sync->wake("library", "folder");
    sync->release("library", "done");
    EXPECT_TRUE(runners.made.empty());
    EXPECT_TRUE(runners.released.empty());
    EXPECT_TRUE(sync->log().empty());
}

TEST_F(BackgroundSyncTest, TickCatchesUpOnlyTheFirstNeverSyncedPlaceInWantedOrder) {
    settings.runnerDelay = Seconds(1000);
    sync = make();
    sync->setWanted({"acct:a", "library"});
    advance(20);
    EXPECT_EQ(logLines(), Lines{"acct:a catch up"});
    EXPECT_FALSE(sync->isAwake("library"));
}

TEST_F(BackgroundSyncTest, CatchUpWaitsForTheMarkedPlaceToBeReallyReleased) {
    settings.runnerDelay = Seconds(1000);
    sync = make();
    sync->setWanted({"acct:a", "library"});
    advance(20);
    sync->report("acct:a", 0);
    // Marked at the tick 16 s after the wake, released 3 s later; the next tick wakes the library.
    advance(16);
    EXPECT_FALSE(sync->isAwake("library"));
    advance(3);
    EXPECT_FALSE(sync->isAwake("acct:a"));
    EXPECT_FALSE(sync->isAwake("library"));
    advance(20);
    EXPECT_EQ(logLines(), (Lines{"acct:a catch up", "acct:a released: done", "library catch up"}));
}

TEST_F(BackgroundSyncTest, LogKeepsTheLatestFiftyEntries) {
    wakeAll({"library"});
    for (int i = 0; i < 50; ++i) {
        sync->release("library", "r" + std::to_string(i));
        sync->wake("library", "w" + std::to_string(i));
    }
    ASSERT_EQ(sync->log().size(), 50u);
    EXPECT_EQ(sync->log().front().what, "released: r25");
    EXPECT_EQ(sync->log().back().what, "w49");
    const auto json = sync->logJson();
    ASSERT_EQ(json.size(), 50u);
    EXPECT_EQ(json.back().at("place"), "library");
    EXPECT_EQ(json.back().at("what"), "w49");
    EXPECT_EQ(json.back().at("at").get<double>(),
              std::chrono::duration<double>(clock.wallNow().time_since_epoch()).count());
    EXPECT_EQ(json.back().size(), 3u);
}

TEST_F(BackgroundSyncTest, DestroyingTheServiceCancelsItsTimers) {
    sync->setWanted({"acct:a", "library"});
    sync->libraryChanged();
    sync.reset();
    EXPECT_EQ(loop.pendingTimers(), 0u);
    advance(100);
    EXPECT_TRUE(runners.made.empty());
}

} // namespace
} // namespace quorin::background
