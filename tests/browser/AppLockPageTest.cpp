// The app lock in the program as wired: the page turns it on with "lockSet" and the owner's
// confirmation, logind's PrepareForSleep on a private system bus covers every main and floating
// window, the covers keep clicks and keys from the page while Ctrl+Q still quits, a window
// opened while locked is covered before it shows, and the owner's confirmation takes the covers
// down and gives the keyboard back; "lockGet" reports the state throughout.
#include "platform/DBusSessionEvents.hpp"
#include "platform/GtkAppWindow.hpp"
#include "shell/FloatWindows.hpp"
#include "shell/MainWindowController.hpp"
#include "tests/browser/BrowserFixture.hpp"
#include "tests/browser/WindowInput.hpp"
#include "tests/support/FakeLogind.hpp"
#include "tests/support/PrivateBus.hpp"

using namespace quorin;
using json::Json;

namespace {

class AppLockPage : public quorin::testing::BrowserTest {
  protected:
    AppLockPage() : system(systemBus.connect()) {
        DBusSessionEvents::Options options;
        options.systemBus = system;
        options.sessionId = "c2";
        sessionEvents = std::make_shared<DBusSessionEvents>(options);
        host.reset();
        startHost();
        host->menuActions->install();
        host->quit = [this] { ++quits; };
    }
    // Before the private bus goes: the views first, then the host, as the fixture takes them down.
    ~AppLockPage() override {
        view.reset();
        spinFor(std::chrono::milliseconds(50));
        host.reset();
        sessionEvents.reset();
        g_object_unref(system);
    }

    // A main window as the menus open it, with its page ready and the keyboard.
    std::shared_ptr<MainWindowController> openMain() {
        const auto controller = host->windows->openMain("/");
        view = controller->view();
        EXPECT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
        EXPECT_TRUE(spinUntil([&] { return controller->window()->isKey(); }));
        return controller;
    }
    static GtkWindow* gtkWindowOf(const MainWindowController& controller) {
        return dynamic_cast<GtkAppWindow&>(*controller.window()).gtkWindow();
    }
    bool covered(const MainWindowController& controller) {
        return host->lockCovers->coverOf(gtkWindowOf(controller)) != nullptr;
    }
    bool covered(const FloatWindowController& controller) {
        return host->lockCovers->coverOf(dynamic_cast<GtkAppWindow&>(*controller.window()).gtkWindow()) !=
               nullptr;
    }
    // The page counts what reaches it.
    void listen() {
        value(R"(window.__heard = { clicks: 0, keys: 0 };
                 document.addEventListener("mousedown", () => window.__heard.clicks++, true);
                 document.addEventListener("keydown", () => window.__heard.keys++, true);
                 return true;)");
    }
    Json heard() { return value("return window.__heard;"); }
    Json lockAnswerAfter(int calls) {
        EXPECT_TRUE(pageShows("document.getElementById('lock-answer').dataset.calls === '" +
                              std::to_string(calls) + "'"));
        return value("return JSON.parse(document.getElementById('lock-answer').textContent);");
    }

