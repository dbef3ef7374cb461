/*
 * Checks the navigation history of a tab and the tab record itself. A history is a bounded list of
 * routes with an index to the current one, so the tests push, move or forget and then compare both
 * list and index. The tab tests cover ids, equality and the stored JSON, which holds a tab's own
 * path but not its history or opener.
 */
#include "screens/FrameTab.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

FrameRoute note(int n) {
    return FrameRoute::note("n" + std::to_string(n));
}

// The default history adds no entry of its own, so {1, 2, 3} gives exactly three entries with the
// index on the last.
RouteHistory historyOf(std::initializer_list<int> notes) {
    RouteHistory history;
    for (const int n : notes)
        history.push(note(n));
    return history;
}

TEST(RouteHistoryTest, PushingTheCurrentRouteKeepsForwardEntries) {
    auto history = historyOf({1, 2, 3});
    history.back();
    // back has moved to note 2, so this pushes the route already shown: nothing is added and note
    // 3 stays reachable.
    history.push(note(2));
    EXPECT_EQ(history.entries().size(), 3u);
    EXPECT_EQ(history.index(), 1);
    EXPECT_TRUE(history.canGoForward());
}

TEST(RouteHistoryTest, PushingAfterGoingBackDropsTheForwardEntries) {
    auto history = historyOf({1, 2, 3, 4, 5});
    history.back();
    history.back();
    // Two steps back put the index at 2, on note 3. The push drops notes 4 and 5 and places note 9
    // at index 3.
    history.push(note(9));
    EXPECT_EQ(history.entries(), (std::vector<FrameRoute>{note(1), note(2), note(3), note(9)}));
    EXPECT_EQ(history.index(), 3);
}

TEST(RouteHistoryTest, KeepsTheNewestHundredEntries) {
    RouteHistory history;
    // Pushes notes 0 to 100, one more than fits. Note 0 falls off the front, and the index must
    // end on the last slot, 99, not 100.
    for (int n = 0; n < 101; ++n)
        history.push(note(n));
    EXPECT_EQ(history.entries().size(), RouteHistory::limit);
    EXPECT_EQ(history.entries().front(), note(1));
    EXPECT_EQ(history.index(), 99);
}

TEST(RouteHistoryTest, BackAndForwardStopAtTheEnds) {
    auto history = historyOf({1, 2});
    EXPECT_EQ(history.forward(), std::nullopt);
    EXPECT_EQ(history.index(), 1);
    EXPECT_EQ(history.back(), note(1));
    EXPECT_EQ(history.back(), std::nullopt);
    EXPECT_EQ(history.index(), 0);
    EXPECT_EQ(history.forward(), note(2));
}

// entries, index and forgotten set up the call; left and leftIndex are what must remain. Note 7 is
// the fallback, used only when nothing else is left.
struct ForgetCase {
    const char* name;
    std::vector<int> entries;
    int index;
    int forgotten;
    std::vector<int> left;
    int leftIndex;
};

TEST(RouteHistoryTest, ForgetsARouteEverywhere) {
    // If the current route survives, the index follows its last copy: forgetting 2 in {1, 3, 1, 2}
    // at index 0 leaves {1, 3, 1} at index 2. If it was the one removed, the index goes to the
    // last entry left.
    const std::vector<ForgetCase> cases = {
        {"current removed: last entry", {1, 2, 3}, 1, 2, {1, 3}, 1},
        {"every entry removed: fallback", {2}, 0, 2, {7}, 0},
        {"current removed twice over", {2, 1, 2}, 2, 2, {1}, 0},
        {"current twice: the later one", {1, 3, 1, 2}, 0, 2, {1, 3, 1}, 2},
        {"other entry removed: current kept", {1, 2, 3}, 2, 1, {2, 3}, 1},
        {"unknown route: nothing moves", {1, 2}, 0, 5, {1, 2}, 0},
    };
    for (const auto& each : cases) {
        RouteHistory history(note(each.entries.front()));
        for (std::size_t i = 1; i < each.entries.size(); ++i)
            history.push(note(each.entries[i]));
        // Pushing leaves the index at the end, so the row's starting position is set afterwards.
        history.setIndex(each.index);
        history.forget(note(each.forgotten), note(7));
        std::vector<FrameRoute> expected;
        for (const int n : each.left)
            expected.push_back(note(n));
        EXPECT_EQ(history.entries(), expected) << each.name;
        EXPECT_EQ(history.index(), each.leftIndex) << each.name;
    }
}

