// GApplication registers on the session bus of the process, so these tests run alone, under
// dbus-run-session, with a stand-in notification server on that bus.
#include "platform/GioNotifications.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "tests/support/FakeNotificationServer.hpp"
#include "tests/support/MainContextWait.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

namespace {

std::string sessionBusAddress() {
    const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address) throw std::runtime_error("no session bus: run the tests under dbus-run-session");
    return address;
}

// Numbers the ids (App1, App2, ...) so that no two applications of the process claim the same bus
// name; a second one with a taken name would register as a remote of the first. The caller owns
// the reference.
GApplication* newApplication() {
    static int made = 0;
    const std::string id = "com.quorin.NotificationTests.App" + std::to_string(++made);
    return g_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS);
}

// Gives each test a freshly registered application with a GioNotifications on it, while one fake
// server serves the whole suite. Time moves only through the manual loop and clock, and the
// targets of activated notifications collect in targets.
class GioNotificationsOnSessionBus : public ::testing::Test {
  protected:
    // GIO would pick org.gtk.Notifications where a desktop shell runs; here the freedesktop
    // server stands in. It stays until the process ends: when its name goes, GIO's freedesktop
    // backend lets go of the notifications it remembers, and one whose application is already
    // gone then frees them twice.
    static void SetUpTestSuite() {
        // Set before the first application of the suite is made, so it is in place when GIO
        // chooses its backend.
        g_setenv("GNOTIFICATION_BACKEND", "freedesktop", TRUE);
        if (!server) server = new FakeNotificationServer(sessionBusAddress());
    }

    GioNotificationsOnSessionBus() {
        // The tests count and index what the server has shown from zero, so what an earlier test
        // left there has to go first.
        server->forget();
        GError* error = nullptr;
        if (!g_application_register(application, nullptr, &error)) {
            std::string message = error->message;
            g_error_free(error);
            throw std::runtime_error("cannot register the application: " + message);
        }
        notifications = std::make_unique<GioNotifications>(application, loop, clock);
        listening =
            notifications->onActivate([this](const std::string& target) { targets.push_back(target); });
    }
    ~GioNotificationsOnSessionBus() override {
        // The notifications object works on the application through a plain pointer and takes its
        // action off it at the end, so it must go before the application's reference is dropped.
        notifications.reset();
        g_object_unref(application);
        iterateReady();
    }

    static Notification note(std::string id, std::string title = "Title") {
        Notification made;
        made.id = std::move(id);
        made.title = std::move(title);
        return made;
    }

    // Counts posts, not notifications on screen: a post that replaces an earlier one adds another
    // entry to shown().
    bool serverShows(std::size_t count) {
        return iterateUntil([&] { return server->shown().size() >= count; });
    }
    // Runs what the bus has delivered to the application so far.
    void settle() {
        flush(g_application_get_dbus_connection(application));
        iterateReady();
    }

    static inline FakeNotificationServer* server = nullptr;
    GApplication* application = newApplication();
    // Declared before loop, which is built on it; members are initialised in this order.
    ManualClock clock;
    ManualRunLoop loop{clock};
    std::unique_ptr<GioNotifications> notifications;
    Subscription listening;
    Strings targets;
};

TEST_F(GioNotificationsOnSessionBus, APostShowsItsTextAndButtonsUnderTheApplicationsName) {
    auto mention = note("quorin.n.1", "Mention");
    mention.subtitle = "On this Mac";
    mention.body = "Ada mentioned you";
    mention.buttons = {{"Reply", R"({"action":"reply"})"}, {"Mark as Read", R"({"action":"read"})"}};
    notifications->post(mention);

    ASSERT_TRUE(serverShows(1));
    const auto shown = server->shown().front();
    EXPECT_EQ(shown.summary, "Mention");
    EXPECT_EQ(shown.body, "On this Mac\nAda mentioned you");
    EXPECT_EQ(shown.desktopEntry, g_application_get_application_id(application));
    // The list holds a key and a label in turn: the default action's pair, then one pair per
    // button, so the labels of the two buttons stand at 3 and 5.
    ASSERT_EQ(shown.actions.size(), 6u);
    EXPECT_EQ(shown.actions[0], "default");
    EXPECT_EQ((Strings{shown.actions[3], shown.actions[5]}), (Strings{"Reply", "Mark as Read"}));
}

