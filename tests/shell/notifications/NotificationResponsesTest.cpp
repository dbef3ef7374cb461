/*
 * Follows a notification from the page's options to what happens when it or one of its buttons is
 * clicked. The scripted notifications take the posted note, and activating a target string hands
 * it to NotificationResponses, which opens a path through the window manager and chrome or sends
 * the page a command. Opening brings the program forward, while an action such as Mark as Read
 * stays in the background. Which page hears an action depends on its place: a main page first,
 * then the runner, then a new window if the place is the current one.
 */
#include "shell/notifications/NotificationResponses.hpp"
#include "platform/testing/ScriptedNotifications.hpp"
#include "shell/notifications/PageNotifications.hpp"
#include "shell/reminders/LocalReminders.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/shell/LoopTesting.hpp"
#include "tests/shell/menus/MenuTesting.hpp"

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;
using json::Json;

namespace {

class NotificationResponsesTest : public MenuFixture {
  protected:
    // Both places used by the tests must be saved, or a click for acct:u1 would be treated as one
    // for an unknown place and open in the current one.
    NotificationResponsesTest() {
        saved.library = true;
        places::Account account;
        account.userId = "u1";
        saved.accounts.push_back(account);
    }

    // Posts the page's notification of a place and answers what the user can click: the
    // notification itself and each button, by label.
    Notification posted(const Json& options, std::optional<std::string> place) {
        // Goes through the same two conversions as a page's own request, so the targets and
        // buttons clicked later are the generated ones.
        auto made = systemNotification(pageNoteFrom(options, std::move(place)), saved);
        notifications.post(made);
        return made;
    }
    // An empty label clicks the notification itself. A label that no button has fails the test, so
    // a renamed button cannot pass as a click without effect.
    void click(const Notification& note, const std::string& label = "") {
        if (label.empty()) return notifications.activate(note.target);
        for (const auto& button : note.buttons)
            if (button.label == label) return notifications.activate(button.target);
        ADD_FAILURE() << "no button " << label;
    }
    std::vector<Json> notificationCommands(const QuorinWebView& page) {
        // Runs what is still queued first, so that an empty list means nothing was sent, not that
        // it has yet to arrive.
        loop.runUntilIdle();
        std::vector<Json> found;
        for (const auto& data : commands(*scripted(page)))
            if (data.value("type", "") == "notification") found.push_back(data);
        return found;
    }

    // A view the window manager holds, whose page has loaded.
    static void finishLoadingView(QuorinWebView& page) { scripted(page)->markLoaded(); }