TEST(FrameTabTest, OnePaneIsNotJoinedButIsHeld) {
    auto tab = FrameTab::joined("join:00000001", {"a"}, "a", std::nullopt, false);
    EXPECT_FALSE(tab.isJoined());
    EXPECT_TRUE(tab.holds("a"));
    // isJoined and holds follow the current pane list, so a second pane is enough to make the tab
    // joined.
    tab.panes->push_back("b");
    EXPECT_TRUE(tab.isJoined());
    EXPECT_TRUE(tab.holds("b"));
    EXPECT_FALSE(tab.holds("c"));
}

TEST(FrameTabTest, IdentityIgnoresHistoryAndOpener) {
    auto a = FrameTab::make(FrameRoute::note("n"), std::nullopt, std::nullopt, randomTabCode);
    auto b = a;
    b.history.push(FrameRoute::note("m"));
    b.opener = "home";
    EXPECT_EQ(a, b);
    b.pinned = true;
    EXPECT_NE(a, b);
}

TEST(FrameTabTest, FolderBrowsingTabsGetIdsOfTheirOwn) {
    const auto first =
        FrameTab::make(FrameRoute::parse("/folders"), std::nullopt, std::nullopt, randomTabCode);
    const auto second = FrameTab::make(FrameRoute::folder("f"), std::nullopt, std::nullopt, randomTabCode);
    // The prefix takes 8 characters and the random code another 8 hex digits, hence 16 in all and
    // a search from position 8. The web tab below instead gets an id derived from its path.
    for (const auto& tab : {first, second}) {
        ASSERT_EQ(tab.id.size(), 16u);
        EXPECT_TRUE(tab.id.starts_with("folders:"));
        EXPECT_EQ(tab.id.find_first_not_of("0123456789abcdef", 8), std::string::npos) << tab.id;
    }
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(FrameTab::make(FrameRoute::web("/help"), std::nullopt, std::nullopt, randomTabCode).id,
              "view:web:/help");
    EXPECT_EQ(first.title, "Folders");
}

TEST(FrameTabTest, StoredFormLeavesOutWhatIsAbsent) {
    auto tab = FrameTab::make(FrameRoute::note("n"), "Plan", std::nullopt, randomTabCode);
    // Moving on to note m must not show in the stored path, which stays /d/n; reading back then
    // starts a history with that single route.
    tab.history.push(FrameRoute::note("m"));
    EXPECT_EQ(tabJson(tab).dump(), R"({"id":"n","path":"/d/n","title":"Plan"})");
    tab.pinned = true;
    tab.icon = "star";
    EXPECT_EQ(tabJson(tab).dump(), R"({"icon":"star","id":"n","path":"/d/n","pinned":true,"title":"Plan"})");
    const auto back = tabFromJson(tabJson(tab));
    EXPECT_EQ(back, tab);
    EXPECT_EQ(back.history, RouteHistory(FrameRoute::note("n")));
    EXPECT_EQ(back.opener, std::nullopt);
}

TEST(FrameTabTest, ReadsOnlyWellFormedTabs) {
    struct Case {
        const char* text;
        bool readable;
        bool pinned;
    };
    // Optional keys may be missing and unknown ones are ignored, but a known key of the wrong type
    // makes the whole tab unreadable.
    const std::vector<Case> cases = {
        {R"({"id":"n","path":"/d/n","title":"T"})", true, false},
        {R"({"id":"n","path":"/d/n","title":"T","pinned":false})", true, false},
        {R"({"id":"n","path":"/d/n","title":"T","pinned":true,"other":[1]})", true, true},
        {R"({"id":"n","path":"/d/n"})", false, false},
        {R"({"id":1,"path":"/d/n","title":"T"})", false, false},
        {R"({"id":"n","path":"/d/n","title":"T","pinned":"yes"})", false, false},
        {R"({"id":"n","path":"/d/n","title":"T","panes":["a",2]})", false, false},
        {R"({"id":"n","path":"/d/n","title":"T","sizes":["wide"]})", false, false},
        {R"({"id":"n","path":"/d/n","title":"T","icon":3})", false, false},
        {R"(["n"])", false, false},
    };
    for (const auto& each : cases) {
        // Both outcomes are checked: a tab that reads must be marked readable, and one that throws
        // must not be. Only JsonError counts as a refusal; another exception fails the test.
        try {
            const auto tab = tabFromJson(json::parse(std::string_view(each.text)));
            EXPECT_TRUE(each.readable) << each.text;
            EXPECT_EQ(tab.pinned, each.pinned) << each.text;
        } catch (const json::JsonError&) {
            EXPECT_FALSE(each.readable) << each.text;
        }
    }
}

} // namespace
} // namespace quorin
