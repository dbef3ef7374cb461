/*
 * Drives a StatusItem through fake platform pieces to check when it makes a tray icon and what the
 * icon's click and menu do. The fixture builds the item lazily; refresh() then follows the stored
 * setting and gets an icon from makeIcon, whose handlers the fake keeps so that a test can play
 * the user by calling them. Results come back through two shared records, the icons made and the
 * log of commands. The last test feeds trayMenu directly, with no fixture.
 */
#include "shell/StatusItem.hpp"

#include "shell/DesktopSettings.hpp"
#include "shell/ShellPlaces.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::testing;

namespace {

// Draws nothing and keeps the handlers it was last given, so a test calls told.activate() or
// told.menu() where a user would click or open the menu.
class ScriptedTrayIcon final : public TrayIcon {
  public:
    void setHandlers(TrayHandlers handlers) override { told = std::move(handlers); }
    void show() override { shown = true; }
    void remove() override { shown = false; }
    bool isShown() const override { return shown; }

    bool shown = false;
    TrayHandlers told;
};

class StatusItemTest : public ::testing::Test {
  protected:
    // Makes the item at the first call and returns the same one afterwards, so runningTests must
    // be set before that call. The status text is read when the item asks for its sources, so it
    // may change later.
    StatusItem& item() {
        if (!made)
            made = std::make_unique<StatusItem>(StatusItem::Platform{
                .defaults = defaults,
                .makeIcon =
                    [this] {
                        auto icon = std::make_unique<ScriptedTrayIcon>();
                        // Taken before ownership leaves with the return; this pointer does not
                        // keep the icon alive.
                        icons.push_back(icon.get());
                        return icon;
                    },
                .runningTests = runningTests,
                .sources =
                    [this] {
                        StatusMenuSources sources;
                        sources.statusText = status;
                        sources.quit = [this] { log.push_back("quit"); };
                        return sources;
                    },
                .toggleMenuBarNote = [this] { log.push_back("toggle note"); },
                .showMain = [this] { log.push_back("main"); },
            });
        return *made;
    }
    void setMenuBarIcon(bool on) {
        DesktopSettings settings;
        settings.menuBarIcon = on;
        defaults.set(std::string(desktopSettingsKey), desktopSettingsDictionary(settings));
    }

    TempFolder folder;
    Defaults defaults{folder.path / "defaults.json"};
    bool runningTests = false;
    std::string status;
    std::vector<ScriptedTrayIcon*> icons;
    std::vector<std::string> log;
    // Declared last so that it is destroyed first, while the defaults and the lists its callbacks
    // use still exist.
    std::unique_ptr<StatusItem> made;
};

TEST_F(StatusItemTest, TheIconFollowsTheSettingAndANewOneIsMadeWhenTurnedOnAgain) {
    item().refresh();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_TRUE(icons[0]->shown);
    item().refresh();
    EXPECT_EQ(icons.size(), 1u);
    setMenuBarIcon(false);
    item().refresh();
    EXPECT_FALSE(item().isShown());
    setMenuBarIcon(true);
    item().refresh();
    // Going from 1 to 2 shows that turning the setting on again asks for a new icon.
    EXPECT_EQ(icons.size(), 2u);
    EXPECT_TRUE(item().isShown());
}

TEST_F(StatusItemTest, UnderTheTestHarnessNoIconIsEverMade) {
    runningTests = true;
    item().refresh();
    EXPECT_TRUE(icons.empty());
    EXPECT_FALSE(item().isShown());
}

TEST_F(StatusItemTest, AClickShowsTheMainWindowUntilAModeIsChosenThenTogglesTheNote) {
    item().refresh();
    icons[0]->told.activate();
    // Stored between clicks with no refresh, so the click itself has to look the mode up.
    defaults.set(std::string(shellModeKey), "account");
    icons[0]->told.activate();
    icons[0]->told.activate();
    EXPECT_EQ(log, (std::vector<std::string>{"main", "toggle note", "toggle note"}));
}

TEST_F(StatusItemTest, TheTrayMenuIsTheFullMenuReadWhenItOpens) {
    item().refresh();
    // Set after refresh() to show that the menu is built at the moment it is asked for.
    status = "Offline";
    const auto menu = icons[0]->told.menu();
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.front().label, "Menu Bar Note");
    const auto line =
        std::ranges::find_if(menu, [](const TrayMenuItem& entry) { return entry.label == "Offline"; });
    ASSERT_NE(line, menu.end());
    EXPECT_FALSE(line->enabled);
    EXPECT_EQ(line->iconName, "network-offline");
    EXPECT_EQ(menu.back().label, "Quit Quorin");
    EXPECT_EQ(menu.back().shortcut, "Ctrl+Q");
    menu.back().activate();
    EXPECT_EQ(log, std::vector<std::string>{"quit"});
}

TEST(TrayMenuTest, HeadersAndStatusLinesAreDisabledAndSubmenusKeepTheirItems) {
    std::vector<StatusMenuItem> menu(4);
    menu[0] = {.kind = StatusMenuItem::Kind::header, .title = "Recent Notes"};
    menu[1] = {.kind = StatusMenuItem::Kind::separator};
    menu[2] = {.kind = StatusMenuItem::Kind::submenu, .title = "Places"};
    menu[2].children.push_back({.title = "Work", .checked = true});
    menu[3] = {.title = "Open Quorin"};
    const auto tray = trayMenu(menu);
    ASSERT_EQ(tray.size(), 4u);
    EXPECT_FALSE(tray[0].enabled);
    EXPECT_TRUE(tray[1].separator);
    ASSERT_EQ(tray[2].children.size(), 1u);
    EXPECT_EQ(tray[2].children[0].checked, true);
    // An item that leaves its check mark unset gives no value rather than false, unlike the
    // checked child above.
    EXPECT_EQ(tray[3].checked, std::nullopt);
    EXPECT_TRUE(tray[3].enabled);
}

} // namespace
