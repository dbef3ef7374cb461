/*
 * Checks global shortcuts requested from the desktop portal, and the choice between the portal, an
 * X11 grab and nothing. The fixture puts a fake portal on a private bus, connects the keys to it
 * and counts presses and refusals. A test calls grab(), turns the main context until the fake
 * reports the expected binding or session, and then checks the counts. Before claiming that
 * nothing more happened, tests drain the portal and run the ready events, so that a late message
 * would have been counted.
 */
#include "platform/PortalGlobalKeys.hpp"
#include "platform/DesktopGlobalKeys.hpp"
#include "tests/support/FakeGlobalShortcutsPortal.hpp"
#include "tests/support/MainContextWait.hpp"
#include "tests/support/PrivateBus.hpp"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace quorin;
using namespace quorin::testing;

namespace {

using Binding = FakeGlobalShortcutsPortal::Binding;

TEST(ChooseGlobalKeys, X11GrabsWaylandUsesThePortalWhereOfferedAndElseNothing) {
    const struct {
        DisplayKind display;
        // No value means that the portal or its interface is absent; 0 leads to the same choice.
        std::optional<std::uint32_t> version;
        GlobalKeysKind chosen;
    } cases[] = {
        {DisplayKind::x11, std::nullopt, GlobalKeysKind::x11},
        // KDE offers the portal under X11 too; the grab needs no one's approval.
        {DisplayKind::x11, 1u, GlobalKeysKind::x11},
        {DisplayKind::wayland, 1u, GlobalKeysKind::portal},
        {DisplayKind::wayland, 2u, GlobalKeysKind::portal},
        // GNOME 43: a portal without the GlobalShortcuts interface.
        {DisplayKind::wayland, std::nullopt, GlobalKeysKind::none},
        {DisplayKind::wayland, 0u, GlobalKeysKind::none},
        {DisplayKind::other, 1u, GlobalKeysKind::none},
    };
    // In a failure message 99 stands for a missing version.
    for (const auto& row : cases)
        EXPECT_EQ(chooseGlobalKeys(row.display, row.version), row.chosen)
            << int(row.display) << " " << row.version.value_or(99);
}

// The members are declared in the order they depend on each other: the bus, the connection made
// from it, the fake portal at its address, then the keys on the connection. Moving one up would
// use another before it is built.
class PortalGlobalKeysTest : public ::testing::Test {
  protected:
    PortalGlobalKeysTest() : connection(bus.connect()) {
        keys->pressed = [this] { ++presses; };
        keys->refused = [this] { ++refusals; };
    }
    // The keys go first, while the connection still exists. The ready events then run, so that
    // what their teardown queued is handled before the reference to the connection is given up.
    ~PortalGlobalKeysTest() override {
        keys.reset();
        iterateReady();
        g_object_unref(connection);
    }

    // The count covers the requests made so far and not the sessions still open, so a second grab
    // in the same test waits for 2.
    bool waitForBindings(std::size_t count) {
        return iterateUntil([&] { return portal->bindings().size() >= count; });
    }
    // Needs at least one binding, so wait for one first. It names the latest session even after
    // that session was closed.
    std::string boundSession() { return portal->bindings().back().session; }

