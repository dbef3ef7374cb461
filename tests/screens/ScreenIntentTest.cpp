/*
 * Checks the way from a web path or a user action to an open screen. FeatureRoute is parsed from
 * path text and written back; ScreenIntent stands for an action and yields an optional web path
 * and an optional ScreenRoute to fall back on; IntentSender hands an intent to its host or,
 * without one, opens the fallback through a ScreenNavigator. Tables cover the fixed cases, and a
 * seeded random test covers values that hold separators. The last test of each group checks that
 * equality and hashing agree.
 */
#include "screens/ScreenIntent.hpp"
#include "screens/FeatureRoute.hpp"
#include "screens/PathEncoding.hpp"

#include "RouteTesting.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quorin {
namespace {

using Task = FeatureRoute::TaskView;

TEST(FeatureRouteTest, ParsesFeaturePaths) {
    // An unknown word after /tasks means today, while an unknown first segment gives nullopt. The
    // calendar's query form keeps what it is given, even "tomorrow" or an empty text, but its path
    // form keeps a real date and nothing else: 2024-02-29 passes, and 2025-02-29, in a year
    // without a leap day, opens the calendar with no date. The first of two date items wins, "+"
    // stays a plus sign, and the malformed escape in "100%" is kept as written.
    const std::vector<std::pair<const char*, std::optional<FeatureRoute>>> cases = {
        {"/tasks", FeatureRoute::tasks(Task::today)},
        {"/tasks/someday", FeatureRoute::tasks(Task::today)},
        {"tasks/upcoming", FeatureRoute::tasks(Task::upcoming)},
        {"/calendar?date=tomorrow", FeatureRoute::calendar("tomorrow")},
        {"/calendar?date=", FeatureRoute::calendar("")},
        {"/calendar?x=1&date=2025-01-02&date=3", FeatureRoute::calendar("2025-01-02")},
        {"/calendar/2025-03-09", FeatureRoute::calendar("2025-03-09")},
        {"/calendar/2024-02-29", FeatureRoute::calendar("2024-02-29")},
        {"/calendar/2025-02-29", FeatureRoute::calendar()},
        {"/calendar/2025-13-01", FeatureRoute::calendar()},
        {"/calendar/soon", FeatureRoute::calendar()},
        {"/calendar", FeatureRoute::calendar()},
        {"/search", FeatureRoute::search("")},
        {"/search?q=a%20b", FeatureRoute::search("a b")},
        {"/search?q=a+b", FeatureRoute::search("a+b")},
        {"/search?q", FeatureRoute::search("")},
        {"/search?q=x#frag", FeatureRoute::search("x")},
        {"/search?q=100%", FeatureRoute::search("100%")},
        {"/search?=q", FeatureRoute::search("")},
        {"/search?q=a=b", FeatureRoute::search("a=b")},
        {"/d/k1#block-b2", FeatureRoute::noteBlock("k1", "b2")},
        {"/d/k1#block-", FeatureRoute::noteBlock("k1", "")},
        {"/d/k1", std::nullopt},
        {"/d/k1#heading", std::nullopt},
        {"/d#block-b2", std::nullopt},
        {"/notifications?x=1", FeatureRoute::notifications()},
        {"/home", std::nullopt},
        {"", std::nullopt},
        {"/", std::nullopt},
        {"/Tasks", std::nullopt},
    };
    for (const auto& [text, route] : cases)
        EXPECT_EQ(FeatureRoute::fromWebRoute(text), route) << text;
}

TEST(FeatureRouteTest, WritesPathsThatHoldTheirValues) {
    // Separators within a value are percent-encoded so that they can't begin another query item or
    // a fragment: "x&q=1#y" becomes x%26q%3D1%23y. An empty search leaves its query item out,
    // which reads back as the same empty search. In a note path the id and the block are encoded
    // separately, and the "#block-" between them stays literal.
    const std::vector<std::pair<FeatureRoute, const char*>> cases = {
        {FeatureRoute::tasks(Task::mine), "/tasks/mine"},
        {FeatureRoute::calendar(), "/calendar"},
        {FeatureRoute::calendar("2025-03-09"), "/calendar?date=2025-03-09"},
        {FeatureRoute::calendar("x&q=1#y"), "/calendar?date=x%26q%3D1%23y"},
        {FeatureRoute::search(""), "/search"},
        {FeatureRoute::search("a b"), "/search?q=a%20b"},
        {FeatureRoute::search("a+b&c"), "/search?q=a%2Bb%26c"},
        {FeatureRoute::notifications(), "/notifications"},
        {FeatureRoute::noteBlock("k1", "b2"), "/d/k1#block-b2"},
        {FeatureRoute::noteBlock("k/1?", "b#2"), "/d/k%2F1%3F#block-b%232"},
    };
    for (const auto& [route, path] : cases)
        EXPECT_EQ(route.webPath(), path);
}

std::string unusualText(std::mt19937& random) {
    // The pieces are strings and not single bytes, so a multi-byte UTF-8 character goes in whole.
    // A lone "%" and the ready-made escape "%26" are both here because a writer that left "%"
    // alone would read the second back as "&".
    static const std::vector<std::string> alphabet = {
        "a", "9", "-", "&", "=", "?", "#", "%", "+", "/", " ", ";", "%26", "\xC3\xB6", "\xE2\x9C\x93"};
    std::string text;
    // The length is one to ten pieces, so the text is never empty.
    for (int i = 0, n = 1 + static_cast<int>(random() % 10); i < n; ++i)
        text += alphabet[random() % alphabet.size()];
    return text;
}

// Dates and queries with separators in them come back whole and add no query item; ids without
// "/" and any block id come back from the note path.
TEST(FeatureRouteTest, UnusualValuesComeBackFromTheirPaths) {
    // The fixed seed gives the same texts on each run, since the standard defines the output of
    // mt19937, so a failing path can be reproduced.
    std::mt19937 random(3);
    for (int round = 0; round < 2000; ++round) {
        const auto text = unusualText(random);
        auto id = unusualText(random);
        // Slashes are taken out of the id but not out of the block or query text. If the pieces
        // drawn were all "/", nothing is left, and the "n" below gives the path an id segment
        // again.
        std::erase(id, '/');
        if (id.empty()) id = "n";
        for (const auto& route :
             {FeatureRoute::calendar(text), FeatureRoute::search(text), FeatureRoute::noteBlock(id, text)}) {
            const auto path = route.webPath();
            const auto back = FeatureRoute::fromWebRoute(path);
            // The checks below dereference the result, so a path that fails to parse has to end
            // the test here.
            ASSERT_TRUE(back.has_value()) << path;
            if (route.kind() == FeatureRoute::Kind::noteBlock) {
                // Parsing leaves the id encoded, so it equals the encoded form of the original.
                // One decoding then restores it: the id "%26" is written as %2526 and comes back
                // as %26, where a second decoding would give "&".
                EXPECT_EQ(back->id(), encodePathSegment(id)) << path;
                EXPECT_EQ(decodedOrKept(back->id()), id) << path;
                EXPECT_EQ(decodedOrKept(back->blockId()), text) << path;
            } else {
                EXPECT_EQ(*back, route) << path;
                // These paths carry at most one query item and no fragment, so a "&" or "#" could
                // come only from a value that was written without encoding.
                EXPECT_EQ(path.find('&'), std::string::npos) << path;
                EXPECT_EQ(path.find('#'), std::string::npos) << path;
            }
        }
    }
}

TEST(FeatureRouteTest, EqualRoutesHashAlike) {
    const std::hash<FeatureRoute> hash;
    EXPECT_EQ(hash(*FeatureRoute::fromWebRoute("/tasks")), hash(FeatureRoute::tasks(Task::today)));
    EXPECT_EQ(hash(*FeatureRoute::fromWebRoute("/search?q=a%20b")), hash(FeatureRoute::search("a b")));
    // A calendar with no date and a calendar with an empty date are different routes, although
    // neither holds any text, so the hash has to include whether the date is present.
    EXPECT_NE(FeatureRoute::calendar(), FeatureRoute::calendar(""));
    EXPECT_NE(hash(FeatureRoute::calendar()), hash(FeatureRoute::calendar("")));
    // Both pairs join to "abc"; the hash has to keep the border between id and block to tell them
    // apart.
    EXPECT_NE(hash(FeatureRoute::noteBlock("ab", "c")), hash(FeatureRoute::noteBlock("a", "bc")));
}

// The two optionals are independent: moveOrCopy has no web path and still has a fallback route,
// while dismiss has neither.
struct IntentCase {
    ScreenIntent intent;
    std::optional<std::string> path;
    std::optional<ScreenRoute> fallback;
};

TEST(ScreenIntentTest, GivesPathsAndFallbackRoutes) {
    // A web path is encoded, but a note's fallback route takes the raw id, "a/b#c" here, and drops
    // the block. openRoute parses its text, so /folders/f1 falls back to a folder and not to a
    // plain web route. A settings section stays one segment: the slashes of "a/../b?x" are written
    // as %2F, so its ".." can't climb out of /settings.
    const std::vector<IntentCase> cases = {
        {ScreenIntent::openTasks(Task::mine), "/tasks/mine", ScreenRoute::web("/tasks/mine")},
        {ScreenIntent::openCalendar(), "/calendar", ScreenRoute::web("/calendar")},
        {ScreenIntent::openCalendar("2025-03-09"), "/calendar?date=2025-03-09",
         ScreenRoute::web("/calendar?date=2025-03-09")},
        {ScreenIntent::openCalendar("2025-03-09&view=week"), "/calendar?date=2025-03-09%26view%3Dweek",
         ScreenRoute::web("/calendar?date=2025-03-09%26view%3Dweek")},
        {ScreenIntent::openNote("k1"), "/d/k1", ScreenRoute::note("k1")},
        {ScreenIntent::openNote("k1", "b2"), "/d/k1#block-b2", ScreenRoute::note("k1")},
        {ScreenIntent::openNote("a/b#c"), "/d/a%2Fb%23c", ScreenRoute::note("a/b#c")},
        {ScreenIntent::openRoute("/folders/f1"), "/folders/f1", ScreenRoute::folder("f1")},
        {ScreenIntent::openSettings(), "/settings", ScreenRoute::web("/settings")},
        {ScreenIntent::openSettings("account"), "/settings/account", ScreenRoute::web("/settings/account")},
        {ScreenIntent::openSettings("a/../b?x"), "/settings/a%2F..%2Fb%3Fx",
         ScreenRoute::web("/settings/a%2F..%2Fb%3Fx")},
        {ScreenIntent::help(), "/help", ScreenRoute::web("/help")},
        {ScreenIntent::moveOrCopy(), std::nullopt, ScreenRoute::movePlaces({}, {})},
        {ScreenIntent::switchPlace("p", "w"), std::nullopt, std::nullopt},
        {ScreenIntent::newWorkspace(), std::nullopt, std::nullopt},
        {ScreenIntent::signInAnotherAccount(), std::nullopt, std::nullopt},
        {ScreenIntent::signOut(), std::nullopt, std::nullopt},
        {ScreenIntent::downloadFile("f"), std::nullopt, std::nullopt},
        {ScreenIntent::dismiss(), std::nullopt, std::nullopt},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(each.intent.webPath(), each.path) << each.path.value_or("-");
        EXPECT_EQ(each.intent.fallbackRoute(), each.fallback) << each.path.value_or("-");
    }
}

TEST(ScreenIntentTest, OpenedNotesAndSettingsComeBackWhole) {
    for (const std::string id : {"n 1", "a/b", "x?y#z", "100%", "\xE6\x97\xA5"}) {
        // The dereference relies on openNote having a path, and auto copies the string, so it
        // outlives the temporary intent.
        const auto path = *ScreenIntent::openNote(id).webPath();
        EXPECT_EQ(FrameRoute::parse(path), FrameRoute::note(id)) << path;
        const auto section = *ScreenIntent::openSettings(id).webPath();
        // "/settings/" is ten characters long, so this compares exactly the prefix and leaves the
        // section out.
        EXPECT_EQ(FrameRoute::parse(section).path().substr(0, 10), "/settings/") << section;
        EXPECT_EQ(section.find_first_of("?#", 1), std::string::npos) << section;
    }
}

TEST(ScreenIntentTest, SendsToTheHostOrFallsBackToTheNavigator) {
    // The navigator's lambda holds references to these vectors, so they are declared before it.
    // Both senders below share this navigator.
    std::vector<ScreenRoute> opened;
    std::vector<bool> hadSource;
    const ScreenNavigator navigator{[&](const ScreenRoute& route, const std::optional<CardSource>& source) {
                                        opened.push_back(route);
                                        hadSource.push_back(source.has_value());
                                    },
                                    [](const std::string&) {}};
    const IntentSender fallback(std::nullopt, navigator);
    fallback(ScreenIntent::openNote("k1", "b2"));
    fallback(ScreenIntent::dismiss());
    fallback(ScreenIntent::signOut());
    fallback(ScreenIntent::downloadFile("f"));
    fallback(ScreenIntent::moveOrCopy());
    // Five intents go in and two routes come out, in the order sent. dismiss, signOut and
    // downloadFile have no fallback route and are dropped, and the note arrives without its block
    // b2. Neither route comes with a source card.
    EXPECT_EQ(opened, (std::vector<ScreenRoute>{ScreenRoute::note("k1"), ScreenRoute::movePlaces({}, {})}));
    EXPECT_EQ(hadSource, (std::vector<bool>{false, false}));

    std::vector<ScreenIntent> sent;
    const IntentSender hosted(ScreenIntents{[&](const ScreenIntent& intent) { sent.push_back(intent); }},
                              navigator);
    hosted(ScreenIntent::dismiss());
    // The host gets the intent itself, so even dismiss, which has no route, arrives. The navigator
    // still holds the two routes from before.
    EXPECT_EQ(sent, std::vector<ScreenIntent>{ScreenIntent::dismiss()});
    EXPECT_EQ(opened.size(), 2u);
}

TEST(ScreenIntentTest, EqualIntentsHashAlike) {
    const std::hash<ScreenIntent> hash;
    EXPECT_EQ(ScreenIntent::openNote("k", "b"), ScreenIntent::openNote("k", "b"));
    EXPECT_EQ(hash(ScreenIntent::openNote("k", "b")), hash(ScreenIntent::openNote("k", "b")));
    // A note opened without a block differs from one opened at an empty block, in equality and in
    // hash; signOut likewise tells a missing argument from a given one.
    EXPECT_NE(ScreenIntent::openNote("k"), ScreenIntent::openNote("k", ""));
    EXPECT_NE(hash(ScreenIntent::openNote("k")), hash(ScreenIntent::openNote("k", "")));
    EXPECT_NE(ScreenIntent::signOut(), ScreenIntent::signOut("p"));
    EXPECT_NE(ScreenIntent::openTasks(Task::all), ScreenIntent::openTasks(Task::inbox));
    EXPECT_NE(hash(ScreenIntent::help()), hash(ScreenIntent::dismiss()));
}

} // namespace
} // namespace quorin