TEST_F(GioNotificationsOnSessionBus, TheSubtitleOpensTheBodyAndTextsArriveAsUtf8) {
    struct Case {
        const char* title;
        const char* subtitle;
        const char* body;
        const char* summary;
        const char* shownBody;
    };
    // The last case has bytes that are not valid UTF-8, which D-Bus strings must be: a lone 0xe9
    // and 0xff each arrive as the replacement character U+FFFD, ef bf bd.
    const Case cases[] = {
        {"Title", "", "", "Title", ""},
        {"Title", "On this Mac", "", "Title", "On this Mac"},
        {"Title", "", "Body", "Title", "Body"},
        {"Title", "On this Mac", "Body", "Title", "On this Mac\nBody"},
        {"Caf\xe9", "", "x\xff", "Caf\xef\xbf\xbd", "x\xef\xbf\xbd"},
    };
    int n = 0;
    for (const auto& each : cases) {
        // A different id for each case keeps one post from replacing another, so shown[i] belongs
        // to cases[i].
        auto made = note("n" + std::to_string(n++), each.title);
        made.subtitle = each.subtitle;
        made.body = each.body;
        notifications->post(made);
    }
    ASSERT_TRUE(serverShows(std::size(cases)));
    const auto shown = server->shown();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(shown[i].summary, cases[i].summary) << i;
        EXPECT_EQ(shown[i].body, cases[i].shownBody) << i;
    }
}

TEST_F(GioNotificationsOnSessionBus, AServerThatReadsMarkupGetsTheBodyEscaped) {
    auto made = note("quorin.n.m", "<b>Title</b>");
    made.body = "<a href=\"https://example.org\">x</a> & <img src=\"file:///etc/passwd\">";
    server->setCapabilities({"actions", "body", "body-markup"});
    notifications->post(made);
    ASSERT_TRUE(serverShows(1));
    // The server is shared, so the list without markup has to be back before the next
    // notifications object asks for it.
    server->setCapabilities({"actions", "body"});
    // Only the body is escaped; the title goes out as written even to a server that reads markup.
    EXPECT_EQ(server->shown()[0].summary, "<b>Title</b>");
    EXPECT_EQ(server->shown()[0].body,
              "&lt;a href=&quot;https://example.org&quot;&gt;x&lt;/a&gt; &amp; &lt;img "
              "src=&quot;file:///etc/passwd&quot;&gt;");

    // Asked again by a new program's notifications, a server without markup gets the text as it is.
    listening.reset();
    // The old object must be gone before the new one is made, because both put the same action on
    // the same application.
    notifications.reset();
    notifications = std::make_unique<GioNotifications>(application, loop, clock);
    notifications->post(made);
    ASSERT_TRUE(serverShows(2));
    EXPECT_EQ(server->shown()[1].body, made.body);
}

