/*
 * Checks the menu that buildStatusMenu makes: its order, titles and keys, and what running an item
 * does. Tests set fixture fields, have sources() turn them into a StatusMenuSources, and pick the
 * built items out by title or index. The callbacks all write to one log, so an expected log also
 * fixes the order of the calls an item makes. Tables cover the word and icon read from a status
 * text and the naming of the shortcut key.
 */
#include "shell/StatusMenu.hpp"

#include <gtest/gtest.h>

#include <map>

using namespace quorin;

namespace {

using Kind = StatusMenuItem::Kind;

// Flattens a menu so that one comparison covers order and grouping; a separator appears as "-".
std::vector<std::string> titles(const std::vector<StatusMenuItem>& menu) {
    std::vector<std::string> found;
    for (const auto& item : menu)
        found.push_back(item.kind == Kind::separator ? "-" : item.title);
    return found;
}

// Returns the first item with the title, as a reference into the menu, so the menu must outlive
// it. A miss records a failure and returns a static blank item, which keeps the reference valid
// while the test goes on.
const StatusMenuItem& named(const std::vector<StatusMenuItem>& menu, const std::string& title) {
    for (const auto& item : menu)
        if (item.title == title) return item;
    ADD_FAILURE() << "no item " << title;
    static const StatusMenuItem none;
    return none;
}

// Pads the number with leading "A"s to an id of 26 characters: 1 becomes 25 "A"s and "1", 10
// becomes 24 "A"s and "10". Ids of different numbers therefore differ but have the same length.
RecentNote note(int number, std::string title = "", std::optional<std::string> place = "library") {
    auto id = std::to_string(number);
    id = std::string(26 - id.size(), 'A') + id;
    return {id, std::move(title), std::move(place)};
}

class StatusMenuTest : public ::testing::Test {
  protected:
    // Takes the fields as they are at the call, so a test changes them first and calls again after
    // another change. The title lookup and the log are reached through the fixture when a callback
    // runs.
    StatusMenuSources sources() {
        StatusMenuSources made;
        made.placeIds = placeIds;
        made.placeTitle = [this](const std::string& place) -> std::optional<std::string> {
            const auto found = placeTitles.find(place);
            if (found == placeTitles.end()) return std::nullopt;
            return found->second;
        };
        made.currentPlace = "library";
        made.recents = recents;
        made.statusText = status;
        made.shortcut = shortcut;
        made.showMenuBarNote = [this] { log.push_back("note"); };
        made.hideMenuBarNote = [this] { log.push_back("hide note"); };
        made.quickAdd = [this] { log.push_back("quick add"); };
        made.perform = [this](const std::string& id) { log.push_back("perform " + id); };
        made.switchPlaceInPage = [this](const std::string& path, const std::optional<std::string>& place) {
            log.push_back("switch " + path + " " + place.value_or("-"));
        };
        made.showMain = [this](const std::optional<std::string>& path) {
            log.push_back("main " + path.value_or("-"));
        };
        made.activate = [this] { log.push_back("activate"); };
        made.quit = [this] { log.push_back("quit"); };
        return made;
    }

