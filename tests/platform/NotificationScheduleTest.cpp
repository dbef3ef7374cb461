/*
 * Checks the schedule that holds notifications until their wall-clock time, then the scripted
 * notifications that other tests can use in place of the desktop's. Both take a run loop and a
 * manual clock, and one clock drives the two, so advancing the loop also moves the wall time. Due
 * notifications are handed to a callback that runs from the loop, never from within add. The tests
 * compare what arrived with what is still waiting.
 */
#include "platform/NotificationSchedule.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedNotifications.hpp"
#include "tests/platform/TaskTesting.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

namespace {

// Collects each delivered notification in came. The schedule is declared last because it is built
// on the loop and the clock, and so it is also destroyed before them.
class NotificationScheduleTest : public ::testing::Test {
  protected:
    Notification at(std::string id, std::chrono::system_clock::duration fromNow, std::string title = "") {
        Notification made;
        made.id = std::move(id);
        made.title = std::move(title);
        // An absolute wall-clock time, fixed when at() is called. A negative fromNow gives a time
        // already past.
        made.deliverAt = clock.wallNow() + fromNow;
        return made;
    }
    Strings delivered() const {
        Strings ids;
        for (const auto& each : came)
            ids.push_back(each.id);
        return ids;
    }

    ManualClock clock;
    ManualRunLoop loop{clock};
    std::vector<Notification> came;
    NotificationSchedule schedule{loop, clock, [this](Notification due) { came.push_back(std::move(due)); }};
};

TEST_F(NotificationScheduleTest, EachComesAtItsTimeEarliestFirst) {
    schedule.add(at("late", 10min));
    schedule.add(at("early", 5min));
    // Same time as "early" but added later, so it comes second, both in ids() and on delivery.
    schedule.add(at("early too", 5min));
    EXPECT_EQ(schedule.ids(), (Strings{"early", "early too", "late"}));

    loop.advance(5min - 1s);
    EXPECT_TRUE(came.empty());
    loop.advance(1s);
    EXPECT_EQ(delivered(), (Strings{"early", "early too"}));
    EXPECT_EQ(schedule.ids(), Strings{"late"});
    loop.advance(5min);
    EXPECT_EQ(delivered(), (Strings{"early", "early too", "late"}));
    EXPECT_TRUE(schedule.ids().empty());
    // Once nothing waits, the schedule keeps no timer running.
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(NotificationScheduleTest, AnotherWithTheSameIdTakesTheWaitingOnesPlace) {
    schedule.add(at("a", 5min, "first"));
    schedule.add(at("b", 7min));
    // Replaces the first "a" together with its time, moving it from 5 to 10 minutes and so behind
    // "b" at 7. Only the second title is ever delivered.
    schedule.add(at("a", 10min, "second"));
    EXPECT_EQ(schedule.ids(), (Strings{"b", "a"}));
    loop.advance(10min);
    ASSERT_EQ(delivered(), (Strings{"b", "a"}));
    EXPECT_EQ(came[1].title, "second");
}

TEST_F(NotificationScheduleTest, RemovedOnesNeverCome) {
    schedule.add(at("a", 1min));
    schedule.add(at("b", 2min));
    // The result tells whether a notification with that id was still waiting, so removing it again
    // gives false.
    EXPECT_TRUE(schedule.remove("a"));
    EXPECT_FALSE(schedule.remove("a"));
    EXPECT_FALSE(schedule.remove("unknown"));
    loop.advance(1h);
    EXPECT_EQ(delivered(), Strings{"b"});
}

TEST_F(NotificationScheduleTest, OneWhoseTimeHasComeArrivesFromTheLoop) {
    // Has no delivery time set, which counts as due at once.
    Notification now;
    now.id = "now";
    schedule.add(now);
    schedule.add(at("past", -1h));
    // Even what is already due waits for the loop, so a caller of add is never called back in the
    // middle of its own call.
    EXPECT_TRUE(came.empty());
    loop.runUntilIdle();
    EXPECT_EQ(delivered(), (Strings{"now", "past"}));
}

// The loop's timers stop while the machine sleeps and the wall clock can be set: the time on
// the wall clock is what counts, read again at least once a minute.
TEST_F(NotificationScheduleTest, TheWallClockDecidesThroughSleepAndWhenItIsSet) {
    struct Case {
        const char* what;
        std::function<void(ManualClock&)> meanwhile;
        std::chrono::nanoseconds notYet;
        std::chrono::nanoseconds then;
    };
    // Sleep and a clock set forward take the wall time past the 10 minutes while the loop's timer
    // has not moved, so delivery comes within longestWait. Set back an hour, the reminder is 1h +
    // 10min away: nothing may come 1s before that, and the last second delivers it.
    const std::vector<Case> cases{
        {"asleep past its time", [](ManualClock& c) { c.sleep(30min); }, 0s,
         NotificationSchedule::longestWait},
        {"set past its time", [](ManualClock& c) { c.setWall(c.wallNow() + 1h); }, 0s,
         NotificationSchedule::longestWait},
        {"set back an hour", [](ManualClock& c) { c.setWall(c.wallNow() - 1h); }, 1h + 10min - 1s, 1s},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // The schedule and the clock are shared by all cases, so only the list is emptied. Times
        // stay right because each reminder is set relative to the current wall time.
        came.clear();
        schedule.add(at("reminder", 10min));
        each.meanwhile(clock);
        loop.advance(each.notYet);
        EXPECT_TRUE(came.empty());
        loop.advance(each.then);
        EXPECT_EQ(delivered(), Strings{"reminder"});
    }
}

TEST_F(NotificationScheduleTest, AScheduleGoneLeavesNoTimerBehind) {
    {
        // Goes away with a notification still waiting. Its timer must be cancelled then, or the
        // loop would later call into a destroyed schedule.
        NotificationSchedule gone(loop, clock, [this](Notification due) { came.push_back(std::move(due)); });
        gone.add(at("a", 1min));
        EXPECT_EQ(loop.pendingTimers(), 1u);
    }
    EXPECT_EQ(loop.pendingTimers(), 0u);
    loop.advance(1h);
    EXPECT_TRUE(came.empty());
}

class ScriptedNotificationsTest : public ::testing::Test {
  protected:
    static Notification note(std::string id, std::string title = "Title") {
        Notification made;
        made.id = std::move(id);
        made.title = std::move(title);
        return made;
    }
    // Puts the title beside the id, so that a replaced notification can be told from the first
    // one.
    Strings shownIds() const {
        Strings ids;
        for (const auto& each : notifications.shown())
            ids.push_back(each.id + ":" + each.title);
        return ids;
    }

    ManualClock clock;
    ManualRunLoop loop{clock};
    ScriptedNotifications notifications{loop, clock};
};

TEST_F(ScriptedNotificationsTest, KeepsWhatWasPostedShownAndWithdrawn) {
    notifications.post(note("a", "one"));
    notifications.post(note("b"));
    // Replaces the "a" on show but still counts as a post. With "b" and "c" that makes 4 posted,
    // while "a:two" is the only one left on show after "b" is withdrawn.
    notifications.post(note("a", "two"));
    auto later = note("c");
    later.deliverAt = clock.wallNow() + 5min;
    notifications.post(later);
    notifications.withdraw("b");
    EXPECT_EQ(notifications.posted().size(), 4u);
    EXPECT_EQ(shownIds(), Strings{"a:two"});
    EXPECT_EQ(notifications.pending(), Strings{"c"});
    EXPECT_EQ(notifications.withdrawn(), Strings{"b"});

    // Reaching its time moves "c" from pending to shown.
    loop.advance(5min);
    EXPECT_EQ(shownIds(), (Strings{"a:two", "c:Title"}));
    EXPECT_TRUE(notifications.pending().empty());
}

TEST_F(ScriptedNotificationsTest, RefusesWhatTheRealOneRefuses) {
    // An empty id is the caller's mistake and throws invalid_argument, whereas an unavailable
    // service throws NotificationError. Neither attempt is recorded as posted or shown.
    EXPECT_THROW(notifications.post(note("")), std::invalid_argument);
    notifications.setUnavailable(true);
    EXPECT_THROW(notifications.post(note("a")), NotificationError);
    EXPECT_TRUE(notifications.posted().empty());
    EXPECT_TRUE(notifications.shown().empty());
}

TEST_F(ScriptedNotificationsTest, ActivationsReachTheSubscribersAndPermissionFollowsTheAnswer) {
    Strings targets;
    // The subscription lasts as long as the returned handle. After the reset below, "unheard"
    // reaches no one.
    auto listening = notifications.onActivate([&](const std::string& target) { targets.push_back(target); });
    notifications.activate(R"({"path":"/tasks"})");
    listening.reset();
    notifications.activate("unheard");
    EXPECT_EQ(targets, Strings{R"({"path":"/tasks"})"});

    notifications.setPermission(NotificationPermission::notDetermined);
    // Set before the request is made, since this is the answer the request will give. The current
    // permission changes to it only once the request has run.
    notifications.setRequestAnswer(NotificationPermission::denied);
    Outcome<NotificationPermission> outcome;
    // The request is a task that finishes on the loop, so its outcome may be read only after
    // runUntilIdle.
    spawn(loop, capture(notifications.requestPermission(), outcome));
    loop.runUntilIdle();
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(outcome.value, NotificationPermission::denied);
    EXPECT_EQ(notifications.permission(), NotificationPermission::denied);
    EXPECT_EQ(notifications.permissionRequests(), 1u);
}

} // namespace
