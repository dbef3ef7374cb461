/*
 * Checks ScreenRoute between its two neighbours: the web path it is parsed from and the FrameRoute
 * a window shows for it. The point that links the tests is where decoding happens. fromWebRoute
 * keeps ids as the path wrote them, windowRoute decodes those ids, and QuorinLinks encodes raw
 * ids, so an id survives the whole trip only if it is decoded once. Further tests cover equality
 * and hashing, the frames recorded for cards, and a navigator with and without a host.
 */
#include "screens/ScreenRoute.hpp"
#include "screens/QuorinLinks.hpp"
#include "screens/ScreenNavigator.hpp"

#include "RouteTesting.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quorin {
namespace {

using View = ScreenRoute::ListView;

TEST(ScreenRouteTest, ParsesWebRoutesWithoutDecodingThem) {
    // The first segment chooses the route, and matching is case-sensitive. Text that matches
    // nothing is kept whole as a web route, including a missing or leading character, as in
    // "documents" and " /notes". A folder, tag or note takes the next segment as its id, still
    // encoded ("a%20b"), and drops what follows. Without an id, /tags and /d stay web routes,
    // while /folders is the list of folders. A query on /graph makes it a web route, but one on
    // /reviews is ignored.
    const std::vector<std::pair<const char*, ScreenRoute>> cases = {
        {"", ScreenRoute::home()},
        {"/", ScreenRoute::home()},
        {"home", ScreenRoute::home()},
        {"documents", ScreenRoute::web("documents")},
        {"/notes/anything", ScreenRoute::notes(View::all)},
        {"/NOTES", ScreenRoute::web("/NOTES")},
        {"/drafts", ScreenRoute::notes(View::unsorted)},
        {"/unsorted", ScreenRoute::notes(View::unsorted)},
        {"/starred", ScreenRoute::notes(View::starred)},
        {"/archive", ScreenRoute::notes(View::archive)},
        {"/trash", ScreenRoute::notes(View::trash)},
        {"/templates", ScreenRoute::notes(View::templates)},
        {"/shared/abc", ScreenRoute::shared()},
        {"/changes", ScreenRoute::changes()},
        {"/review", ScreenRoute::reviews()},
        {"/reviews?x=1", ScreenRoute::reviews()},
        {"/graph", ScreenRoute::graph()},
        {"/graph?note=k1", ScreenRoute::web("/graph?note=k1")},
        {"/folders", ScreenRoute::allFolders()},
        {"/folders/f1", ScreenRoute::folder("f1")},
        {"/folders/f1/extra?x=1", ScreenRoute::folder("f1")},
        {"/tags", ScreenRoute::web("/tags")},
        {"/tags/work", ScreenRoute::tag("work")},
        {"/tags/a%20b", ScreenRoute::tag("a%20b")},
        {"/d", ScreenRoute::web("/d")},
        {"/d/k1?x=1", ScreenRoute::note("k1")},
        {"?", ScreenRoute::web("?")},
        {"/calendar?date=2025-01-01", ScreenRoute::web("/calendar?date=2025-01-01")},
        {" /notes", ScreenRoute::web(" /notes")},
    };
    for (const auto& [text, route] : cases)
        EXPECT_EQ(ScreenRoute::fromWebRoute(text), route) << text;
}

TEST(ScreenRouteTest, ShowsAsTheFrameRouteOfAWindow) {
    // Web routes are read again here as frame paths, with decoding: "/d/k%201#block-b2" becomes
    // note "k 1" without its block, and a calendar date that isn't a date, such as "tomorrow", is
    // dropped. noteInNewTab and note show the same frame, since the tab makes no difference to a
    // window. Routes that a window can't show give nullopt.
    const std::vector<std::pair<ScreenRoute, std::optional<FrameRoute>>> cases = {
        {ScreenRoute::home(), FrameRoute::home()},
        {ScreenRoute::notes(View::trash), FrameRoute::notes(FrameRoute::ListView::trash)},
        {ScreenRoute::folder("f1"), FrameRoute::folder("f1")},
        {ScreenRoute::allFolders(), FrameRoute::web("/folders")},
        {ScreenRoute::shared(), FrameRoute::shared()},
        {ScreenRoute::changes(), FrameRoute::changes()},
        {ScreenRoute::reviews(), FrameRoute::web("/review")},
        {ScreenRoute::graph(), FrameRoute::web("/graph")},
        {ScreenRoute::search("a b"), FrameRoute::search("a b")},
        {ScreenRoute::note("k1"), FrameRoute::note("k1")},
        {ScreenRoute::noteInNewTab("k1"), FrameRoute::note("k1")},
        {ScreenRoute::web("/tasks/mine"), FrameRoute::tasks(FrameRoute::TaskView::mine)},
        {ScreenRoute::web("/calendar?date=2025-03-09"), FrameRoute::calendar("2025-03-09")},
        {ScreenRoute::web("/calendar?date=tomorrow"), FrameRoute::calendar()},
        {ScreenRoute::web("/search?q=a%20b"), FrameRoute::search("a b")},
        {ScreenRoute::web("/d/k%201#block-b2"), FrameRoute::note("k 1")},
        {ScreenRoute::web("/settings/account"), FrameRoute::web("/settings/account")},
        {ScreenRoute::web("documents"), FrameRoute::home()},
        {ScreenRoute::notifications(), std::nullopt},
        {ScreenRoute::places(), std::nullopt},
        {ScreenRoute::veskAI(), std::nullopt},
        {ScreenRoute::invite("s1"), std::nullopt},
        {ScreenRoute::movePlaces({"a"}, {"b"}), std::nullopt},
        {ScreenRoute::shareFolder("f1", "Work"), std::nullopt},
    };
    for (const auto& [route, frame] : cases)
        EXPECT_EQ(route.windowRoute(), frame) << route.text();
}

// A screen route keeps the id as the web path wrote it; the window decodes it once, so an id
// holding "%", "/", "?" or "#" opens the same place and is not encoded twice.
TEST(ScreenRouteTest, WebPathIdsReachTheWindowDecodedOnce) {
    std::mt19937 random(11);
    // "%41" is the escape for "A" and so reveals a second decoding: as an id it is written %2541,
    // one decoding gives "%41" back, and two would give "A".
    const std::vector<std::string> alphabet = {"a",   "7", "/", "?",        "#",           "%",
                                               "%41", " ", "&", "\xC3\xA9", "\xE2\x9C\x93"};
    for (int round = 0; round < 1000; ++round) {
        std::string id;
        for (int i = 0, n = 1 + static_cast<int>(random() % 8); i < n; ++i)
            id += alphabet[random() % alphabet.size()];
        for (const auto& frame : {FrameRoute::note(id), FrameRoute::folder(id), FrameRoute::tag(id)}) {
            // The frame's path is encoded, so the screen route holds an encoded id while the frame
            // holds the raw one. They meet again only if windowRoute decodes, and the path check
            // then shows that writing the id out doesn't encode it twice.
            const auto screen = ScreenRoute::fromWebRoute(frame.path());
            EXPECT_EQ(screen.windowRoute(), frame) << frame.path();
            EXPECT_EQ(screen.windowRoute()->path(), frame.path());
        }
    }
}

TEST(ScreenRouteTest, ComparesAndHashesByCaseAndPayload) {
    const std::hash<ScreenRoute> hash;
    EXPECT_EQ(ScreenRoute::veskAI(), ScreenRoute::veskAI());
    EXPECT_EQ(hash(ScreenRoute::veskAI()), hash(ScreenRoute::veskAI()));
    EXPECT_EQ(ScreenRoute::veskAI(VeskContext::note("n", "T")),
              ScreenRoute::veskAI(VeskContext::note("n", "T")));
    EXPECT_EQ(hash(ScreenRoute::veskAI(VeskContext::note("n", "T"))),
              hash(ScreenRoute::veskAI(VeskContext::note("n", "T"))));
    // Two spellings of the path lead to one route, so they have to be equal and hash alike.
    EXPECT_EQ(ScreenRoute::fromWebRoute("/drafts"), ScreenRoute::fromWebRoute("/unsorted"));
    EXPECT_EQ(hash(ScreenRoute::fromWebRoute("/drafts")), hash(ScreenRoute::fromWebRoute("/unsorted")));
    // Each pair differs in one thing a careless comparison could miss: an absent context against
    // an empty one, two kinds with the same payload, swapped lists, and {a, b} with {} against {a}
    // with {b}, which hold the same items in a row but split them differently.
    const std::vector<std::pair<ScreenRoute, ScreenRoute>> different = {
        {ScreenRoute::veskAI(), ScreenRoute::veskAI(VeskContext::folder("", ""))},
        {ScreenRoute::veskAI(VeskContext::folder("x", "y")),
         ScreenRoute::veskAI(VeskContext::note("x", "y"))},
        {ScreenRoute::movePlaces({"a"}, {"b"}), ScreenRoute::movePlaces({"b"}, {"a"})},
        {ScreenRoute::movePlaces({"a", "b"}, {}), ScreenRoute::movePlaces({"a"}, {"b"})},
        {ScreenRoute::shareFolder("f", "A"), ScreenRoute::shareFolder("f", "B")},
        {ScreenRoute::note("x"), ScreenRoute::noteInNewTab("x")},
        {ScreenRoute::folder("x"), ScreenRoute::tag("x")},
    };
    for (const auto& [a, b] : different) {
        EXPECT_NE(a, b);
        EXPECT_NE(hash(a), hash(b));
    }
}

TEST(ScreenRouteTest, CardFramesKeepTheLastFrameOfEachCard) {
    // The reference matters: the records go into the shared object, and the card is forgotten
    // below so that it doesn't stay there for other tests.
    auto& frames = CardFrames::shared();
    EXPECT_EQ(frames.source("never-drawn"), std::nullopt);
    frames.record({"c1", CardSource::Kind::noteCard, {1, 2, 3, 4}});
    // A second record under the same id replaces both the kind and the rectangle of the first.
    frames.record({"c1", CardSource::Kind::noteRow, {5, 6, 7, 8}});
    EXPECT_EQ(frames.source("c1"), (CardSource{"c1", CardSource::Kind::noteRow, {5, 6, 7, 8}}));
    frames.forget("c1");
    EXPECT_EQ(frames.source("c1"), std::nullopt);

    contract::Hasher flipped;
    // A negative size describes the same area from the opposite corner: 10 - 4 = 6 and 10 - 6 = 4
    // give the origin (6, 4) with size 4 by 6. The hash has to use that standard form, or equal
    // areas would hash differently.
    CardSource{"c", CardSource::Kind::folderCard, {10, 10, -4, -6}}.hashInto(flipped);
    contract::Hasher standard;
    CardSource{"c", CardSource::Kind::folderCard, {6, 4, 4, 6}}.hashInto(standard);
    EXPECT_EQ(flipped.finalize(), standard.finalize());
}

TEST(ScreenRouteTest, NavigatorWithoutAHostDoesNothing) {
    // There is nothing to compare for this navigator; the check is that both calls return without
    // a callback to run.
    const ScreenNavigator navigator;
    navigator.open(ScreenRoute::home(), std::nullopt);
    navigator.prepareNote("n1");
    std::vector<ScreenRoute> opened;
    const ScreenNavigator host{
        [&](const ScreenRoute& route, const std::optional<CardSource>&) { opened.push_back(route); },
        [](const std::string&) {}};
    host.open(ScreenRoute::note("n1"), std::nullopt);
    EXPECT_EQ(opened, std::vector<ScreenRoute>{ScreenRoute::note("n1")});
}

TEST(ScreenRouteTest, LinksEncodeTheirIdsAsPathSegments) {
    const std::string origin(QuorinLinks::origin);
    EXPECT_EQ(QuorinLinks::folder("f1"), origin + "/folders/f1");
    // Letters, digits and "-", "_", ".", "~" need no escape in a path segment and stay as they
    // are.
    EXPECT_EQ(QuorinLinks::note("k1-_.~"), origin + "/d/k1-_.~");
    EXPECT_EQ(QuorinLinks::note("n 1"), origin + "/d/n%201");
    EXPECT_EQ(QuorinLinks::note("a/b?c#d%"), origin + "/d/a%2Fb%3Fc%23d%25");
    // Escaping works on bytes, so one two-byte UTF-8 character becomes two escapes.
    EXPECT_EQ(QuorinLinks::folder("\xC3\xA9"), origin + "/folders/%C3%A9");
    // Cutting the origin off leaves a path that parse can read, and the raw id comes back from it.
    EXPECT_EQ(FrameRoute::parse(QuorinLinks::note("a/b?c#d%").substr(origin.size())),
              FrameRoute::note("a/b?c#d%"));
}

} // namespace
} // namespace quorin