    std::vector<std::string> placeIds{"library"};
    std::map<std::string, std::string> placeTitles{{"library", "Library"}, {"acct:u1", "Work"}};
    std::vector<RecentNote> recents;
    std::string status;
    std::string shortcut = "Alt+Space";
    std::vector<std::string> log;
};

// Several texts hold words of two kinds, and the earlier row of the table wins: "ERROR while
// offline" is an error, not offline. A text with no words at all counts as saved.
TEST(SyncStatusWordTest, ReadsTheWordsInTableOrderInAnyCase) {
    const struct {
        const char* text;
        const char* word;
        const char* icon;
    } cases[] = {
        {"Couldn't sync", "error", "dialog-error"},
        {"ERROR while offline", "error", "dialog-error"},
        {"2 notes to review", "attention", "dialog-warning"},
        {"Sync conflict", "attention", "dialog-warning"},
        {"Offline", "offline", "network-offline"},
        {"Syncing…", "working", "emblem-synchronizing"},
        {"Saving", "working", "emblem-synchronizing"},
        {"All saved", "saved", "emblem-ok"},
        {"", "saved", "emblem-ok"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(syncStatusWord(each.text), each.word) << each.text;
        EXPECT_EQ(syncStatusIcon(syncStatusWord(each.text)), each.icon) << each.text;
    }
}

TEST_F(StatusMenuTest, TheBareFullMenu) {
    const auto menu = buildStatusMenu(sources(), false);
    EXPECT_EQ(titles(menu),
              (std::vector<std::string>{"Menu Bar Note", "Quick Add Task…", "New Note", "Search Quorin…", "-",
                                        "Open Quorin", "Settings…", "-", "Quit Quorin"}));
    EXPECT_EQ(named(menu, "Menu Bar Note").key, "Alt+space");
    EXPECT_EQ(named(menu, "Settings…").key, "Ctrl+comma");
    EXPECT_EQ(named(menu, "Quit Quorin").key, "Ctrl+Q");
}

// Modifiers come out in a fixed order, so "Command+Control+N" gives "Ctrl+Super+n", and letters
// are lowered. Modifier names are matched by case, which is why "alt+Space" gives no key; a
// missing key or F25 gives none either.
TEST_F(StatusMenuTest, TheMenuBarNoteKeyIsTheShortcutAsTheMenusNameKeysOrNone) {
    const struct {
        std::string shortcut;
        std::string key;
    } cases[] = {
        {"CmdOrCtrl+Shift+K", "Ctrl+Shift+k"},
        {"Command+Control+N", "Ctrl+Super+n"},
        {"Ctrl+Option+Return", "Ctrl+Alt+Return"},
        {"alt+Space", ""},
        {"Alt+", ""},
        {"Ctrl+F25", ""},
        {"", ""},
    };
    for (const auto& row : cases) {
        shortcut = row.shortcut;
        EXPECT_EQ(named(buildStatusMenu(sources(), false), "Menu Bar Note").key, row.key) << row.shortcut;
    }
}

TEST_F(StatusMenuTest, TenRecentNotesListTheFirstEightWithNumberKeys) {
    // The third note has a blank title, to reach the "Untitled" fallback.
    for (int number = 1; number <= 10; ++number)
        recents.push_back(note(number, number == 3 ? "" : "Note " + std::to_string(number)));
    const auto menu = buildStatusMenu(sources(), false);
    // Four commands and a separator fill places 0 to 4, so the header is at 5, the eight notes at
    // 6 to 13 and the next separator at 14.
    ASSERT_EQ(menu[5].kind, Kind::header);
    EXPECT_EQ(menu[5].title, "Recent Notes");
    for (int index = 0; index < 8; ++index) {
        const auto& item = menu[6 + index];
        EXPECT_EQ(item.key, "Ctrl+" + std::to_string(index + 1));
        EXPECT_EQ(item.title, index == 2 ? "Untitled" : "Note " + std::to_string(index + 1));
        EXPECT_EQ(item.subtitle, "") << "one place: no subtitle";
    }
    EXPECT_EQ(menu[14].kind, Kind::separator);
    EXPECT_EQ(menu[15].title, "Open Quorin");
    // A note first switches the page to its own place and then brings the application forward.
    menu[6].run();
    EXPECT_EQ(log, (std::vector<std::string>{"switch /d/" + recents[0].id + " library", "activate"}));
}

TEST_F(StatusMenuTest, StatusLinePlacesAndSubtitlesWithTwoPlaces) {
    // More than one place brings in the subtitles and the Places submenu. The id "acct:gone" has
    // no title in the map, so it is listed under the id itself.
    placeIds = {"library", "acct:u1", "acct:gone"};
    recents = {note(1, "A", "acct:u1")};
    status = "Syncing";
    const auto menu = buildStatusMenu(sources(), false);
    EXPECT_EQ(named(menu, "A").subtitle, "Work");
    const auto& line = named(menu, "Syncing");
    EXPECT_EQ(line.kind, Kind::status);
    EXPECT_FALSE(line.enabled);
    EXPECT_EQ(line.icon, "emblem-synchronizing");
    const auto& places = named(menu, "Places");
    ASSERT_EQ(places.kind, Kind::submenu);
    EXPECT_EQ(titles(places.children), (std::vector<std::string>{"Library", "Work", "acct:gone"}));
    EXPECT_TRUE(places.children[0].checked);
    EXPECT_FALSE(places.children[1].checked);
    // The current place is "library", so choosing it brings the application forward without a
    // switch; choosing the other place switches to its documents first.
    places.children[0].run();
    places.children[1].run();
    EXPECT_EQ(log, (std::vector<std::string>{"activate", "switch /documents acct:u1", "activate"}));
}

TEST_F(StatusMenuTest, AnEmptyStatusTextShowsNoLineAndNoSeparator) {
    status = "";
    // Seven commands and two separators, the same nine entries as the bare menu.
    EXPECT_EQ(buildStatusMenu(sources(), false).size(), 9u);
}

TEST_F(StatusMenuTest, TheCompactFormHasNoNoteItemNoKeysAndASubmenuOfRecents) {
    recents = {note(1, "A"), note(2, "B")};
    const auto menu = buildStatusMenu(sources(), true);
    EXPECT_EQ(titles(menu),
              (std::vector<std::string>{"Quick Add Task…", "New Note", "Search Quorin…", "-", "Recent Notes",
                                        "-", "Open Quorin", "Settings…", "-", "Quit Quorin"}));
    for (const auto& item : menu)
        EXPECT_EQ(item.key, "") << item.title;
    EXPECT_EQ(titles(named(menu, "Recent Notes").children), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(named(menu, "Recent Notes").children[0].key, "");
    // In this form the menu bar note is hidden before quick add opens; the full menu's item logs
    // "quick add" alone.
    named(menu, "Quick Add Task…").run();
    EXPECT_EQ(log, (std::vector<std::string>{"hide note", "quick add"}));
}

TEST_F(StatusMenuTest, ItemsRunTheirCommands) {
    const auto menu = buildStatusMenu(sources(), false);
    for (const auto* title : {"Menu Bar Note", "Quick Add Task…", "New Note", "Search Quorin…", "Open Quorin",
                              "Settings…", "Quit Quorin"})
        named(menu, title).run();
    // Seven items give ten entries, because New Note, Search and Settings also activate the
    // application after their command, while the other four make a single call.
    EXPECT_EQ(log, (std::vector<std::string>{"note", "quick add", "perform file.new-note", "activate",
                                             "perform file.open-quickly", "activate", "main -",
                                             "main /settings", "activate", "quit"}));
}

} // namespace