    PrivateBus bus;
    GDBusConnection* connection;
    std::unique_ptr<FakeGlobalShortcutsPortal> portal =
        std::make_unique<FakeGlobalShortcutsPortal>(bus.address(), 1);
    std::unique_ptr<PortalGlobalKeys> keys = std::make_unique<PortalGlobalKeys>(connection);
    int presses = 0;
    int refusals = 0;
};

TEST_F(PortalGlobalKeysTest, TheVersionIsReadFromThePortalAndIsNoneWithoutOne) {
    EXPECT_EQ(globalShortcutsVersion(connection), 1u);
    // Without the fake the bus has no portal, and the version becomes empty instead of an error. A
    // null connection gives the same answer.
    portal.reset();
    EXPECT_EQ(globalShortcutsVersion(connection), std::nullopt);
    EXPECT_EQ(globalShortcutsVersion(nullptr), std::nullopt);
}

TEST_F(PortalGlobalKeysTest, AGrabOpensASessionAndBindsThePreferredTrigger) {
    ASSERT_TRUE(keys->grab(KeyCombo{XK_space, KeyCombo::alt}));
    ASSERT_TRUE(waitForBindings(1));
    const auto binding = portal->bindings().front();
    EXPECT_EQ(binding.id, "quick-add");
    EXPECT_EQ(binding.description, "Menu Bar Note");
    EXPECT_EQ(binding.preferredTrigger, "ALT+space");
    // The session is the caller's own, under the token it chose.
    const std::string unique = g_dbus_connection_get_unique_name(connection) + 1;
    // An object path may not contain dots, so the sender part is the unique name without its colon
    // and with underscores: ":1.42" becomes "1_42".
    std::string sender = unique;
    for (char& c : sender)
        if (c == '.') c = '_';
    // rfind from position 0 is a prefix test; the token after the prefix may be anything.
    EXPECT_EQ(binding.session.rfind("/org/freedesktop/portal/desktop/session/" + sender + "/", 0), 0u)
        << binding.session;
    EXPECT_EQ(portal->openSessions(), std::vector<std::string>{binding.session});
    portal->drain();
    iterateReady();
    EXPECT_EQ(refusals, 0);
}

TEST_F(PortalGlobalKeysTest, OnlyTheBoundShortcutOfTheOwnSessionIsAPress) {
    keys->grab(KeyCombo{XK_k, KeyCombo::control | KeyCombo::shift});
    ASSERT_TRUE(waitForBindings(1));
    portal->drain();
    iterateReady();
    // One activation has the wrong id, one the wrong session, and the last has both right. They
    // leave the portal in this order, so when the press is seen the first two have already been
    // passed over.
    portal->activate(boundSession(), "another-shortcut");
    portal->activate("/org/freedesktop/portal/desktop/session/1_99/other", "quick-add");
    portal->activate(boundSession(), "quick-add");
    ASSERT_TRUE(iterateUntil([&] { return presses > 0; }));
    // The wait above ends at the first press; draining afterwards would bring in a second one,
    // which the count of exactly 1 rules out.
    portal->drain();
    iterateReady();
    EXPECT_EQ(presses, 1);
}

TEST_F(PortalGlobalKeysTest, ReleasingOrGrabbingAgainClosesTheSessionAndEndsThePresses) {
    keys->grab(KeyCombo{XK_k, KeyCombo::control});
    ASSERT_TRUE(waitForBindings(1));
    const auto first = boundSession();
    // No release() comes in between: a new grab itself replaces the session of the old one.
    keys->grab(KeyCombo{XK_j, KeyCombo::super});
    ASSERT_TRUE(waitForBindings(2));
    EXPECT_EQ(portal->bindings().back().preferredTrigger, "LOGO+j");
    // The whole list is compared, so closing the new session along with the old one would fail
    // too.
    EXPECT_TRUE(iterateUntil([&] { return portal->closedSessions() == std::vector<std::string>{first}; }));
    const auto second = boundSession();
    keys->release();
    EXPECT_TRUE(iterateUntil([&] {
        return portal->closedSessions() == std::vector<std::string>{first, second};
    }));
    EXPECT_TRUE(portal->openSessions().empty());
    // An activation that still names the released session must not count. Closing a session
    // oneself is no refusal either, so both counts end at 0.
    portal->activate(second, "quick-add");
    portal->drain();
    iterateReady();
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(refusals, 0);
}

TEST_F(PortalGlobalKeysTest, ATurnedDownRequestIsRefusedAndLeavesNoSession) {
    // Each row gives the portal's answer to the session request and to the binding request. In the
    // last row the session already fails, so its binding answer is not reached.
    const struct {
        const char* what;
        std::uint32_t session;
        std::uint32_t binding;
    } cases[] = {
        {"the user cancels the binding", FakeGlobalShortcutsPortal::granted,
         FakeGlobalShortcutsPortal::cancelled},
        {"the desktop ends the binding", FakeGlobalShortcutsPortal::granted,
         FakeGlobalShortcutsPortal::ended},
        {"the desktop opens no session", FakeGlobalShortcutsPortal::ended,
         FakeGlobalShortcutsPortal::granted},
    };
    for (const auto& row : cases) {
        // The fixture's count runs on across the rows, so it starts again for each.
        refusals = 0;
        portal->answerSessionsWith(row.session);
        portal->answerBindingsWith(row.binding);
        ASSERT_TRUE(keys->grab(KeyCombo{XK_space, KeyCombo::alt})) << row.what;
        EXPECT_TRUE(iterateUntil([&] { return refusals > 0; })) << row.what;
        // In the first two rows the session was granted before the binding failed, so the keys
        // have to close it. In the last row none was opened and the list is empty already.
        EXPECT_TRUE(iterateUntil([&] { return portal->openSessions().empty(); })) << row.what;
        portal->drain();
        iterateReady();
        // Exactly one: closing the leftover session must not report a second refusal.
        EXPECT_EQ(refusals, 1) << row.what;
    }
    // Granted again, the next grab binds.
    portal->answerSessionsWith(FakeGlobalShortcutsPortal::granted);
    portal->answerBindingsWith(FakeGlobalShortcutsPortal::granted);
    // The rows above have already made binding requests, so the wait is for one more than now.
    const auto asked = portal->bindings().size();
    keys->grab(KeyCombo{XK_space, KeyCombo::alt});
    EXPECT_TRUE(waitForBindings(asked + 1));
}

TEST_F(PortalGlobalKeysTest, ASessionTheDesktopClosesIsRefused) {
    keys->grab(KeyCombo{XK_space, KeyCombo::alt});
    ASSERT_TRUE(waitForBindings(1));
    portal->drain();
    iterateReady();
    portal->closeFromDesktop(boundSession());
    // A session ended by the desktop is reported like a request turned down, although its binding
    // had been granted.
    EXPECT_TRUE(iterateUntil([&] { return refusals == 1; }));
    portal->activate(boundSession(), "quick-add");
    portal->drain();
    iterateReady();
    EXPECT_EQ(presses, 0);
}

TEST_F(PortalGlobalKeysTest, APortalThatWentAwayIsRefused) {
    portal.reset();
    // grab() returns true although nobody will answer: it only says that the request is under way.
    // The failure comes later through refused, once the main context runs.
    ASSERT_TRUE(keys->grab(KeyCombo{XK_space, KeyCombo::alt}));
    EXPECT_TRUE(iterateUntil([&] { return refusals == 1; }));
}

TEST_F(PortalGlobalKeysTest, AnswersOnTheirWayAfterTheKeysAreGoneAreDropped) {
    keys->grab(KeyCombo{XK_space, KeyCombo::alt});
    // The keys are destroyed before the main context has run, so the answer to the session request
    // finds no receiver.
    keys.reset();
    // The session request had left; its answer reaches nobody.
    ASSERT_TRUE(iterateUntil([&] { return !portal->openSessions().empty(); }));
    portal->drain();
    iterateReady();
    // The binding request is made only after the session's answer, and with the keys gone nobody
    // takes that step.
    EXPECT_TRUE(portal->bindings().empty());
    EXPECT_EQ(refusals, 0);
}

} // namespace
