/*
 * Checks how accelerator texts become X11 key combinations, and how a HotKey registers, pauses,
 * resumes and gives up its shortcut. The run loop is driven by hand and the global keys are
 * scripted, so the tests decide when a press, a refusal or queued work happens. They compare the
 * state the hot key reports with the combination that is actually held, and the list of grabs
 * shows when a shortcut was requested again.
 */
#include "shell/HotKey.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedGlobalKeys.hpp"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

using namespace quorin;

namespace {

constexpr unsigned ctrl = KeyCombo::control;
constexpr unsigned alt = KeyCombo::alt;
constexpr unsigned shift = KeyCombo::shift;
constexpr unsigned super = KeyCombo::super;

// Letters come out as lower-case keysyms although the accelerator has to write them in upper case:
// "Ctrl+Z" gives XK_z, while "Cmd+k" is refused. "Plus" and "=" give the same key.
TEST(ParseAccelerator, MapsKeysAndModifiersToTheLinuxKeyboard) {
    const struct {
        const char* text;
        // An accelerator that is malformed and one that is valid but has no key code both give no
        // value, so a caller can't tell them apart from the result.
        std::optional<KeyCombo> combo;
    } cases[] = {
        {"Alt+Space", KeyCombo{XK_space, alt}},
        {"Option+Space", KeyCombo{XK_space, alt}},
        // The Command words mean Ctrl here, and never add a second modifier.
        {"CmdOrCtrl+Shift+K", KeyCombo{XK_k, ctrl | shift}},
        {"CommandOrControl+K", KeyCombo{XK_k, ctrl}},
        {"Command+Ctrl+K", KeyCombo{XK_k, ctrl}},
        {"Cmd+Command+K", KeyCombo{XK_k, ctrl}},
        {"Super+Space", KeyCombo{XK_space, super}},
        {"Meta+Alt+A", KeyCombo{XK_a, super | alt}},
        {"Ctrl+Plus", KeyCombo{XK_equal, ctrl}},
        {"Ctrl+=", KeyCombo{XK_equal, ctrl}},
        {"Ctrl+0", KeyCombo{XK_0, ctrl}},
        {"Ctrl+9", KeyCombo{XK_9, ctrl}},
        {"Ctrl+Z", KeyCombo{XK_z, ctrl}},
        {"Ctrl+F1", KeyCombo{XK_F1, ctrl}},
        {"Ctrl+F20", KeyCombo{XK_F20, ctrl}},
        {"Ctrl+Enter", KeyCombo{XK_Return, ctrl}},
        {"Ctrl+Return", KeyCombo{XK_Return, ctrl}},
        {"Ctrl+Backspace", KeyCombo{XK_BackSpace, ctrl}},
        {"Ctrl+Delete", KeyCombo{XK_Delete, ctrl}},
        {"Ctrl+PageUp", KeyCombo{XK_Page_Up, ctrl}},
        {"Ctrl+PageDown", KeyCombo{XK_Page_Down, ctrl}},
        {"Ctrl+Home", KeyCombo{XK_Home, ctrl}},
        {"Ctrl+End", KeyCombo{XK_End, ctrl}},
        {"Ctrl+Escape", KeyCombo{XK_Escape, ctrl}},
        {"Ctrl+Tab", KeyCombo{XK_Tab, ctrl}},
        {"Ctrl+Up", KeyCombo{XK_Up, ctrl}},
        {"Ctrl+Down", KeyCombo{XK_Down, ctrl}},
        {"Ctrl+Left", KeyCombo{XK_Left, ctrl}},
        {"Ctrl+Right", KeyCombo{XK_Right, ctrl}},
        {"Ctrl+`", KeyCombo{XK_grave, ctrl}},
        {"Ctrl+-", KeyCombo{XK_minus, ctrl}},
        {"Ctrl+[", KeyCombo{XK_bracketleft, ctrl}},
        {"Ctrl+]", KeyCombo{XK_bracketright, ctrl}},
        {"Ctrl+\\", KeyCombo{XK_backslash, ctrl}},
        {"Ctrl+;", KeyCombo{XK_semicolon, ctrl}},
        {"Ctrl+'", KeyCombo{XK_apostrophe, ctrl}},
        {"Ctrl+,", KeyCombo{XK_comma, ctrl}},
        {"Ctrl+.", KeyCombo{XK_period, ctrl}},
        {"Ctrl+/", KeyCombo{XK_slash, ctrl}},
        // Valid names without a key code.
        {"Cmd+F21", std::nullopt},
        {"CmdOrCtrl+Shift+F24", std::nullopt},
        // Invalid accelerators and the empty text.
        {"", std::nullopt},
        {"K", std::nullopt},
        {"Shift+A", std::nullopt},
        {"Cmd+Cmd+K", std::nullopt},
        {"Cmd+k", std::nullopt},
        {"Hyper+K", std::nullopt},
        {"Ctrl+F25", std::nullopt},
        {"Ctrl+F0", std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(parseAccelerator(row.text), row.combo) << row.text;
}

// The hot key keeps using the loop and the keys, so it is declared after them and destroyed before
// them.
class HotKeyTest : public ::testing::Test {
  protected:
    ManualRunLoop loop;
    ScriptedGlobalKeys keys;
    HotKey hotKey{loop, keys};
    int presses = 0;
};

TEST_F(HotKeyTest, ARegisteredShortcutRunsTheActionOnTheLoop) {
    hotKey.action = [this] { ++presses; };
    EXPECT_EQ(hotKey.registerShortcut("Alt+Space"), std::nullopt);
    EXPECT_EQ(keys.held(), (KeyCombo{XK_space, alt}));
    EXPECT_EQ(hotKey.registered(), "Alt+Space");
    ASSERT_TRUE(keys.press());
    // The press is only queued at this point. The action runs when the loop does, not inside the
    // key callback.
    EXPECT_EQ(presses, 0);
    loop.runUntilIdle();
    EXPECT_EQ(presses, 1);
}

TEST_F(HotKeyTest, APressWithoutAnActionDoesNothing) {
    hotKey.registerShortcut("Alt+Space");
    keys.press();
    // The action was never set, so the queued press must check for one before calling it.
    EXPECT_NO_THROW(loop.runUntilIdle());
}

// The press is still queued when its hot key is destroyed, so the queued work must not touch the
// object afterwards. Destroying the hot key also releases the combination it held.
TEST_F(HotKeyTest, APressQueuedBeforeTheHotKeyGoesIsDropped) {
    auto gone = std::make_unique<HotKey>(loop, keys);
    gone->action = [this] { ++presses; };
    gone->registerShortcut("Ctrl+K");
    keys.press();
    gone.reset();
    EXPECT_EQ(keys.held(), std::nullopt);
    loop.runUntilIdle();
    EXPECT_EQ(presses, 0);
}

TEST_F(HotKeyTest, RegistrationFailuresAnswerTheirTextsAndLeaveNoShortcut) {
    keys.heldElsewhere = {KeyCombo{XK_space, alt}};
    const struct {
        const char* accelerator;
        std::optional<std::string_view> error;
    } cases[] = {
        {"Alt+Space", hotKeyTaken},
        {"Cmd+F21", hotKeyUnusable},
        {"Shift+A", hotKeyUnusable},
        {"", std::nullopt},
    };
    for (const auto& row : cases) {
        // Each case starts with a working shortcut, to show that a failed registration doesn't
        // leave the previous one in place. The empty text is no error, yet it clears the shortcut
        // as well.
        ASSERT_EQ(hotKey.registerShortcut("Ctrl+K"), std::nullopt);
        const auto error = hotKey.registerShortcut(row.accelerator);
        EXPECT_EQ(error ? std::optional<std::string_view>(*error) : std::nullopt, row.error)
            << row.accelerator;
        EXPECT_EQ(keys.held(), std::nullopt) << row.accelerator;
        EXPECT_EQ(hotKey.registered(), std::nullopt) << row.accelerator;
        EXPECT_FALSE(hotKey.active());
    }
    // These texts are spelled out in full because the rows above compare only against the
    // constants and would not notice a change in wording.
    EXPECT_EQ(hotKeyUnusable, "Quorin can't use that shortcut. Choose a different one.");
    EXPECT_EQ(hotKeyTaken, "Another app is already using this shortcut. Choose a different one.");
}

TEST_F(HotKeyTest, ADesktopWithoutGlobalKeysRefusesEveryShortcut) {
    // Having no global keys is reported with the same text as a shortcut held by another app.
    keys.available = false;
    EXPECT_EQ(hotKey.registerShortcut("Alt+Space"), std::string(hotKeyTaken));
}

// Registering succeeds first and the refusal follows. It reaches the callback directly, without a
// turn of the loop.
TEST_F(HotKeyTest, AShortcutTheDesktopTurnsDownLaterIsReportedAndNotResumed) {
    std::vector<std::string> refusals;
    hotKey.refused = [&](const std::string& error) { refusals.push_back(error); };
    ASSERT_EQ(hotKey.registerShortcut("Alt+Space"), std::nullopt);
    ASSERT_TRUE(keys.refuseLater());
    EXPECT_EQ(refusals, std::vector<std::string>{std::string(hotKeyTaken)});
    EXPECT_FALSE(hotKey.active());
    EXPECT_EQ(hotKey.registered(), std::nullopt);
    // Resuming would normally request the remembered shortcut again. The refusal has cleared it,
    // so the count of grabs stays at one.
    hotKey.setPaused(true);
    hotKey.setPaused(false);
    EXPECT_EQ(keys.grabs().size(), 1u);
}

// Pausing is a state and not a counter, so one resume undoes two pauses.
TEST_F(HotKeyTest, PausingTwiceAndResumingOnceLeavesTheShortcutActive) {
    hotKey.registerShortcut("Ctrl+K");
    hotKey.setPaused(true);
    EXPECT_EQ(keys.held(), std::nullopt);
    // While paused the combination is free for others, but the text is kept so that resuming can
    // register it again.
    EXPECT_EQ(hotKey.registered(), "Ctrl+K");
    hotKey.setPaused(true);
    hotKey.setPaused(false);
    EXPECT_EQ(keys.held(), (KeyCombo{XK_k, ctrl}));
    EXPECT_TRUE(hotKey.active());
    // One grab comes from registering and one from resuming.
    EXPECT_EQ(keys.grabs().size(), 2u);
}

TEST_F(HotKeyTest, ResumingWithNothingRegisteredDoesNothing) {
    hotKey.setPaused(true);
    hotKey.setPaused(false);
    EXPECT_TRUE(keys.grabs().empty());
    EXPECT_FALSE(hotKey.active());
}

TEST_F(HotKeyTest, RegisteringWhilePausedIsActiveAtOnceAndResumingRegistersItAgain) {
    hotKey.registerShortcut("Ctrl+K");
    hotKey.setPaused(true);
    // Registering takes effect even during a pause, and the hot key still reports itself as paused
    // afterwards.
    EXPECT_EQ(hotKey.registerShortcut("Alt+J"), std::nullopt);
    EXPECT_EQ(keys.held(), (KeyCombo{XK_j, alt}));
    EXPECT_TRUE(hotKey.paused());
    hotKey.setPaused(false);
    EXPECT_EQ(keys.held(), (KeyCombo{XK_j, alt}));
    EXPECT_EQ(keys.grabs().back(), (KeyCombo{XK_j, alt}));
    // The three grabs are Ctrl+K, then Alt+J while paused, then Alt+J once more on resuming.
    EXPECT_EQ(keys.grabs().size(), 3u);
}

TEST_F(HotKeyTest, ResumingAShortcutTakenMeanwhileLeavesNoShortcut) {
    hotKey.registerShortcut("Ctrl+K");
    hotKey.setPaused(true);
    // While paused the combination isn't held, so another app can take it. Resuming then fails and
    // drops the remembered text too, so a later resume has nothing to try.
    keys.heldElsewhere = {KeyCombo{XK_k, ctrl}};
    hotKey.setPaused(false);
    EXPECT_FALSE(hotKey.active());
    EXPECT_EQ(keys.held(), std::nullopt);
    EXPECT_EQ(hotKey.registered(), std::nullopt);
}

} // namespace
