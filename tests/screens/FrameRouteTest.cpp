#include "screens/FrameRoute.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using View = FrameRoute::ListView;
using Task = FrameRoute::TaskView;

struct ParseCase {
    const char* text;
    FrameRoute route;
};

TEST(FrameRouteTest, ParsesApplicationPaths) {
    const std::vector<ParseCase> cases = {
        {"", FrameRoute::home()},
        {" \t ", FrameRoute::home()},
        {"/", FrameRoute::home()},
        {"//", FrameRoute::home()},
        {"documents", FrameRoute::home()},
        {"/home/x", FrameRoute::home()},
        {"/d", FrameRoute::home()},
        {"notes", FrameRoute::notes(View::all)},
        {"/notes/anything/else", FrameRoute::notes(View::all)},
        {"/NOTES", FrameRoute::web("/NOTES")},
        {"/drafts", FrameRoute::notes(View::unsorted)},
        {"/unsorted", FrameRoute::notes(View::unsorted)},
        {"/starred", FrameRoute::notes(View::starred)},
        {"/catch-up", FrameRoute::catchUp()},
        {"/changes", FrameRoute::changes()},
        {"/tasks", FrameRoute::tasks(Task::today)},
        {"/tasks/someday", FrameRoute::tasks(Task::today)},
        {"/tasks/mine", FrameRoute::tasks(Task::mine)},
        {"/inbox", FrameRoute::tasks(Task::inbox)},
        {"/calendar?date=2025-03-09", FrameRoute::calendar("2025-03-09")},
        {"/calendar/2025-03-09", FrameRoute::calendar("2025-03-09")},
        {"/calendar/2025-03-09?date=2025-3-9", FrameRoute::calendar()},
        {"/calendar/2025-03-09?date", FrameRoute::calendar("2025-03-09")},
        {"/calendar/2025-02-30", FrameRoute::calendar("2025-02-30")},
        {"/search", FrameRoute::search("")},
        {"/search?x=1", FrameRoute::search("")},
        {"/search?q=a%20b", FrameRoute::search("a b")},
        {"/folders", FrameRoute::web("/folders")},
        {"/folders/", FrameRoute::web("/folders")},
        {"/folders/f1", FrameRoute::folder("f1")},
        {"/tags", FrameRoute::web("/tags")},
        {"/tags/t1", FrameRoute::tag("t1")},
        {"/shared/abc", FrameRoute::web("/shared/abc")},
        {"/shared", FrameRoute::shared()},
        {"/graph?depth=2&x=1&note=", FrameRoute::web("/graph?depth=2")},
        {"/review?note=", FrameRoute::web("/review")},
        {"/review?note=n1", FrameRoute::web("/review?note=n1")},
        {"/settings/account?screen=a%20b&tab=2", FrameRoute::web("/settings/account?screen=a%20b")},
        {"/vault/items?x=1", FrameRoute::web("/vault/items")},
        {"/d/n%201", FrameRoute::note("n 1")},
        {"/d/n1/more", FrameRoute::note("n1")},
        {"  /d/n1\t", FrameRoute::note("n1")},
    };
    for (const auto& each : cases)
        EXPECT_EQ(FrameRoute::parse(each.text), each.route) << each.text;
}

struct FormCase {
    FrameRoute route;
    const char* path;
    const char* key;
    const char* title;
    const char* symbol;
};