TEST_F(GioNotificationsOnSessionBus, ClickingTheNotificationOrAButtonHandsBackItsTarget) {
    // Quotes, backslashes and parentheses are syntax in GVariant text or detailed action names, so
    // this target shows whether it comes back byte for byte.
    const std::string tricky = R"json({"path":"/n/a'b\"c)(","text":"ü \\ (x)"})json";
    auto first = note("first");
    first.target = tricky;
    auto second = note("second");
    second.target = "unused";
    second.buttons = {{"Complete", R"({"action":"complete","id":"t'1"})"}};
    notifications->post(first);
    notifications->post(second);
    ASSERT_TRUE(serverShows(2));
    // The application has to receive the ids the server gave its notifications; until then it
    // could not match a click to one of them.
    settle();

    const auto shown = server->shown();
    server->invoke(shown[0].id, "default");
    // Entry 2 is the button's key, after the default action's key and label. The button's own
    // target must arrive, not the notification's "unused".
    server->invoke(shown[1].id, shown[1].actions[2]);
    ASSERT_TRUE(iterateUntil([&] { return targets.size() == 2; }));
    EXPECT_EQ(targets, (Strings{tricky, R"({"action":"complete","id":"t'1"})"}));
}

TEST_F(GioNotificationsOnSessionBus, APostWithAShownIdReplacesItAndWithdrawTakesItAway) {
    notifications->post(note("quorin.n.7", "first"));
    ASSERT_TRUE(serverShows(1));
    // Lets the application learn the first notification's id, which the second post must name as
    // the one it replaces.
    settle();
    notifications->post(note("quorin.n.7", "second"));
    ASSERT_TRUE(serverShows(2));
    settle();
    const auto shown = server->shown();
    EXPECT_EQ(shown[1].replaces, shown[0].id);
    EXPECT_EQ(shown[1].summary, "second");

    notifications->withdraw("quorin.n.7");
    ASSERT_TRUE(iterateUntil([&] { return !server->closed().empty(); }));
    // The replacement keeps the id of the notification it took over, so that id is the one closed.
    EXPECT_EQ(server->closed(), std::vector<guint32>{shown[0].id});
}

TEST_F(GioNotificationsOnSessionBus, ANotificationForLaterIsShownWhenItsTimeComes) {
    auto at = [&](std::string id, std::chrono::minutes fromNow) {
        auto made = note(std::move(id));
        made.deliverAt = clock.wallNow() + fromNow;
        notifications->post(made);
    };
    at("quorin.local.later", 10min);
    at("quorin.local.cancelled", 5min);
    at("quorin.local.withdrawn", 5min);
    // The order goes by delivery time, not by posting: the two due in 5 minutes come before the
    // one posted first, due in 10.
    EXPECT_EQ(notifications->pending(),
              (Strings{"quorin.local.cancelled", "quorin.local.withdrawn", "quorin.local.later"}));
    // An id that is not pending is passed over without an error.
    notifications->cancelPending({"quorin.local.cancelled", "unknown"});
    notifications->withdraw("quorin.local.withdrawn");
    EXPECT_EQ(notifications->pending(), Strings{"quorin.local.later"});

    // One second short of the due time nothing may be shown; the next advance lands exactly on it,
    // and that is enough.
    loop.advance(10min - 1s);
    settle();
    EXPECT_TRUE(server->shown().empty());
    loop.advance(1s);
    ASSERT_TRUE(serverShows(1));
    EXPECT_EQ(server->shown().front().summary, "Title");
    EXPECT_TRUE(notifications->pending().empty());
    // Withdrawing a notification that was still waiting must not reach the server, which never
    // showed it.
    EXPECT_TRUE(server->closed().empty());
}

TEST_F(GioNotificationsOnSessionBus, NothingIsShownThroughAnApplicationOffTheBus) {
    GApplication* unregistered = newApplication();
    {
        GioNotifications offBus(unregistered, loop, clock);
        EXPECT_THROW(offBus.post(note("a")), NotificationError);
        auto later = note("b");
        later.deliverAt = clock.wallNow() + 1min;
        // A notification for later is refused at once, not when its time comes, and leaves nothing
        // pending.
        EXPECT_THROW(offBus.post(later), NotificationError);
        EXPECT_TRUE(offBus.pending().empty());
        // Unlike post, withdraw must not throw without a bus.
        offBus.withdraw("a");
    }
    g_object_unref(unregistered);
    EXPECT_THROW(notifications->post(note("")), std::invalid_argument);
    // Gives a notification sent by mistake the time to arrive; otherwise the empty list could just
    // mean it was still under way.
    server->drain();
    settle();
    EXPECT_TRUE(server->shown().empty());
}

TEST_F(GioNotificationsOnSessionBus, TheActionLivesAsLongAsTheObject) {
    auto* group = G_ACTION_GROUP(application);
    ASSERT_TRUE(g_action_group_has_action(group, GioNotifications::actionName));
    // A desktop shell that speaks org.gtk.Notifications activates the action directly.
    g_action_group_activate_action(group, GioNotifications::actionName, g_variant_new_string("direct"));
    // Activation calls the listener before it returns, so no main loop iteration is needed here.
    EXPECT_EQ(targets, Strings{"direct"});
    notifications.reset();
    EXPECT_FALSE(g_action_group_has_action(group, GioNotifications::actionName));
}

} // namespace
