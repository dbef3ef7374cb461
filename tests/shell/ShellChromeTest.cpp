/*
 * Checks the part that joins the stored desktop settings, the global shortcut, the pages' reports
 * and the search cleanup. Each test installs the chrome, directly or through the delegate's
 * launch, or calls apply itself, then compares the state, the defaults and the list of hooks that
 * fired. Work started as a task shows its effect only after the loop has run until idle.
 */
#include "shell/ShellChrome.hpp"

#include "platform/testing/ScriptedGlobalKeys.hpp"
#include "shell/SpotlightCleanup.hpp"
#include "tests/shell/WindowTesting.hpp"

#include <X11/keysym.h>

using namespace quorin;
using json::Json;

namespace {

// The chrome is built from references to the members above it, so it must stay declared after
// them; it is then also destroyed first.
class ShellChromeTest : public quorin::testing::WindowFixture {
  protected:
    ShellChromeTest() {
        // Each hook leaves a word in `told`, so one comparison checks both which parts were
        // refreshed and in what order.
        chrome.hooks.refreshStatusItem = [this] { told.push_back("status"); };
        chrome.hooks.refreshMenuBarNoteKey = [this] { told.push_back("menuKey"); };
        chrome.hooks.updateDockBadge = [this] { told.push_back("badge"); };
        chrome.hooks.toggleMenuBarNote = [this] { told.push_back("menuBarNote"); };
    }

    void launch() {
        // This step is queued before installChrome can run, yet the tests expect its word last.
        // The chrome therefore has to put its own step ahead of those already waiting.
        delegate->launchSteps.push_back([this]() -> Task<bool> {
            told.push_back("next step");
            co_return true;
        });
        delegate->willFinishLaunching();
        delegate->didFinishLaunching();
        loop.runUntilIdle();
    }

    // Runs the callbacks that the chrome has added to `switched`, as a change of place would;
    // without an install there are none.
    void switchPlaces() {
        for (const auto& hook : switched)
            hook(std::string("acct:u1"));
    }

