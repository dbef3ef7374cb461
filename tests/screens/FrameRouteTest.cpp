/*
 * Checks how text paths become routes and how routes turn back into paths, tab keys, titles and
 * symbols. Fixed tables pin the exact spellings first. Round trips then feed path() back into
 * parse(), once with chosen texts and then with thousands of generated ids full of separators and
 * escapes. The last test ties equality to hashing. No window or engine takes part, and the random
 * ids come from fixed seeds, so a failure repeats on the next run.
 */
#include "screens/FrameRoute.hpp"

#include "RouteTesting.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace quorin {
namespace {

using View = FrameRoute::ListView;
using Task = FrameRoute::TaskView;

struct ParseCase {
    const char* text;
    FrameRoute route;
};

// Matching goes by the first segment and respects case: "/notes/anything/else" is still the list
// of notes, while "/NOTES" is an unknown path and becomes a web route. Blanks around the text are
// dropped, including the wide and narrow Unicode spaces written as bytes in one row.
TEST(FrameRouteTest, ParsesApplicationPaths) {
    // A date in the query beats one in the path even when it is malformed, so
    // "/calendar/2025-03-09?date=2025-3-9" has no date at all; a bare "?date" without a value does
    // not count. Only the shape of a date is checked, so 2025-02-30 passes. Web routes keep just
    // some query items and drop empty ones: "/graph?depth=2&x=1&note=" becomes "/graph?depth=2".
    // An escape that can't be decoded leaves the piece as written, as in "bad%zz".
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
        {"\xE3\x80\x80/starred\xE2\x80\xAF", FrameRoute::notes(View::starred)},
        {"/d/%E2%9C%93", FrameRoute::note("\xE2\x9C\x93")},
        {"/d/a%2Fb", FrameRoute::note("a/b")},
        {"/d/bad%zz", FrameRoute::note("bad%zz")},
    };
    for (const auto& each : cases)
        EXPECT_EQ(FrameRoute::parse(each.text), each.route) << each.text;
}

// One route with everything derived from it: the path to write, the key that decides which tab it
// shares, and the title and symbol used for display.
struct FormCase {
    FrameRoute route;
    const char* path;
    const char* key;
    const char* title;
    const char* symbol;
};

// Tasks, calendar and search have one key each, whatever their view, date or query, so two
// searches share a key. Folder and tag keys include the id, and a note's key is the bare id,
// unescaped. Web routes under vault, graph, ai and settings are keyed by section; others by their
// whole path.
TEST(FrameRouteTest, GivesPathsKeysTitlesAndSymbols) {
    // Values are escaped as they enter the path, so "x&date=2025-01-01#y" stays a single date
    // value and can't add a query item or a fragment. A folder list without an id has no path of
    // its own and falls back to "/notes".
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
        {FrameRoute::calendar("x&date=2025-01-01#y"), "/calendar?date=x%26date%3D2025-01-01%23y",
         "view:calendar", "Calendar", "calendar"},
        {FrameRoute::note("n?x#y"), "/d/n%3Fx%23y", "n?x#y", "Untitled", "doc"},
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
    // The routes are compared, not the texts: "/folders/f 1" holds a raw blank and is written back
    // as "f%201", but both parse to the same folder.
    for (const char* text :
         {"/notes", "/drafts", "/folders/f 1", "/tags/x", "/tasks/upcoming", "/calendar/2025-01-02",
          "/search?q=a%26b", "/d/n%25x", "/settings/a?screen=b%20c", "/graph?note=n&view=v", "/vault",
          "/shared/abc", "/help"}) {
        const auto route = FrameRoute::parse(text);
        EXPECT_EQ(FrameRoute::parse(route.path()), route) << text;
    }
    // These three don't survive the trip. A tag list without an id is written as the list of all
    // notes, "soon" does not have the shape of a date and is dropped, and a web route that spells
    // a built-in view is read as that view.
    EXPECT_EQ(FrameRoute::parse(FrameRoute::notes(View::tag).path()), FrameRoute::notes(View::all));
    EXPECT_EQ(FrameRoute::parse(FrameRoute::calendar("soon").path()), FrameRoute::calendar());
    EXPECT_EQ(FrameRoute::parse(FrameRoute::web("notes").path()), FrameRoute::notes(View::all));
}

TEST(FrameRouteTest, TellsFolderBrowsingAndNotes) {
    EXPECT_TRUE(FrameRoute::folder("f").isFolderBrowsing());
    // The folder overview is a web route, yet it counts as folder browsing, but only with exactly
    // this path: a query is enough to rule it out.
    EXPECT_TRUE(FrameRoute::parse("/folders").isFolderBrowsing());
    EXPECT_FALSE(FrameRoute::web("/folders?x=1").isFolderBrowsing());
    EXPECT_FALSE(FrameRoute::tag("t").isFolderBrowsing());
    EXPECT_EQ(FrameRoute::note("n").noteId(), "n");
    EXPECT_EQ(FrameRoute::folder("n").noteId(), std::nullopt);
    // No date and an empty date are different values, so the two routes must not compare equal.
    EXPECT_NE(FrameRoute::calendar(), FrameRoute::calendar(""));
}

TEST(FrameRouteTest, KeepsALineBreakThatEndsThePath) {
    // Trimming takes blanks and tabs but not line breaks, so the newline ends up in the note's id.
    EXPECT_EQ(FrameRoute::parse("/d/n1\n"), FrameRoute::note("n1\n"));
}

