/*
 * Checks the hot key on its way through the global shortcuts portal, in two parts. The first turns
 * accelerators into key combinations and then into the trigger texts the portal expects. The
 * second runs a HotKey on PortalGlobalKeys against a fake portal on a private bus, so
 * registrations, refusals and key presses travel as real bus messages. Their effects arrive later,
 * which is why the tests iterate the main context until a condition holds instead of checking at
 * once.
 */
#include "platform/GLibRunLoop.hpp"
#include "platform/PortalGlobalKeys.hpp"
#include "platform/PortalTrigger.hpp"
#include "shell/HotKey.hpp"
#include "tests/support/FakeGlobalShortcutsPortal.hpp"
#include "tests/support/MainContextWait.hpp"
#include "tests/support/PrivateBus.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace quorin;
using namespace quorin::testing;

namespace {

// Gives no value in two cases: the accelerator can't be parsed, or its key has no name in the
// portal's syntax.
std::optional<std::string> triggerOf(const char* accelerator) {
    const auto combo = parseAccelerator(accelerator);
    return combo ? portalTrigger(*combo) : std::nullopt;
}

TEST(PortalTrigger, EveryAcceleratorKeyHasItsNameInThePortalsSyntax) {
    const struct {
        const char* accelerator;
        const char* trigger;
    } cases[] = {
        {"Alt+Space", "ALT+space"},
        {"Option+Space", "ALT+space"},
        // The Command words mean Ctrl; Super and Meta the logo key. The order is fixed.
        {"CmdOrCtrl+Shift+K", "CTRL+SHIFT+k"},
        {"Shift+Cmd+K", "CTRL+SHIFT+k"},
        {"Super+Alt+Ctrl+Shift+Z", "CTRL+ALT+SHIFT+LOGO+z"},
        {"Meta+A", "LOGO+a"},
        {"Ctrl+0", "CTRL+0"},
        {"Ctrl+9", "CTRL+9"},
        {"Alt+F1", "ALT+F1"},
        {"Alt+F20", "ALT+F20"},
        {"Ctrl+Tab", "CTRL+Tab"},
        {"Ctrl+Escape", "CTRL+Escape"},
        {"Ctrl+Home", "CTRL+Home"},
        {"Ctrl+End", "CTRL+End"},
        {"Ctrl+PageUp", "CTRL+Page_Up"},
        {"Ctrl+PageDown", "CTRL+Page_Down"},
        {"Ctrl+Enter", "CTRL+Return"},
        {"Ctrl+Return", "CTRL+Return"},
        {"Ctrl+Backspace", "CTRL+BackSpace"},
        {"Ctrl+Delete", "CTRL+Delete"},
        {"Ctrl+Up", "CTRL+Up"},
        {"Ctrl+Down", "CTRL+Down"},
        {"Ctrl+Left", "CTRL+Left"},
        {"Ctrl+Right", "CTRL+Right"},
        {"Ctrl+Plus", "CTRL+equal"},
        {"Ctrl+=", "CTRL+equal"},
        {"Ctrl+`", "CTRL+grave"},
        {"Ctrl+-", "CTRL+minus"},
        {"Ctrl+[", "CTRL+bracketleft"},
        {"Ctrl+]", "CTRL+bracketright"},
        {"Ctrl+\\", "CTRL+backslash"},
        {"Ctrl+;", "CTRL+semicolon"},
        {"Ctrl+'", "CTRL+apostrophe"},
        {"Ctrl+,", "CTRL+comma"},
        {"Ctrl+.", "CTRL+period"},
        {"Ctrl+/", "CTRL+slash"},
    };
    // Every row expects a trigger, so an accelerator that no longer parses fails here as well.
    for (const auto& row : cases)
        EXPECT_EQ(triggerOf(row.accelerator), std::string(row.trigger)) << row.accelerator;
    // A keysym the accelerators never hold has no name here.
    EXPECT_EQ(portalTrigger(KeyCombo{0x1008ff13, KeyCombo::control}), std::nullopt);
}

// The hot key over the portal on a bus of the test's own, as the program runs it on KDE Plasma.
class HotKeyOverThePortal : public ::testing::Test {
  protected:
    // The callbacks only record what happened, for the tests to wait on. They capture the fixture,
    // which outlives the hot key.
    HotKeyOverThePortal() : connection(bus.connect()) {
        hotKey->action = [this] { ++presses; };
        hotKey->refused = [this](const std::string& error) { refusal = error; };
    }
    // The hot key goes first because it refers to the keys object, and that object goes before the
    // connection it was given. Work still pending from taking them down is run before the last
    // reference to the connection is dropped.
    ~HotKeyOverThePortal() override {
        hotKey.reset();
        keys.reset();
        iterateReady();
        g_object_unref(connection);
    }

