/*
 * Pins down the menu table and the functions that turn its keys into accelerator text. menuSpecs
 * gives the menus as trees of nodes, allMenuItems the items in one list, and menuItemTable the
 * same items looked up by id. For a shortcut typed as text, menuKeyEquivalent parses it to a
 * MenuKey or nothing, and gtkAccelerator or trayAccelerator then writes that key in the form its
 * user expects. The tests compare exact ids, counts and strings, so a change to the table usually
 * needs a matching change here.
 */
#include "shell/menus/MenuAccelerators.hpp"
#include "shell/menus/MenuSpec.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

using namespace quorin::menus;

namespace {

TEST(MenuTable, NineMenusInMenuBarOrderWithEveryItem) {
    std::vector<std::string> ids;
    for (const auto& spec : menuSpecs())
        ids.push_back(spec.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"app", "file", "edit", "format", "note", "view", "go", "window",
                                             "help"}));
    // Both counts must move together when an item is added. A repeated id would leave the lookup
    // table one entry short of the list.
    EXPECT_EQ(allMenuItems().size(), 123u);
    EXPECT_EQ(menuItemTable().size(), 123u) << "no two items share an id";
}

TEST(MenuTable, NoTwoItemsShareAnAcceleratorOnceMapped) {
    std::map<std::string, std::string> taken;
    for (const auto& item : allMenuItems()) {
        // Items without a shortcut cannot clash and are left out.
        if (!item.key) continue;
        const auto accelerator = gtkAccelerator(*item.key);
        // An empty result means the key has no mapping. Stopping here keeps two unmapped keys from
        // being reported as sharing an accelerator.
        ASSERT_FALSE(accelerator.empty()) << item.id;
        // emplace keeps the first entry when the accelerator is already there, so at points to the
        // earlier item and the message can name both.
        const auto [at, fresh] = taken.emplace(accelerator, item.id);
        EXPECT_TRUE(fresh) << item.id << " and " << at->second << " share " << accelerator;
    }
}

TEST(MenuTable, KeysMapToTheDesktopsAccelerators) {
    // The strings are compared as text, so the order of modifiers matters: Control, then Shift,
    // then Alt. Keys go by name, such as comma or BackSpace, not by character.
    const std::map<std::string, std::string> expected{
        {"app.settings", "<Control>comma"},
        {"app.quit", "<Control>q"},
        {"app.hide-others", "<Control><Alt>h"},
        {"file.new-note", "<Control>n"},
        {"file.new-folder", "<Control><Super>n"},
        {"file.new-from-template", "<Control><Shift><Alt>n"},
        {"file.tab-overview", "<Control><Shift>backslash"},
        {"note.copy-link", "<Control><Super>c"},
        {"note.trash", "<Control>BackSpace"},
        {"format.move-up", "<Shift><Alt>Up"},
        {"format.move-down", "<Shift><Alt>Down"},
        {"view.zoom-in", "<Control>plus"},
        {"view.zoom-in.alt", "<Control>equal"},
        {"view.zoom-out", "<Control>minus"},
        {"view.sidebar.alt", "<Control><Super>s"},
        {"view.full-screen", "<Control><Super>f"},
        {"go.next-tab", "<Control>Tab"},
        {"go.previous-tab", "<Control><Shift>Tab"},
        {"go.previous-tab.alt", "<Control><Shift>bracketleft"},
        {"go.tab-9", "<Control>9"},
        {"edit.spelling.show", "<Control>colon"},
        {"help.shortcuts", "<Control>slash"},
    };
    const auto& table = menuItemTable();
    for (const auto& [id, accelerator] : expected) {
        // These two checks stop the test before at would throw on a missing id or an empty key
        // would be dereferenced.
        ASSERT_TRUE(table.contains(id)) << id;
        ASSERT_TRUE(table.at(id).key) << id;
        EXPECT_EQ(gtkAccelerator(*table.at(id).key), accelerator) << id;
    }
    EXPECT_FALSE(table.at("edit.delete").key);
    EXPECT_FALSE(table.at("go.home").key);
}

TEST(MenuTable, AlternatesAreHiddenTwinsOfTheirVisibleItem) {
    const auto& table = menuItemTable();
    std::set<std::string> alternates;
    for (const auto& item : allMenuItems()) {
        if (!item.alternate) {
            // The suffix and the alternate flag must agree in both directions, because
            // visibleItemId goes by the suffix alone.
            EXPECT_FALSE(item.id.ends_with(".alt")) << item.id;
            EXPECT_FALSE(item.title.empty()) << item.id;
            continue;
        }
        alternates.insert(item.id);
        // Throws, and so fails the test, if an alternate has no visible item under the shortened
        // id.
        const auto& visible = table.at(visibleItemId(item.id));
        EXPECT_TRUE(item.title.empty()) << item.id;
        // The twin exists only to give the same command a second shortcut, so its action holds the
        // visible item's command, not its own id.
        EXPECT_EQ(item.action, visible.action) << item.id;
        EXPECT_EQ(item.needsWindow, visible.needsWindow) << item.id;
    }
    EXPECT_EQ(alternates, (std::set<std::string>{"view.sidebar.alt", "view.zoom-in.alt", "go.next-tab.alt",
                                                 "go.previous-tab.alt"}));
}

