/*
 * Checks the two handlers through which a page schedules and cancels local reminders, from the
 * JSON options to the posted notification. The fixture's helpers build a call for a given place
 * and run the handler's task to its end, with the library as the default place. Options without a
 * usable id or time make the call fail, while later failures come back as a false value in the
 * reply. Only the library's pages may touch the reminders, so the account place is there to be
 * turned away.
 */
#include "shell/ShellReminderMethods.hpp"

#include "shell/ShellPlaces.hpp"
#include "tests/shell/reminders/ReminderTesting.hpp"

using namespace quorin;
using namespace quorin::testing;
using json::Json;
using Strings = std::vector<std::string>;

namespace {

constexpr const char* accountPlace = "acct:user_1";

class ShellReminderMethodsTest : public ReminderFixture {
  protected:
    // Gives the account place its mode before any call, since the handlers get these places to
    // tell account pages from the library's.
    ShellReminderMethodsTest() { places.modes[accountPlace] = "account"; }

    // The call refers to the fixture's services and bridge, which outlive the task that uses it.
    ShellCall call(const std::string& method, Json options, const std::string& place) {
        return ShellCall{method, std::move(options), CallContext{place}, services, bridge};
    }
    Json schedule(Json options, const std::string& place = "library") {
        return run(shellMethods::notifySchedule(call("notifySchedule", std::move(options), place), reminders,
                                                places));
    }
    Json cancel(Json options, const std::string& place = "library") {
        return run(
            shellMethods::notifyCancel(call("notifyCancel", std::move(options), place), reminders, places));
    }
    // Milliseconds since 1970 an hour after the clock's now.
    double inAnHour() const { return (fromNow(std::chrono::hours(1))).count() * 1000.0; }

    ScriptedPlaces places;
    ShellServices services{loop, nullptr, nullptr, nullptr};
    BridgeContext bridge;
};

TEST_F(ShellReminderMethodsTest, WithoutAnIdOrATimeTheCallFails) {
    // A value of the wrong type counts as missing: an id given as a number and a time given as
    // text get the same error.
    const std::vector<Json> cases = {
        {{"at", 1.0}},
        {{"id", "task:1"}},
        {{"id", 7}, {"at", 1.0}},
        {{"id", "task:1"}, {"at", "tomorrow"}},
    };
    for (const auto& options : cases) {
        try {
            schedule(options);
            ADD_FAILURE() << options.dump() << " was taken";
        } catch (const BridgeError& error) {
            EXPECT_EQ(error, BridgeError("invalid_argument", "Not a reminder.")) << options.dump();
        }
    }
    EXPECT_TRUE(notifications.posted().empty());
}

TEST_F(ShellReminderMethodsTest, SchedulesWithTheDefaultTitleBodyAndPath) {
    // The extra 123 milliseconds give the time a part of a second that must not reach the key.
    const double at = inAnHour() + 123;
    EXPECT_EQ(schedule({{"id", "task:1"}, {"at", at}}), (Json{{"value", true}}));
    ASSERT_EQ(notifications.posted().size(), 1u);
    const auto& posted = notifications.posted().front();
    EXPECT_EQ(posted.title, "Reminder");
    EXPECT_EQ(posted.body, "");
    EXPECT_EQ(Json::parse(posted.target).at("path"), "/tasks");
    // Milliseconds become seconds, and the key keeps the whole second.
    EXPECT_EQ(shownKeys(), Strings{"task:1@" + std::to_string(static_cast<long long>(at / 1000))});
}

TEST_F(ShellReminderMethodsTest, TheGivenTitleBodyAndPathAreUsed) {
    schedule(
        {{"id", "task:1"}, {"at", inAnHour()}, {"title", "Call"}, {"body", "Mum"}, {"path", "/tasks/9"}});
    ASSERT_EQ(notifications.posted().size(), 1u);
    EXPECT_EQ(notifications.posted().front().title, "Call");
    EXPECT_EQ(notifications.posted().front().body, "Mum");
    EXPECT_EQ(Json::parse(notifications.posted().front().target).at("path"), "/tasks/9");
}

TEST_F(ShellReminderMethodsTest, FailuresAnswerFalseAndSkippedRemindersTrue) {
    // This id is text, so it passes the handler's own check and is refused by the reminders. The
    // page gets false instead of an error.
    EXPECT_EQ(schedule({{"id", "no/slashes"}, {"at", inAnHour()}}), (Json{{"value", false}}));
    notifications.setUnavailable(true);
    EXPECT_EQ(schedule({{"id", "task:1"}, {"at", inAnHour()}}), (Json{{"value", false}}));
    notifications.setUnavailable(false);
    // One hour ahead less 26 hours is 25 hours ago, past the day a reminder may be late. Skipping
    // it is no failure, so the answer is true although nothing is posted.
    const double dayAndHourAgo = inAnHour() - 26.0 * 3600 * 1000;
    EXPECT_EQ(schedule({{"id", "task:1"}, {"at", dayAndHourAgo}}), (Json{{"value", true}}));
    EXPECT_TRUE(notifications.posted().empty());
}

TEST_F(ShellReminderMethodsTest, AccountPagesNeitherScheduleNorCancelTheLibrarysReminders) {
    EXPECT_EQ(schedule({{"id", "task:1"}, {"at", inAnHour()}}, accountPlace), (Json{{"value", false}}));
    EXPECT_TRUE(notifications.posted().empty());

    schedule({{"id", "task:1"}, {"at", inAnHour()}});
    // The account page gets the same empty reply as a successful cancel; only the pending list
    // shows that the library's reminder was left alone.
    EXPECT_EQ(cancel({{"id", "task:1"}}, accountPlace), Json::object());
    EXPECT_EQ(notifications.pending(), Strings{"quorin.local.task:1"});

    EXPECT_EQ(cancel({{"id", "task:1"}}), Json::object());
    EXPECT_TRUE(notifications.pending().empty());
}

TEST_F(ShellReminderMethodsTest, CancelWithoutAnIdAnswersEmpty) {
    schedule({{"id", "task:1"}, {"at", inAnHour()}});
    // A cancel without an id withdraws nothing, and in particular is not taken as a wish to cancel
    // every reminder.
    EXPECT_EQ(cancel(Json::object()), Json::object());
    EXPECT_EQ(notifications.pending(), Strings{"quorin.local.task:1"});
}

} // namespace