TEST(FrameRouteTest, GivesPathsKeysTitlesAndSymbols) {
    const std::vector<FormCase> cases = {
        {FrameRoute::home(), "/documents", "home", "Home", "house"},
        {FrameRoute::catchUp(), "/catch-up", "view:catch-up", "Catch me up", "newspaper"},
        {FrameRoute::notes(View::all), "/notes", "view:all", "All notes", "doc.text"},
        {FrameRoute::notes(View::unsorted), "/drafts", "view:unsorted", "Drafts", "tray"},
        {FrameRoute::notes(View::starred), "/starred", "view:starred", "Bookmarks", "web:bookmark"},
        {FrameRoute::notes(View::templates), "/templates", "view:templates", "Templates", "square.on.square"},
        {FrameRoute::notes(View::archive), "/archive", "view:archive", "Archive", "archivebox"},
        {FrameRoute::notes(View::trash), "/trash", "view:trash", "Trash", "trash"},
        {FrameRoute::notes(View::folder), "/notes", "view:folder", "Folder", "folder"},
        {FrameRoute::shared(), "/shared", "view:shared", "Shared with me", "person.2"},
        {FrameRoute::changes(), "/changes", "view:changes", "Changes", "clock.arrow.circlepath"},
        {FrameRoute::folder("a/b"), "/folders/a%2Fb", "view:folder:a/b", "Folder", "folder"},
        {FrameRoute::tag("t 1"), "/tags/t%201", "view:tag:t 1", "Tag", "number"},
        {FrameRoute::tasks(Task::completed), "/tasks/completed", "view:tasks", "Tasks", "checklist"},
        {FrameRoute::calendar(), "/calendar", "view:calendar", "Calendar", "calendar"},
        {FrameRoute::calendar("2025-03-09"), "/calendar?date=2025-03-09", "view:calendar", "Calendar",
         "calendar"},
        {FrameRoute::search("a b"), "/search?q=a%20b", "view:search", "Search: a b", "magnifyingglass"},
        {FrameRoute::search("x&y=z"), "/search?q=x%26y%3Dz", "view:search", "Search: x&y=z",
         "magnifyingglass"},
        {FrameRoute::search(""), "/search", "view:search", "Search", "magnifyingglass"},
        {FrameRoute::note("n/1"), "/d/n%2F1", "n/1", "Untitled", "doc"},
        {FrameRoute::web("/vault/items"), "/vault/items", "view:vault", "Vault", "globe"},
        {FrameRoute::web("/graph?depth=2"), "/graph?depth=2", "view:graph", "Vesk DNA", "globe"},
        {FrameRoute::web("/ai/thread"), "/ai/thread", "view:ai", "Quorin", "globe"},
        {FrameRoute::web("/settings/account"), "/settings/account", "view:settings", "Settings", "globe"},
        {FrameRoute::web("/help/keys"), "/help/keys", "view:web:/help/keys", "Help", "globe"},
        {FrameRoute::web("/folders"), "/folders", "view:web:/folders", "Folders", "globe"},
        {FrameRoute::web("/review"), "/review", "view:web:/review", "Reviews", "globe"},
        {FrameRoute::web("/shared/abc"), "/shared/abc", "view:web:/shared/abc", "Shared folder", "globe"},
        {FrameRoute::web("/elsewhere"), "/elsewhere", "view:web:/elsewhere", "Quorin", "globe"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(each.route.path(), each.path) << each.path;
        EXPECT_EQ(each.route.tabKey(), each.key) << each.path;
        EXPECT_EQ(each.route.fallbackTitle(), each.title) << each.path;
        EXPECT_EQ(each.route.symbol(), each.symbol) << each.path;
    }
}

TEST(FrameRouteTest, ParsedRoutesComeBackFromTheirOwnPaths) {
    for (const char* text :
         {"/notes", "/drafts", "/folders/f 1", "/tags/x", "/tasks/upcoming", "/calendar/2025-01-02",
          "/search?q=a%26b", "/d/n%25x", "/settings/a?screen=b%20c", "/graph?note=n&view=v", "/vault",
          "/shared/abc", "/help"}) {
        const auto route = FrameRoute::parse(text);
        EXPECT_EQ(FrameRoute::parse(route.path()), route) << text;
    }
    EXPECT_EQ(FrameRoute::parse(FrameRoute::notes(View::tag).path()), FrameRoute::notes(View::all));
    EXPECT_EQ(FrameRoute::parse(FrameRoute::calendar("soon").path()), FrameRoute::calendar());
    EXPECT_EQ(FrameRoute::parse(FrameRoute::web("notes").path()), FrameRoute::notes(View::all));
}

TEST(FrameRouteTest, TellsFolderBrowsingAndNotes) {
    EXPECT_TRUE(FrameRoute::folder("f").isFolderBrowsing());
    EXPECT_TRUE(FrameRoute::parse("/folders").isFolderBrowsing());
    EXPECT_FALSE(FrameRoute::web("/folders?x=1").isFolderBrowsing());
    EXPECT_FALSE(FrameRoute::tag("t").isFolderBrowsing());
    EXPECT_EQ(FrameRoute::note("n").noteId(), "n");
    EXPECT_EQ(FrameRoute::folder("n").noteId(), std::nullopt);
    EXPECT_NE(FrameRoute::calendar(), FrameRoute::calendar(""));
}

} // namespace
} // namespace quorin