TEST(MenuTable, ActionsAndWindowNeedsFollowTheTable) {
    const auto& table = menuItemTable();
    using Kind = MenuAction::Kind;
    // The action's text depends on its kind: an id sent to the page, a selector for the system, or
    // a command the application runs. For alternates it is the visible item's, as in view.zoom-in
    // for view.zoom-in.alt.
    const struct {
        std::string id;
        MenuAction action;
        bool needsWindow;
    } rows[] = {
        {"file.new-note", {Kind::page, "file.new-note"}, false},
        {"file.export", {Kind::page, "file.export"}, true},
        {"file.close-window", {Kind::system, "performClose:"}, false},
        {"file.print", {Kind::app, "file.print"}, false},
        {"edit.find", {Kind::page, "edit.find"}, true},
        {"edit.paste-plain", {Kind::system, "pasteAsPlainText:"}, false},
        {"view.zoom-in.alt", {Kind::app, "view.zoom-in"}, false},
        {"view.sidebar.alt", {Kind::page, "view.sidebar"}, true},
        {"view.appearance-dark", {Kind::page, "view.appearance-dark"}, false},
        {"go.today", {Kind::page, "go.today"}, false},
        {"app.about", {Kind::system, "showAboutPanel:"}, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(table.at(row.id).action, row.action) << row.id;
        EXPECT_EQ(table.at(row.id).needsWindow, row.needsWindow) << row.id;
    }
    EXPECT_EQ(table.at("edit.find").title, "Find…") << "the item, not its submenu";
    EXPECT_EQ(table.at("go.today").title, "Today’s Tasks");
    // The share submenu is a node of its own type and has no entry among the items.
    EXPECT_FALSE(table.contains("file.share"));
}

TEST(MenuTable, TheFileMenuHoldsTheShareSubmenuBetweenExportAndPrint) {
    // Index 1 is the file menu only because of the order checked in the first test.
    const auto& file = menuSpecs()[1].nodes;
    const auto share = std::ranges::find_if(
        file, [](const MenuNode& node) { return std::holds_alternative<MenuShare>(node.node); });
    ASSERT_NE(share, file.end());
    ASSERT_TRUE(std::holds_alternative<MenuItemSpec>(std::next(share)->node));
    EXPECT_EQ(std::get<MenuItemSpec>(std::next(share)->node).id, "file.print");
    // A separator stands between export and the submenu, so export is two nodes back, while print
    // follows directly.
    ASSERT_TRUE(std::holds_alternative<MenuSeparator>(std::prev(share)->node));
    EXPECT_EQ(std::get<MenuItemSpec>(std::prev(share, 2)->node).id, "file.export");
}

TEST(MenuTable, VisibleItemIdDropsOnlyATrailingAlt) {
    EXPECT_EQ(visibleItemId("view.sidebar.alt"), "view.sidebar");
    EXPECT_EQ(visibleItemId("view.sidebar"), "view.sidebar");
    // Only the end of the id counts; an alt in the middle is part of the name.
    EXPECT_EQ(visibleItemId("go.alt.next"), "go.alt.next");
    EXPECT_EQ(visibleItemId(".alt"), "");
}

TEST(MenuKeyEquivalent, ReadsTheSettingsAccelerators) {
    // Letters are stored in lower case with Shift kept as a modifier, so K alone gives k without
    // modifiers. Function keys run on from U+F704 for F1: F24 is 23 further, U+F71B, and F0 and
    // F25 are refused. Modifier names are case-sensitive, so ctrl fails where Ctrl works. Since +
    // separates the parts, the plus key has to be written Plus, and Cmd++ gives nothing. An
    // unknown name, a missing key or a character outside ASCII such as é also gives nothing.
    const struct {
        std::string text;
        std::optional<MenuKey> key;
    } rows[] = {
        {"Alt+Space", MenuKey{U' ', option}},
        {"CmdOrCtrl+Shift+K", MenuKey{U'k', command | shift}},
        {"Ctrl+Alt+Plus", MenuKey{U'+', control | option}},
        {"Super+F1", MenuKey{U'\uF704', command}},
        {"Meta+F24", MenuKey{U'\uF71B', command}},
        {"Control+Tab", MenuKey{tabKey, control}},
        {"Option+Backspace", MenuKey{backspaceKey, option}},
        {"Cmd+Up", MenuKey{upArrowKey, command}},
        {"Command+Delete", MenuKey{U'\x7f', command}},
        {"Shift+/", MenuKey{U'/', shift}},
        {"K", MenuKey{U'k', noMods}},
        {"", std::nullopt},
        {"ctrl+K", std::nullopt},
        {"Hyper+K", std::nullopt},
        {"Cmd+F25", std::nullopt},
        {"Cmd+F0", std::nullopt},
        {"Cmd+Home", std::nullopt},
        {"Cmd+", std::nullopt},
        {"Cmd++", std::nullopt},
        {"Cmd+é", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(menuKeyEquivalent(row.text), row.key) << row.text;
}

TEST(MenuKeyEquivalent, ItsKeysHaveAcceleratorsToo) {
    EXPECT_EQ(gtkAccelerator(*menuKeyEquivalent("Alt+Space")), "<Alt>space");
    // Command becomes Control, so a control pressed together with it has to become Super to stay
    // distinct. Without command, as in the next line, control stays Control.
    EXPECT_EQ(gtkAccelerator(*menuKeyEquivalent("Cmd+Ctrl+F12")), "<Control><Super>F12");
    EXPECT_EQ(gtkAccelerator(*menuKeyEquivalent("Ctrl+Shift+Return")), "<Control><Shift>Return");
    // The tray form joins the same modifiers with plus signs instead of brackets, but uses the
    // same key names, such as slash for /.
    EXPECT_EQ(trayAccelerator(*menuKeyEquivalent("Alt+Space")), "Alt+space");
    EXPECT_EQ(trayAccelerator(*menuKeyEquivalent("Cmd+Ctrl+F12")), "Ctrl+Super+F12");
    EXPECT_EQ(trayAccelerator(*menuKeyEquivalent("Shift+Option+/")), "Shift+Alt+slash");
}

} // namespace