// Ids from every corner that a path can break on: the separators of paths, queries and
// fragments, escapes, blanks and letters beyond ASCII.
std::string generatedId(std::mt19937& random, bool slashes) {
    // "/" has to stay last, because leaving out slashes works by cutting off the final entry.
    // "%2F" is there as three literal characters: decoding twice would turn it into a slash.
    // Letters beyond ASCII are whole UTF-8 sequences, so joining entries can't produce broken
    // text.
    static const std::vector<std::string> alphabet = {"a",
                                                      "Z",
                                                      "0",
                                                      "-",
                                                      "_",
                                                      ".",
                                                      "~",
                                                      "?",
                                                      "#",
                                                      "%",
                                                      "%2F",
                                                      "&",
                                                      "=",
                                                      "+",
                                                      " ",
                                                      ":",
                                                      "@",
                                                      ";",
                                                      "\xC3\xA9",
                                                      "\xE2\x9C\x93",
                                                      "\xF0\x9F\x93\x9D",
                                                      "\xE6\x97\xA5",
                                                      "'",
                                                      "(",
                                                      "!",
                                                      "*",
                                                      ",",
                                                      "$",
                                                      "/"};
    const std::size_t letters = slashes ? alphabet.size() : alphabet.size() - 1;
    std::string id;
    // Between 1 and 12 entries, never none: an empty folder id would give "/folders/", which
    // parses as a web route. The length counts entries, not bytes.
    const int length = 1 + static_cast<int>(random() % 12);
    // Plain remainders of mt19937 output give the same ids with every standard library, which the
    // standard's distributions would not promise.
    for (int i = 0; i < length; ++i)
        id += alphabet[random() % letters];
    return id;
}

// Each piece is decoded once, so even ids with "/" (or an escaped one) come back whole.
TEST(FrameRouteTest, RoutesWithGeneratedIdsComeBackFromTheirPaths) {
    std::mt19937 random(25);
    for (int round = 0; round < 2000; ++round) {
        // Even rounds may contain "/", odd rounds can't.
        const auto id = generatedId(random, round % 2 == 0);
        // The date always has the right shape: round 0 gives 1000-01-10 and round 1999 gives
        // 2999-02-19. Months run from 01 to 09 and days from 10 to 19, so parse never has a reason
        // to drop it.
        const std::vector<FrameRoute> routes = {
            FrameRoute::folder(id), FrameRoute::tag(id), FrameRoute::note(id), FrameRoute::search(id),
            FrameRoute::calendar(std::to_string(1000 + round) + "-0" + std::to_string(1 + round % 9) + "-1" +
                                 std::to_string(round % 10))};
        for (const auto& route : routes) {
            const auto path = route.path();
            EXPECT_EQ(FrameRoute::parse(path), route) << path;
            // A raw blank or "#" would mean that a piece was not escaped. "?" can't be banned
            // here, since search and calendar paths have a real query.
            EXPECT_EQ(path.find_first_of(" #"), std::string::npos) << path;
        }
    }
}

TEST(FrameRouteTest, AnIdWithASlashStaysOnePieceOfItsPath) {
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        // The added slash makes sure that every round tests one, even when the generator picked
        // none.
        const auto id = generatedId(random, true) + "/";
        const auto path = FrameRoute::note(id).path();
        // The search starts behind the three characters of "/d/", so any further slash would have
        // split the id into two segments.
        EXPECT_EQ(path.find('/', 3), std::string::npos) << path;
        // A note's path has no query, so here "?" must be escaped as well.
        EXPECT_EQ(path.find_first_of("?#"), std::string::npos) << path;
        // Decoding the rest once must give back the exact id, including any literal "%2F" in it.
        EXPECT_EQ(decodedOrKept(path.substr(3)), id) << path;
    }
}

TEST(FrameRouteTest, EqualRoutesHashAlike) {
    // Hashed containers need equal routes to have equal hashes, or a lookup would miss an entry
    // that is there.
    const std::hash<FrameRoute> hash;
    // The pairs reach the same route by different spellings. In the last one the texts differ even
    // in length, 5 bytes against 6, so hashing the raw bytes would break the rule although the
    // routes compare equal.
    const std::vector<std::pair<FrameRoute, FrameRoute>> equal = {
        {FrameRoute::parse("/drafts"), FrameRoute::parse("/unsorted")},
        {FrameRoute::parse("/calendar?date=2025-03-09"), FrameRoute::parse("/calendar/2025-03-09")},
        {FrameRoute::parse("/search?q=a%20b"), FrameRoute::search("a b")},
        {FrameRoute::parse("/d/n%201"), FrameRoute::note("n 1")},
        // A precomposed and a decomposed letter are one text.
        {FrameRoute::folder("caf\xC3\xA9"), FrameRoute::folder("cafe\xCC\x81")},
    };
    for (const auto& [a, b] : equal) {
        EXPECT_EQ(a, b) << a.path();
        EXPECT_EQ(hash(a), hash(b)) << a.path();
    }
    // Unequal routes may share a hash in general, so the hash check asks for more than containers
    // need. It shows that the kind of route, the chosen view and the presence of a date all enter
    // the hash: folder "x" and tag "x" differ only in kind.
    const std::vector<std::pair<FrameRoute, FrameRoute>> different = {
        {FrameRoute::calendar(), FrameRoute::calendar("")},
        {FrameRoute::folder("x"), FrameRoute::tag("x")},
        {FrameRoute::note("x"), FrameRoute::web("x")},
        {FrameRoute::tasks(Task::inbox), FrameRoute::tasks(Task::completed)},
        {FrameRoute::notes(View::all), FrameRoute::notes(View::tag)},
        {FrameRoute::home(), FrameRoute::catchUp()},
    };
    for (const auto& [a, b] : different) {
        EXPECT_NE(a, b) << a.path();
        EXPECT_NE(hash(a), hash(b)) << a.path();
    }
}

} // namespace
} // namespace quorin
