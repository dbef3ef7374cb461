/*
 * Checks how local reminders become posted notifications, on scripted notifications and a clock
 * that moves only when a test advances it. Scheduling checks the id, skips what is too late or
 * already noted, posts under a prefixed id and then stores a key of the id and whole second. That
 * stored list is what later calls consult, so many tests compare three things: what was posted,
 * what is still pending and which keys remain. Cancelling works on the same list and on the
 * pending notifications.
 */
#include "shell/library/LibraryError.hpp"
#include "tests/shell/reminders/ReminderTesting.hpp"

#include <gmock/gmock.h>

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

namespace {

class LocalRemindersTest : public ReminderFixture {
  protected:
    // The time is in seconds since 1970, as fromNow gives it, not an offset from now.
    LocalReminder reminder(std::string id, std::chrono::duration<double> at,
                           std::string title = "Water the plants") {
        return LocalReminder{
            .id = std::move(id), .at = at, .title = std::move(title), .body = "", .path = "/tasks/7"};
    }
    // Needs at least one post, since back() on an empty list is undefined. Tests where a post
    // might be missing assert the count first.
    const Notification& lastPosted() { return notifications.posted().back(); }
};

TEST(ReminderIdTest, AcceptsOnlyShortIdsOfLettersDigitsColonsUnderscoresAndDashes) {
    struct Case {
        std::string id;
        bool accepted;
    };
    // The length limit lies between 128, accepted, and 129, refused. The last literal is written
    // in two pieces because "c" is a hex digit: in one piece the escape \xA2 would run on into
    // "che".
    const std::vector<Case> cases = {
        {"task:42", true},
        {"Ab_9-zZ_x-1", true},
        {std::string(128, 'a'), true},
        {"", false},
        {std::string(129, 'a'), false},
        {"task.42", false},
        {"tasks/42", false},
        {"task 42", false},
        {"t\xC3\xA2"
         "che",
         false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(isReminderId(each.id), each.accepted) << each.id;
}

TEST_F(LocalRemindersTest, ABadIdIsRefusedAndNothingIsPosted) {
    try {
        run(reminders.schedule(reminder("tasks/42", fromNow(1h))));
        FAIL() << "the id was taken";
    } catch (const LibraryError& error) {
        EXPECT_EQ(error, LibraryError(LibraryError::Code::invalidArgument, "Not a reminder id."));
    }
    // The id is checked before anything is posted or stored, so a refusal leaves no trace.
    EXPECT_TRUE(notifications.posted().empty());
    EXPECT_TRUE(shownKeys().empty());
}

TEST_F(LocalRemindersTest, AReminderIsPostedUnderItsIdWithTheLibraryPathToOpen) {
    const auto at = fromNow(1h);
    run(reminders.schedule(
        LocalReminder{.id = "task:1", .at = at, .title = "Call", .body = "Mum", .path = "/tasks/1"}));
    ASSERT_EQ(notifications.posted().size(), 1u);
    const auto& posted = lastPosted();
    // The prefix "quorin.local." marks the notification as a local reminder, while the key stored
    // below uses the bare id.
    EXPECT_EQ(posted.id, "quorin.local.task:1");
    EXPECT_EQ(posted.title, "Call");
    EXPECT_EQ(posted.body, "Mum");
    EXPECT_EQ(json::Json::parse(posted.target),
              (json::Json{{"kind", "local-reminder"}, {"path", "/tasks/1"}, {"place", "library"}}));
    EXPECT_EQ(notifications.pending(), Strings{"quorin.local.task:1"});
    // The key is the id, "@" and the time in whole seconds, with the fraction cut off by the cast.
    EXPECT_EQ(shownKeys(), Strings{"task:1@" + std::to_string(static_cast<long long>(at.count()))});

    loop.advance(1h);
    ASSERT_EQ(notifications.shown().size(), 1u);
    EXPECT_EQ(notifications.shown().front().id, "quorin.local.task:1");
}

TEST_F(LocalRemindersTest, SoonOrLateRemindersComeAfterASecondAndLaterOnesAtTheirWholeSecond) {
    const auto now = clock.wallNow();
    struct Case {
        std::chrono::duration<double> offset;
        std::chrono::system_clock::time_point deliverAt;
    };
    // Times now or past are moved to one second ahead, so -10min and 0s both give now + 1s. Later
    // ones lose their fraction rather than being rounded: 2.7s gives now + 2s.
    const std::vector<Case> cases = {
        {-10min, now + 1s}, {0s, now + 1s}, {1s, now + 1s}, {2s, now + 2s}, {2.7s, now + 2s}, {3h, now + 3h},
    };
    // Each case gets an id of its own, so that none replaces another or counts as already
    // scheduled.
    int n = 0;
    for (const auto& each : cases) {
        run(reminders.schedule(reminder("r" + std::to_string(n++), fromNow(each.offset))));
        EXPECT_EQ(lastPosted().deliverAt, each.deliverAt) << each.offset.count();
    }
}

TEST_F(LocalRemindersTest, AReminderMoreThanADayLateIsSkippedWithoutError) {
    // At 25 hours late nothing is posted and no key is kept, yet the call succeeds. At 23 hours
    // late the reminder is still posted.
    run(reminders.schedule(reminder("late", fromNow(-25h))));
    EXPECT_TRUE(notifications.posted().empty());
    EXPECT_TRUE(shownKeys().empty());

    run(reminders.schedule(reminder("justInTime", fromNow(-23h))));
    EXPECT_EQ(notifications.posted().size(), 1u);
}

TEST_F(LocalRemindersTest, TheSameIdAndSecondIsScheduledOnceEvenWithAnotherTitle) {
    const auto at = fromNow(1h);
    run(reminders.schedule(reminder("task:1", at, "First")));
    // Half a second later is still the same whole second, so the key is equal and the request ends
    // without a post. The new title is lost with it.
    run(reminders.schedule(reminder("task:1", at + 0.5s, "Second")));
    ASSERT_EQ(notifications.posted().size(), 1u);
    EXPECT_EQ(lastPosted().title, "First");
    EXPECT_EQ(shownKeys().size(), 1u);
}

TEST_F(LocalRemindersTest, TheSameIdAtAnotherSecondReplacesThePendingReminder) {
    run(reminders.schedule(reminder("task:1", fromNow(1h))));
    run(reminders.schedule(reminder("task:1", fromNow(2h))));
    // Both requests are posted, but they share a notification id, so the second takes the place of
    // the first among the pending ones. Their keys differ in the second, and the older key stays
    // in the list.
    EXPECT_EQ(notifications.posted().size(), 2u);
    EXPECT_EQ(notifications.pending(), Strings{"quorin.local.task:1"});
    EXPECT_EQ(shownKeys().size(), 2u);
    // The first hour passes without a notification, which shows that the replaced one is really
    // gone.
    loop.advance(1h);
    EXPECT_TRUE(notifications.shown().empty());
    loop.advance(1h);
    EXPECT_EQ(notifications.shown().size(), 1u);
}

TEST_F(LocalRemindersTest, TheShownListKeepsTheLatestFiveHundredKeys) {
    Strings keys;
    // The list starts full. One more key makes 501, so the oldest, old0@1, is dropped from the
    // front and the new one goes to the end.
    for (int n = 0; n < 500; ++n)
        keys.push_back("old" + std::to_string(n) + "@1");
    defaults.set(std::string(shownRemindersKey), json::Json(keys));
    const auto at = fromNow(1h);
    run(reminders.schedule(reminder("new", at)));
    const auto kept = shownKeys();
    ASSERT_EQ(kept.size(), 500u);
    EXPECT_EQ(kept.front(), "old1@1");
    EXPECT_EQ(kept.back(), "new@" + std::to_string(static_cast<long long>(at.count())));
}

TEST_F(LocalRemindersTest, AnUnreadableShownListCountsAsEmpty) {
    // An object where a list belongs neither stops the reminder nor survives: the list is written
    // anew with the one key.
    defaults.set(std::string(shownRemindersKey), json::Json{{"not", "a list"}});
    run(reminders.schedule(reminder("task:1", fromNow(1h))));
    EXPECT_EQ(notifications.posted().size(), 1u);
    EXPECT_EQ(shownKeys().size(), 1u);
}

TEST_F(LocalRemindersTest, LongTitlesAndBodiesAreCutToWholeCharacters) {
    // "e" and a combining acute accent: one character of two code points.
    std::string accented;
    // These are 300 characters, 600 code points and 900 bytes. The title limit is 200 characters,
    // so a cut by code points would keep only 100 of them, and a cut by bytes could split one.
    for (int n = 0; n < 300; ++n)
        accented += "e\xCC\x81";
    std::string expectedTitle;
    for (int n = 0; n < 200; ++n)
        expectedTitle += "e\xCC\x81";
    auto made = reminder("task:1", fromNow(1h), accented);
    made.body = std::string(600, 'b');
    run(reminders.schedule(made));
    EXPECT_EQ(lastPosted().title, expectedTitle);
    EXPECT_EQ(lastPosted().body, std::string(500, 'b'));
}

TEST_F(LocalRemindersTest, TheSubtitleSaysThisMachineOnlyWhenAnAccountIsSaved) {
    run(reminders.schedule(reminder("alone", fromNow(1h))));
    EXPECT_EQ(lastPosted().subtitle, "");
    // The fixture hands the reminders a function that reads this flag, so the change counts from
    // the next request on.
    hasAccounts = true;
    run(reminders.schedule(reminder("withAccount", fromNow(1h))));
    EXPECT_EQ(lastPosted().subtitle, "On this Mac");
}

TEST_F(LocalRemindersTest, PermissionIsAskedOnlyWhenUndecidedAndTheReminderIsPostedWhateverTheAnswer) {
    notifications.setPermission(NotificationPermission::notDetermined);
    // The answer is a refusal, and both reminders are posted all the same. The second request
    // finds the question decided and does not ask again.
    notifications.setRequestAnswer(NotificationPermission::denied);
    run(reminders.schedule(reminder("first", fromNow(1h))));
    run(reminders.schedule(reminder("second", fromNow(1h))));
    EXPECT_EQ(notifications.permissionRequests(), 1u);
    EXPECT_EQ(notifications.posted().size(), 2u);
}

TEST_F(LocalRemindersTest, AFailedPostLeavesTheListAloneSoALaterRequestTriesAgain) {
    notifications.setUnavailable(true);
    EXPECT_THROW(run(reminders.schedule(reminder("task:1", fromNow(1h)))), NotificationError);
    // The key is stored only after a post has succeeded. Stored earlier, it would make the second
    // request below look like a repeat, and the reminder would never come.
    EXPECT_TRUE(shownKeys().empty());
    notifications.setUnavailable(false);
    run(reminders.schedule(reminder("task:1", fromNow(1h))));
    EXPECT_EQ(notifications.posted().size(), 1u);
}

// A reminder set again after it was withdrawn comes again: a withdrawal that silently stuck
// would answer the page's new request with success and never show it.
TEST_F(LocalRemindersTest, CancellingWithdrawsThePendingReminderAndForgetsItsKey) {
    const auto at = fromNow(1h);
    run(reminders.schedule(reminder("task:1", at)));
    run(reminders.schedule(reminder("task:2", at)));
    reminders.cancel("task:1");
    EXPECT_EQ(notifications.pending(), Strings{"quorin.local.task:2"});
    EXPECT_EQ(shownKeys().size(), 1u);
    // The id and second are the same as before, so this is posted only because cancelling removed
    // the key. It now stands after task:2 in the pending list.
    run(reminders.schedule(reminder("task:1", at)));
    EXPECT_EQ(notifications.pending(), (Strings{"quorin.local.task:2", "quorin.local.task:1"}));
}

// A reminder that already showed is not shown again, withdrawn or not.
TEST_F(LocalRemindersTest, AShownReminderKeepsItsKeyWhenCancelled) {
    const auto at = fromNow(2s);
    run(reminders.schedule(reminder("task:1", at)));
    // The clock passes the delivery time, so the reminder moves from pending to shown before it is
    // cancelled.
    loop.advance(5s);
    ASSERT_TRUE(notifications.pending().empty());
    ASSERT_EQ(notifications.shown().size(), 1u);
    reminders.cancel("task:1");
    EXPECT_EQ(shownKeys().size(), 1u);
    // The time is now three seconds past, well within the day allowed for late reminders. Without
    // the kept key this request would be posted again.
    run(reminders.schedule(reminder("task:1", at)));
    EXPECT_TRUE(notifications.pending().empty());
}

TEST_F(LocalRemindersTest, CancellingAllWithdrawsOnlyPendingReminders) {
    run(reminders.schedule(reminder("task:1", fromNow(1h))));
    run(reminders.schedule(reminder("task:2", fromNow(2h))));
    Notification other;
    // This id lacks the "quorin.local." prefix, so cancelling all reminders must leave it pending.
    other.id = "quorin.sync.done";
    other.deliverAt = clock.wallNow() + 1h;
    notifications.post(other);
    reminders.cancelAll();
    EXPECT_EQ(notifications.pending(), Strings{"quorin.sync.done"});
}

} // namespace