    ScriptedNotifications notifications{loop, loop.clock()};
    // Must follow notifications, which it is given here together with the manager and chrome of
    // the base fixture.
    NotificationResponses responses{{notifications, *manager, chrome, [this] { ++activated; }}};
    int activated = 0;
};

// Carries two different thread values on purpose: the action test shows that the command gets ct,
// the one from commentThread.
const Json comment{{"title", "Ana replied"}, {"id", "c-1"},    {"path", "/d/NOTE"},
                   {"kind", "comment"},      {"thread", "th"}, {"commentThread", "ct"}};

TEST_F(NotificationResponsesTest, AClickOpensTheNoteInItsPlaceAndBringsTheProgramForward) {
    const auto main = loadedMain();
    click(posted(comment, "library"));
    // The library is the current place and is opened by navigating; u1 is not, so its path travels
    // with the request to switch place.
    click(posted(comment, "acct:u1"));
    loop.runUntilIdle();
    EXPECT_EQ(commands(viewOf(*main)).front(), navigateTo("/d/NOTE"));
    const auto& calls = viewOf(*main).functionCalls();
    EXPECT_EQ(calls.back().arguments, (Json{{"id", "acct:u1"}, {"path", "/d/NOTE"}}));
    EXPECT_EQ(activated, 2);
}

TEST_F(NotificationResponsesTest, OpenAndReplyOpenTheNoteToo) {
    const auto main = loadedMain();
    click(posted({{"title", "T"}, {"kind", "assigned"}, {"path", "/tasks/1"}}, "library"), "Open");
    // Despite being buttons, Open and Reply act like a click on the notification: they navigate,
    // bring the program forward and send the page no notification command.
    click(posted(comment, "library"), "Reply");
    EXPECT_EQ(commands(viewOf(*main)), (std::vector<Json>{navigateTo("/tasks/1"), navigateTo("/d/NOTE")}));
    EXPECT_TRUE(notificationCommands(*main->view()).empty());
    EXPECT_EQ(activated, 2);
}

TEST_F(NotificationResponsesTest, ALocalReminderWithoutAPlaceOpensInTheLibrary) {
    const auto main = loadedMain();
    TempFolder settings;
    // A separate store in a temporary folder, hiding the fixture's defaults. The folder is
    // declared first so that it outlives the store.
    Defaults defaults{settings.path / "defaults.json"};
    LocalReminders reminders{notifications, defaults, loop.clock(), [] { return true; }};
    const auto at = std::chrono::duration<double>(loop.clock().wallNow().time_since_epoch()) + 1h;
    Outcome<void> scheduled;
    spawn(loop, capture(reminders.schedule(
                            {.id = "task:1", .at = at, .title = "Call", .body = "", .path = "/tasks/1"}),
                        scheduled));
    // Scheduling is asynchronous. It has to finish before the clock moves, or the reminder might
    // not be set when its hour comes.
    pumpUntil(loop, [&] { return scheduled.done; });
    // Moves the scripted clock exactly to the due time, so the reminder shows without a real wait.
    loop.advance(1h);
    ASSERT_EQ(notifications.shown().size(), 1u);
    click(notifications.shown().front());
    // A target written by hand, with no place in it, as a local reminder may come without one.
    notifications.activate(Json{{"kind", "local-reminder"}, {"path", "/tasks/2"}}.dump());
    // With u1 as the current place the library is now another place, so the third path arrives as
    // a switch with the id library instead of a navigation.
    manager->currentPlace = [] { return std::optional<std::string>("acct:u1"); };
    notifications.activate(Json{{"kind", "local-reminder"}, {"path", "/tasks/3"}}.dump());
    loop.runUntilIdle();
    EXPECT_EQ(commands(viewOf(*main)), (std::vector<Json>{navigateTo("/tasks/1"), navigateTo("/tasks/2")}));
    EXPECT_EQ(viewOf(*main).functionCalls().back().arguments,
              (Json{{"id", "library"}, {"path", "/tasks/3"}}));
}

TEST_F(NotificationResponsesTest, AnActionGoesToTheMainPageOfItsPlaceWithTheCommand) {
    // The runner and the quick add view belong to the same place and are loaded before the main
    // window, so picking the first matching view would choose wrongly.
    const auto runner = addView(ViewRole::runner, "library");
    finishLoadingView(*runner);
    const auto quick = addView(ViewRole::quickAdd, "library");
    finishLoadingView(*quick);
    const auto main = loadedMain();
    click(posted(comment, "library"), "Mark as Read");
    EXPECT_EQ(notificationCommands(*main->view()), (std::vector<Json>{{{"type", "notification"},
                                                                       {"action", "read"},
                                                                       {"id", "c-1"},
                                                                       {"kind", "comment"},
                                                                       {"path", "/d/NOTE"},
                                                                       {"thread", "ct"}}}));
    EXPECT_TRUE(notificationCommands(*runner).empty());
    EXPECT_TRUE(notificationCommands(*quick).empty());
    // The action is done without bringing the program forward, unlike a click that opens the note.
    EXPECT_EQ(activated, 0);
}

TEST_F(NotificationResponsesTest, WithoutAPageOfThePlaceTheRunnerOrTheFrontWindowGetsIt) {
    const auto runner = addView(ViewRole::runner, "acct:u1");
    finishLoadingView(*runner);
    // u1 has no main page, so its loaded runner gets the command. The options had no path or
    // thread, and the command leaves those fields out.
    click(posted({{"title", "T"}, {"kind", "due"}, {"id", "r"}}, "acct:u1"), "Complete");
    EXPECT_EQ(notificationCommands(*runner),
              (std::vector<Json>{
                  {{"type", "notification"}, {"action", "complete"}, {"id", "r"}, {"kind", "due"}}}));

    // The current place with no page yet: a main window opens and hears it once loaded.
    click(posted({{"title", "T"}, {"kind", "due"}, {"id", "l"}}, "library"), "Snooze Until Tomorrow");
    // The library is the current place, so a window is opened for it rather than dropping the
    // action; the command waits, as the next check shows.
    ASSERT_EQ(manager->mains().size(), 1u);
    const auto& opened = manager->mains().front();
    EXPECT_TRUE(notificationCommands(*opened->view()).empty());
    finishLoading(*opened->view());
    // Runs the work waiting for this view, which delivers the command exactly once.
    chrome.pageDidLoad(opened->view());
    const auto heard = notificationCommands(*opened->view());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0]["action"], "snooze-tomorrow");
}

TEST_F(NotificationResponsesTest, AnActionForAnotherPlaceWithNoPageIsDropped) {
    const auto main = loadedMain();
    // u1 has neither a page nor a runner here and is not the current place. The command must not
    // go to the library's page, and no window opens for it.
    click(posted({{"title", "T"}, {"kind", "due"}}, "acct:u1"), "Complete");
    EXPECT_TRUE(notificationCommands(*main->view()).empty());
    EXPECT_EQ(manager->mains().size(), 1u);
}

} // namespace