    quorin::testing::PrivateBus systemBus;
    GDBusConnection* system;
    quorin::testing::FakeLogind logind{systemBus.address(), {}};
    quorin::testing::WindowInput input;
    int quits = 0;
};

TEST_F(AppLockPage, SleepCoversEveryWindowUntilTheOwnerConfirms) {
    ASSERT_TRUE(input.available());
    startPlaces();
    // The session's signals are followed once logind was asked for it.
    ASSERT_TRUE(spinUntil([&] { return !logind.calls().empty(); }));
    const auto first = openMain();
    const auto second = openMain();

    // Turning the lock on asks the owner.
    EXPECT_EQ(lockAnswerAfter(1)["answer"], (Json{{"lock", false}, {"lockAfter", 0}, {"method", "touchID"}}));
    value(R"(document.getElementById("lock-on").checked = true;
             document.getElementById("lock-after").value = "300";
             document.getElementById("lock-apply").click();
             return true;)");
    ASSERT_TRUE(spinUntil([&] { return ownerCheck->waitingCount() == 1; }));
    EXPECT_EQ(ownerCheck->reasons.back(), "turn on the Quorin lock");
    ownerCheck->answer(true);
    EXPECT_EQ(lockAnswerAfter(2),
              (Json{{"method", "lockSet"},
                    {"answer", {{"lock", true}, {"lockAfter", 300}, {"method", "touchID"}}}}));
    EXPECT_FALSE(covered(*first));

    value("await quorinHost.desktop('floatNote', { id: 'note1', title: 'Groceries' }); return true;");
    const auto floating = host->floats->find("note1");
    // Under the test harness it stays hidden, but it is covered all the same.
    ASSERT_TRUE(floating);

    value("document.getElementById('note-name').focus(); return true;");
    listen();
    logind.prepareForSleep(true);
    ASSERT_TRUE(spinUntil([&] { return covered(*first) && covered(*second) && covered(*floating); }));
    EXPECT_EQ(ownerCheck->waitingCount(), 0u) << "sleep covers without asking";
    spinFor(std::chrono::milliseconds(200));

    // Neither the pointer nor the keyboard reaches the covered page; shortcuts other than the
    // four that stay do nothing.
    ASSERT_TRUE(input.click(GTK_WIDGET(gtkWindowOf(*second))));
    input.type("ab");
    input.press(XK_Escape);
    const auto windowsBefore = host->windows->mains().size();
    input.press(XK_n, {XK_Control_L, XK_Shift_L});
    input.press(XK_comma, {XK_Control_L});
    spinFor(std::chrono::milliseconds(300));
    EXPECT_EQ(heard(), (Json{{"clicks", 0}, {"keys", 0}}));
    EXPECT_EQ(host->windows->mains().size(), windowsBefore);
    EXPECT_EQ(ownerCheck->waitingCount(), 0u);
    input.press(XK_q, {XK_Control_L});
    ASSERT_TRUE(spinUntil([&] { return quits == 1; }));

    // A window opened now is covered before it first draws; one closed while covered is let go.
    const auto third = host->windows->openMain("/");
    EXPECT_TRUE(covered(*third));
    const auto fourth = host->windows->openMain("/");
    EXPECT_TRUE(covered(*fourth));
    fourth->window()->close();
    third->window()->show();
    ASSERT_TRUE(spinUntil([&] { return third->window()->isKey(); }));

    // Return on the cover asks; a refusal keeps every cover, a confirmation takes them down.
    input.press(XK_Return);
    ASSERT_TRUE(spinUntil([&] { return ownerCheck->waitingCount() == 1; }));
    EXPECT_EQ(ownerCheck->reasons.back(), "unlock your notes");
    ownerCheck->answer(false);
    spinFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(covered(*first) && covered(*second) && covered(*third));
    input.press(XK_space);
    ASSERT_TRUE(spinUntil([&] { return ownerCheck->waitingCount() == 1; }));
    ownerCheck->answer(true);
    ASSERT_TRUE(spinUntil(
        [&] { return !covered(*first) && !covered(*second) && !covered(*third) && !covered(*floating); }));

    // The window that had the keyboard has it again, and the page's field still has its focus.
    third->window()->close();
    second->window()->show();
    ASSERT_TRUE(spinUntil([&] { return second->window()->isKey(); }));
    input.type("ok");
    ASSERT_TRUE(pageShows("document.getElementById('note-name').value === 'ok'"));
    EXPECT_EQ(value("return document.getElementById('lock-read').click(), true;"), true);
    EXPECT_EQ(lockAnswerAfter(2 + 1)["answer"],
              (Json{{"lock", true}, {"lockAfter", 300}, {"method", "touchID"}}));
}

} // namespace