    // Waits until the portal has seen a binding, lets the messages still under way arrive, and
    // returns the session of the newest binding. A function that returns a value can't use ASSERT,
    // so after a timeout the expectation fails and the result is an empty text. Once a binding
    // exists it no longer waits for another.
    std::string boundSession() {
        EXPECT_TRUE(iterateUntil([&] { return !portal.bindings().empty(); }));
        portal.drain();
        iterateReady();
        return portal.bindings().empty() ? std::string() : portal.bindings().back().session;
    }

    // Members are built in this order: the bus must run before the connection and the fake portal
    // can use it, and the hot key needs both the loop and the keys.
    PrivateBus bus;
    // The fixture owns this reference and releases it in its destructor.
    GDBusConnection* connection;
    FakeGlobalShortcutsPortal portal{bus.address()};
    GLibRunLoop loop;
    std::unique_ptr<PortalGlobalKeys> keys = std::make_unique<PortalGlobalKeys>(connection);
    std::unique_ptr<HotKey> hotKey = std::make_unique<HotKey>(loop, *keys);
    int presses = 0;
    std::optional<std::string> refusal;
};

TEST_F(HotKeyOverThePortal, TheActivatedShortcutRunsTheHotKeyAction) {
    // No error means only that the request was accepted. The hot key already counts as active
    // before the portal has answered.
    EXPECT_EQ(hotKey->registerShortcut("CmdOrCtrl+Shift+K"), std::nullopt);
    EXPECT_TRUE(hotKey->active());
    const auto session = boundSession();
    EXPECT_EQ(portal.bindings().back().preferredTrigger, "CTRL+SHIFT+k");
    portal.activate(session, PortalGlobalKeys::shortcutId);
    // The activation comes back over the bus, so the count changes only while the context is
    // iterated.
    EXPECT_TRUE(iterateUntil([&] { return presses == 1; }));
    EXPECT_EQ(refusal, std::nullopt);
}

TEST_F(HotKeyOverThePortal, PausingEndsTheSessionAndResumingBindsTheShortcutAgain) {
    hotKey->registerShortcut("Alt+Space");
    const auto first = boundSession();
    hotKey->setPaused(true);
    // Pausing has to end the session at the portal itself, not just ignore its presses.
    EXPECT_TRUE(iterateUntil([&] { return portal.closedSessions() == std::vector<std::string>{first}; }));
    hotKey->setPaused(false);
    // The first binding is still in the list, so boundSession would return at once with the old
    // session. Waiting for the second entry prevents that.
    EXPECT_TRUE(iterateUntil([&] { return portal.bindings().size() == 2; }));
    const auto second = boundSession();
    EXPECT_NE(second, first);
    EXPECT_EQ(portal.bindings().back().preferredTrigger, "ALT+space");
    portal.activate(second, PortalGlobalKeys::shortcutId);
    EXPECT_TRUE(iterateUntil([&] { return presses == 1; }));
}

TEST_F(HotKeyOverThePortal, AShortcutTheUserTurnsDownIsReportedAndLeavesNoShortcut) {
    // The answer has to be set before registering, since the portal uses it when the binding
    // request arrives.
    portal.answerBindingsWith(FakeGlobalShortcutsPortal::cancelled);
    // The refusal isn't known yet, so registering reports no error. It arrives later through the
    // refused callback, which then also finds the shortcut cleared.
    EXPECT_EQ(hotKey->registerShortcut("Alt+Space"), std::nullopt);
    EXPECT_TRUE(iterateUntil([&] { return refusal.has_value(); }));
    EXPECT_EQ(refusal, std::string(hotKeyTaken));
    EXPECT_FALSE(hotKey->active());
    EXPECT_EQ(hotKey->registered(), std::nullopt);
}

TEST_F(HotKeyOverThePortal, AnUnusableShortcutNeverReachesThePortal) {
    EXPECT_EQ(hotKey->registerShortcut("Cmd+F21"), std::string(hotKeyUnusable));
    // Gives a request sent by mistake the time to reach the portal; without this the lists could
    // be empty just because nothing had been delivered yet.
    portal.drain();
    iterateReady();
    EXPECT_TRUE(portal.openSessions().empty());
    EXPECT_TRUE(portal.bindings().empty());
}

} // namespace