    ScriptedGlobalKeys keys;
    HotKey hotKey{loop, keys};
    DesktopState state;
    std::vector<std::function<void(const std::optional<std::string>&)>> switched;
    std::vector<bool> loginChanges;
    std::vector<std::string> told;
    // Starts with one name, so a test can tell appending from replacing.
    std::vector<std::string> scriptNames{"capabilities"};
    std::shared_ptr<AppDelegate> delegate =
        AppDelegate::make({loop, *manager, places, nullptr, [this] { ++activations; }, "quorin", false});
    ShellChrome chrome{{
        .loop = loop,
        .delegate = *delegate,
        .windows = *manager,
        .state = state,
        .defaults = defaults,
        .hotKey = hotKey,
        .placesSwitched = switched,
        .setOpenAtLogin = [this](bool on) { loginChanges.push_back(on); },
        .dataFolderTag = std::nullopt,
        .pageScriptNames = scriptNames,
    }};
};

TEST_F(ShellChromeTest, TheFirstLaunchStepAppliesTheStoredSettings) {
    delegate->installChrome = [this] { chrome.install(); };
    launch();
    EXPECT_EQ(keys.held(), (KeyCombo{XK_space, KeyCombo::alt}));
    // Nothing was stored beforehand, so the launch step has also written the default settings out.
    EXPECT_EQ(defaults.value(std::string(desktopSettingsKey)), desktopSettingsDictionary({}));
    EXPECT_EQ(told, (std::vector<std::string>{"status", "menuKey", "badge", "next step"}));
    // Applying the defaults at launch must not touch the login setting.
    EXPECT_TRUE(loginChanges.empty());
}

TEST_F(ShellChromeTest, LaterPagesGetTheScriptThatReportsTheirChrome) {
    delegate->installChrome = [this] { chrome.install(); };
    // Just this first half of the launch is run: the script has to be listed by then, before the
    // later launch steps.
    delegate->willFinishLaunching();
    EXPECT_EQ(scriptNames, (std::vector<std::string>{"capabilities", "chrome-page"}));
}

TEST_F(ShellChromeTest, TheLaunchStepKeepsAStoredShortcutItCannotRegister) {
    defaults.set(std::string(desktopSettingsKey), {{"quickAddShortcut", "Ctrl+J"}, {"openAtLogin", false}});
    // Makes registering Ctrl+J fail as though another program held it.
    keys.heldElsewhere = {KeyCombo{XK_j, KeyCombo::control}};
    chrome.install();
    launch();
    EXPECT_EQ(state.hotKeyError, std::string(hotKeyTaken));
    // The user's choice stays stored although it failed; the error is kept in the state instead.
    // Settings missing from the stored record read as true.
    EXPECT_EQ(loadDesktopSettings(defaults), (DesktopSettings{"Ctrl+J", false, true, true, true}));
    EXPECT_EQ(keys.held(), std::nullopt);
}

TEST_F(ShellChromeTest, AShortcutTheDesktopTurnsDownAfterLaunchShowsItsErrorToThePage) {
    chrome.install();
    launch();
    EXPECT_EQ(state.hotKeyError, std::nullopt);
    // Here registration succeeds first and the refusal arrives afterwards, so the error has to
    // reach the state without a new settings call.
    ASSERT_TRUE(keys.refuseLater());
    EXPECT_EQ(state.hotKeyError, std::string(hotKeyTaken));
    EXPECT_EQ(loadDesktopSettings(defaults).quickAddShortcut, "Alt+Space");
}

TEST_F(ShellChromeTest, TheHotKeyShowsTheMainWindowUntilAModeIsChosen) {
    chrome.install();
    // No launch runs in this test, so the shortcut is registered by hand.
    hotKey.registerShortcut("Alt+Space");
    keys.press();
    loop.runUntilIdle();
    EXPECT_EQ(manager->mains().size(), 1u);
    // Also shows that install by itself refreshes nothing; the refreshes come from the launch
    // step.
    EXPECT_TRUE(told.empty());
    defaults.set(std::string(shellModeKey), "local");
    keys.press();
    loop.runUntilIdle();
    EXPECT_EQ(told, std::vector<std::string>{"menuBarNote"});
    // With a mode stored, the key goes to the menu bar note and opens no second main window.
    EXPECT_EQ(manager->mains().size(), 1u);
}

TEST_F(ShellChromeTest, SwitchingPlacesClearsTheStatusItemsNotesAndText) {
    chrome.install();
    state.statusRecents = {{"01HZZZZZZZZZZZZZZZZZZZZZZZ", "Note", "library"}};
    state.statusText = "3 due";
    switchPlaces();
    EXPECT_TRUE(state.statusRecents.empty());
    EXPECT_EQ(state.statusText, "");
    // The old place's notes and text must be gone from the state, and the parts that show them are
    // told to redraw.
    EXPECT_EQ(told, (std::vector<std::string>{"status", "menuKey", "badge"}));
}

TEST_F(ShellChromeTest, WhatThePagesReportReachesThePartsThatShowIt) {
    chrome.install();
    const struct {
        // Held by reference, so the loop runs the callbacks that install put into the state's own
        // lists.
        std::vector<std::function<void()>>& list;
        std::vector<std::string> refreshed;
    } cases[] = {
        {state.recentsChanged, {"status", "menuKey"}},
        {state.statusChanged, {"status"}},
    };
    for (const auto& row : cases) {
        told.clear();
        for (const auto& hook : row.list)
            hook();
        EXPECT_EQ(told, row.refreshed);
    }
}

TEST_F(ShellChromeTest, SwitchingSearchOffDeletesEachIndexedPlaceAndItsMarker) {
    defaults.set("spotlight.indexed.library", Json::object());
    defaults.set("spotlight.indexed.acct:u1", Json::object());
    // An unrelated key, which the cleanup must leave alone.
    defaults.set("quorin.zoom", 1.2);
    std::vector<std::string> deleted;
    chrome.hooks.deleteSearchDomain = [&](std::string domain) -> Task<void> {
        deleted.push_back(domain);
        // One deletion fails on purpose: its marker must be removed all the same.
        if (domain.ends_with("library")) throw std::runtime_error("the index is busy");
        co_return;
    };
    const DesktopSettings on;
    auto off = on;
    off.spotlight = false;
    // The new settings come first and the old ones second; search going from on to off is what
    // starts the cleanup.
    chrome.apply(off, on);
    loop.runUntilIdle();
    EXPECT_EQ(deleted, (std::vector<std::string>{"com.quorin.notes.acct:u1", "com.quorin.notes.library"}));
    EXPECT_EQ(defaults.keys(), (std::vector<std::string>{"quorin.desktop.settings", "quorin.zoom"}));
    chrome.apply(on, off);
    loop.runUntilIdle();
    // Switching search back on deletes nothing, so the count stays at two.
    EXPECT_EQ(deleted.size(), 2u);
}

TEST(SearchDomain, NamesThePlaceUnderTheDataFoldersTag) {
    // Without a tag the place follows the fixed prefix directly; with one, the tag sits between
    // them.
    EXPECT_EQ(searchDomain("library", std::nullopt), "com.quorin.notes.library");
    EXPECT_EQ(searchDomain("acct:u1", "a1b2"), "com.quorin.notes.a1b2.acct:u1");
}

} // namespace
