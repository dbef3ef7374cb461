/*
 * Exercises applyDesktopSettings with a scripted key grabber, defaults kept in a temporary folder,
 * and counters in place of the login, search and refresh callbacks. The fixture bundles these into
 * one effects object; a test applies new settings against the previous ones, then reads back the
 * held key, the stored settings, the error and the counters. Passing no previous settings stands
 * for launch: the shortcut is registered and stored, but the login and search callbacks stay
 * quiet. Tests of a change therefore apply a launch state first, so that a key is already held.
 */
#include "shell/DesktopSettingsApply.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedGlobalKeys.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <X11/keysym.h>

using namespace quorin;
using namespace quorin::testing;

namespace {

// Member order matters: hotKey is built from loop and keys, defaults from folder, and effects from
// the members above it, so each has to be declared after what it uses.
class DesktopSettingsApplyTest : public ::testing::Test {
  protected:
    void apply(const DesktopSettings& next, const std::optional<DesktopSettings>& old) {
        applyDesktopSettings(effects, next, old);
    }
    DesktopSettings stored() { return loadDesktopSettings(defaults); }

    ManualRunLoop loop;
    ScriptedGlobalKeys keys;
    HotKey hotKey{loop, keys};
    TempFolder folder;
    Defaults defaults{folder.path / "settings.json"};
    DesktopState state;
    std::vector<bool> loginChanges;
    int searchClears = 0;
    int refreshes = 0;
    const DesktopSettingsEffects effects{
        .hotKey = hotKey,
        .defaults = defaults,
        .state = state,
        .setOpenAtLogin = [this](bool on) { loginChanges.push_back(on); },
        .clearSearchIndex = [this] { ++searchClears; },
        .refresh = [this] { ++refreshes; },
    };
};

TEST_F(DesktopSettingsApplyTest, AtLaunchTheDefaultsRegisterAndAreStoredWithoutTouchingTheSwitches) {
    apply({}, std::nullopt);
    EXPECT_EQ(keys.held(), (KeyCombo{XK_space, KeyCombo::alt}));
    EXPECT_EQ(state.hotKeyError, std::nullopt);
    // The raw dictionary is compared, because loading would give the same settings even if nothing
    // had been written.
    EXPECT_EQ(defaults.value(std::string(desktopSettingsKey)), desktopSettingsDictionary({}));
    EXPECT_TRUE(loginChanges.empty());
    EXPECT_EQ(searchClears, 0);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(DesktopSettingsApplyTest, AtLaunchARefusedShortcutStaysStoredWithoutAHotKey) {
    keys.heldElsewhere = {KeyCombo{XK_space, KeyCombo::alt}};
    const DesktopSettings saved{"Alt+Space", false, true, false, false};
    apply(saved, std::nullopt);
    EXPECT_EQ(keys.held(), std::nullopt);
    EXPECT_EQ(state.hotKeyError, std::string(hotKeyTaken));
    // At launch there is no earlier shortcut to fall back to, so the refused one stays stored
    // instead of being replaced.
    EXPECT_EQ(stored(), saved);
    EXPECT_TRUE(loginChanges.empty());
    EXPECT_EQ(searchClears, 0);
}

TEST_F(DesktopSettingsApplyTest, AShortcutTakenElsewhereKeepsThePreviousOneButStillAppliesTheSwitches) {
    const DesktopSettings old{"Ctrl+K", true, true, true, true};
    apply(old, std::nullopt);
    // Set after the first apply, so that Ctrl+K is granted and Ctrl+J is refused.
    keys.heldElsewhere = {KeyCombo{XK_j, KeyCombo::control}};
    const DesktopSettings next{"Ctrl+J", false, false, true, false};
    apply(next, old);
    EXPECT_EQ(state.hotKeyError, std::string(hotKeyTaken));
    EXPECT_EQ(keys.held(), (KeyCombo{XK_k, KeyCombo::control}));
    EXPECT_EQ(hotKey.registered(), "Ctrl+K");
    // The result is a mix: the shortcut comes from old, the four switches from next.
    EXPECT_EQ(stored(), (DesktopSettings{"Ctrl+K", false, false, true, false}));
    // The login item and system search follow the stored switches.
    EXPECT_EQ(loginChanges, std::vector<bool>{false});
    EXPECT_EQ(searchClears, 1);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(DesktopSettingsApplyTest, AShortcutWithoutAKeyCodeKeepsThePreviousOne) {
    const DesktopSettings old{"Alt+Space", true, true, true, true};
    apply(old, std::nullopt);
    // This shortcut passes the accelerator grammar, so the refusal comes later, at registration,
    // with a different error from that of a taken key.
    apply({"CmdOrCtrl+Shift+F24", true, true, true, true}, old);
    EXPECT_EQ(state.hotKeyError, std::string(hotKeyUnusable));
    EXPECT_EQ(stored().quickAddShortcut, "Alt+Space");
    EXPECT_EQ(keys.held(), (KeyCombo{XK_space, KeyCombo::alt}));
}

TEST_F(DesktopSettingsApplyTest, OnlyWhatChangedIsCarriedOut) {
    const DesktopSettings on{"Ctrl+K", true, true, true, true};
    apply(on, std::nullopt);
    const auto grabs = keys.grabs().size();
    const struct {
        DesktopSettings old;
        DesktopSettings next;
        std::vector<bool> login;
        int clears;
    } cases[] = {
        {on, on, {}, 0},
        {on, {"Ctrl+K", false, true, true, true}, {false}, 0},
        {{"Ctrl+K", false, true, true, true}, on, {true}, 0},
        {on, {"Ctrl+K", true, true, true, false}, {}, 1},
        // Search switched on, or off and off again, deletes nothing.
        {{"Ctrl+K", true, true, true, false}, on, {}, 0},
        {{"Ctrl+K", true, true, true, false}, {"Ctrl+K", true, true, true, false}, {}, 0},
        {on, {"Ctrl+K", true, false, false, true}, {}, 0},
    };
    // Each row brings its own old settings, so rows don't depend on what the previous one stored.
    // The counters are reset for the same reason.
    for (const auto& row : cases) {
        loginChanges.clear();
        searchClears = 0;
        apply(row.next, row.old);
        EXPECT_EQ(loginChanges, row.login);
        EXPECT_EQ(searchClears, row.clears);
        EXPECT_EQ(stored(), row.next);
    }
    // The shortcut never changed: it was never registered again.
    EXPECT_EQ(keys.grabs().size(), grabs);
}

TEST_F(DesktopSettingsApplyTest, ANewShortcutReplacesTheOldAndClearsTheError) {
    state.hotKeyError = std::string(hotKeyTaken);
    const DesktopSettings old{"Ctrl+K", true, true, true, true};
    apply(old, std::nullopt);
    apply({"Super+Space", true, true, true, true}, old);
    EXPECT_EQ(state.hotKeyError, std::nullopt);
    EXPECT_EQ(keys.held(), (KeyCombo{XK_space, KeyCombo::super}));
    // An empty shortcut is a valid choice meaning none: the held key is released without an error,
    // and the empty text is stored rather than the default.
    apply({"", true, true, true, true}, DesktopSettings{"Super+Space", true, true, true, true});
    EXPECT_EQ(state.hotKeyError, std::nullopt);
    EXPECT_EQ(keys.held(), std::nullopt);
    EXPECT_EQ(stored().quickAddShortcut, "");
}

} // namespace
