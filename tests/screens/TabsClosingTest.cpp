/*
 * Checks what is left, what becomes active and what can be reopened after tabs are closed or their
 * notes forgotten. A test starts from a model with the home tab first and one tab per note, runs a
 * few operations, then reads back the tab ids, the active id and the closed stack. Closing returns
 * a route when another tab has to be shown, and std::nullopt when the active tab stays. Closed
 * tabs go to the back of a bounded stack, from which reopening takes the newest first.
 */
#include "tests/screens/TabsTesting.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using testing::ids;
using testing::modelWithNotes;
using Opening = TabsModel::Opening;
using Strings = std::vector<std::string>;

TEST(TabsClosingTest, ClosingOneTab) {
    struct Case {
        const char* name;
        const char* active;
        const char* closed;
        Strings left;
        std::optional<FrameRoute> route;
        const char* activeAfter;
    };
    // When the active tab closes, its right neighbour takes over, so closing b activates c. With
    // nothing to the right, the new last tab does, so closing c activates b. The home tab and
    // unknown ids are ignored without an error.
    const std::vector<Case> cases = {
        {"home: nothing", "b", "home", {"home", "a", "b", "c"}, std::nullopt, "b"},
        {"unknown: nothing", "b", "x", {"home", "a", "b", "c"}, std::nullopt, "b"},
        {"inactive: no route", "b", "a", {"home", "b", "c"}, std::nullopt, "b"},
        {"active middle: right neighbour", "b", "b", {"home", "a", "c"}, FrameRoute::note("c"), "c"},
        {"active last: new last", "c", "c", {"home", "a", "b"}, FrameRoute::note("b"), "b"},
    };
    for (const auto& each : cases) {
        auto model = modelWithNotes({"a", "b", "c"});
        model->select(each.active);
        EXPECT_EQ(model->close(each.closed), each.route) << each.name;
        EXPECT_EQ(ids(*model), each.left) << each.name;
        EXPECT_EQ(model->activeID(), each.activeAfter) << each.name;
        // Four tabs left means nothing was closed, so the closed stack must be empty; otherwise it
        // holds the one closed tab.
        EXPECT_EQ(model->closed().size(), each.left.size() == 4 ? 0u : 1u) << each.name;
    }
}

TEST(TabsClosingTest, APinnedTabClosesWhenNamed) {
    // A pin guards against the group operations below, not against closing the tab by its id.
    auto model = modelWithNotes({"a", "b"});
    model->setPinned("a", true);
    model->close("a");
    EXPECT_EQ(ids(*model), (Strings{"home", "b"}));
}

TEST(TabsClosingTest, GroupsSparePinnedTabsAndTheHomeTab) {
    struct Case {
        const char* name;
        std::function<std::optional<FrameRoute>(TabsModel&)> run;
        const char* active;
        Strings left;
        std::optional<FrameRoute> route;
    };
    // The named tab survives and becomes active if the active one was closed: with d active,
    // closing to the right of b returns b. Closing all falls back to the home tab, even though the
    // pinned p is still open. If the active tab survives, no route is returned, and an unknown id
    // closes nothing.
    const std::vector<Case> cases = {
        {"others",
         [](TabsModel& m) { return m.closeOthers("c"); },
         "b",
         {"home", "p", "c"},
         FrameRoute::note("c")},
        {"others of the active",
         [](TabsModel& m) { return m.closeOthers("c"); },
         "c",
         {"home", "p", "c"},
         std::nullopt},
        {"to the right",
         [](TabsModel& m) { return m.closeToTheRight("b"); },
         "d",
         {"home", "p", "b"},
         FrameRoute::note("b")},
        {"to the left",
         [](TabsModel& m) { return m.closeToTheLeft("c"); },
         "d",
         {"home", "p", "c", "d"},
         std::nullopt},
        {"to the right of unknown",
         [](TabsModel& m) { return m.closeToTheRight("x"); },
         "d",
         {"home", "p", "b", "c", "d"},
         std::nullopt},
        {"all, unpinned active",
         [](TabsModel& m) { return m.closeAll(); },
         "c",
         {"home", "p"},
         FrameRoute::home()},
        {"all, pinned active", [](TabsModel& m) { return m.closeAll(); }, "p", {"home", "p"}, std::nullopt},
        {"all, home active", [](TabsModel& m) { return m.closeAll(); }, "home", {"home", "p"}, std::nullopt},
    };
    for (const auto& each : cases) {
        auto model = modelWithNotes({"p", "b", "c", "d"});
        model->setPinned("p", true);
        model->select(each.active);
        EXPECT_EQ(each.run(*model), each.route) << each.name;
        EXPECT_EQ(ids(*model), each.left) << each.name;
        EXPECT_TRUE(model->tabs()[0].isHome()) << each.name;
    }
}

TEST(TabsClosingTest, TheClosedStackKeepsTheNewestTwenty) {
    Strings notes;
    for (int n = 1; n <= 18; ++n)
        notes.push_back("old" + std::to_string(n));
    auto model = modelWithNotes({});
    for (const auto& note : notes) {
        // Closing by the note's name works because a plain note tab uses the note as its id.
        model->show(FrameRoute::note(note), Opening::newTab, false);
        model->close(note);
    }
    ASSERT_EQ(model->closed().size(), 18u);
    // Reopening takes old18 off the stack and closing puts it back, so there are still 18 entries
    // and no duplicate.
    model->reopenClosed();
    model->close("old18");
    for (const char* note : {"a", "b", "c", "d", "e"})
        model->show(FrameRoute::note(note), Opening::newTab, false);
    // Five more tabs bring the stack to 23, and the three oldest are dropped: old1 to old3 go, and
    // old4 is at the front. Closing f afterwards pushes out old4 as well.
    model->closeAll();
    ASSERT_EQ(model->closed().size(), 20u);
    EXPECT_EQ(model->closed().front().id, "old4");
    EXPECT_EQ(model->closed().back().id, "e");
    model->show(FrameRoute::note("f"), Opening::newTab, false);
    model->close("f");
    EXPECT_EQ(model->closed().front().id, "old5");
}

TEST(TabsClosingTest, ReopeningSkipsTabsAlreadyOpen) {
    auto model = modelWithNotes({"a", "b", "c"});
    model->close("a");
    model->close("b");
    model->show(FrameRoute::note("b"), Opening::newTab, false);
    // The newest entry is b, but it is open again, so it is discarded and a comes back instead.
    // That uses up both entries.
    EXPECT_EQ(model->reopenClosed(), FrameRoute::note("a"));
    EXPECT_EQ(ids(*model), (Strings{"home", "c", "b", "a"}));
    EXPECT_TRUE(model->closed().empty());
    model->close("c");
    model->show(FrameRoute::note("c"), Opening::newTab, false);
    // Even when there is nothing to reopen, the skipped entry for c is removed, so the stack ends
    // up empty.
    EXPECT_EQ(model->reopenClosed(), std::nullopt);
    EXPECT_TRUE(model->closed().empty());
}

TEST(TabsClosingTest, ReopeningSkipsANoteShownAsAPane) {
    auto model = modelWithNotes({"a", "b", "c"});
    model->close("b");
    // The joined tab has its own id, so comparing tab ids alone would miss b. Reopening has to
    // look at the panes too, or the note would show twice.
    model->join("c", "b");
    EXPECT_EQ(model->reopenClosed(), std::nullopt);
}

TEST(TabsClosingTest, AReopenedTabComesBackWholeAtTheEnd) {
    auto model = modelWithNotes({"a", "b"});
    model->select("a");
    // Replacing reuses the tab of a: its id becomes x and its history holds a and x. The pin and
    // both routes must survive the closing, although the tab returns at the end and not in its old
    // place before b.
    model->show(FrameRoute::note("x"), Opening::replace, false);
    model->setPinned("x", true);
    model->close("x");
    EXPECT_EQ(model->reopenClosed(), FrameRoute::note("x"));
    EXPECT_EQ(model->tabs().back().id, "x");
    EXPECT_EQ(model->activeID(), "x");
    EXPECT_TRUE(model->active().pinned);
    EXPECT_EQ(model->active().history.entries().size(), 2u);
}

TEST(TabsClosingTest, ForgettingANoteTakesItOutOfJoinedTabs) {
    auto three = modelWithNotes({"a", "b", "c"});
    three->join("a", "b");
    // Joining gives the tab a new id in place of "a", so the id is read back before the next join.
    // Adding the third note then keeps it.
    const auto joined = three->activeID();
    three->join(joined, "c");
    // The joined tab loses a pane but keeps its id, and the forgotten note goes on the closed
    // stack as an entry of its own.
    three->forget("b");
    EXPECT_EQ(ids(*three), (Strings{"home", joined}));
    EXPECT_EQ(three->tabs()[1].panes, (Strings{"a", "c"}));
    EXPECT_EQ(three->closed().back().id, "b");

    auto two = modelWithNotes({"a", "b"});
    two->join("a", "b");
    // One remaining pane is no longer a joined tab, so it turns into a plain tab with the note's
    // id, and the active id moves along with it.
    two->forget("a");
    EXPECT_EQ(ids(*two), (Strings{"home", "b"}));
    EXPECT_EQ(two->activeID(), "b");
}

TEST(TabsClosingTest, ForgettingARouteRewritesEveryHistory) {
    auto model = modelWithNotes({"a"});
    model->show(FrameRoute::note("b"), Opening::replace, false);
    model->show(FrameRoute::note("c"), Opening::newTab, false);
    model->close("c");
    model->forgetInHistory(FrameRoute::note("a"));
    EXPECT_EQ(model->tabs()[1].history.entries(), std::vector<FrameRoute>{FrameRoute::note("b")});
    // The closed tab's history holds nothing but c, and that entry stays: a history keeps at least
    // one route. In the tab of b above there was another route left, so a could be removed.
    model->forgetInHistory(FrameRoute::note("c"));
    EXPECT_EQ(model->closed().back().history.entries(), std::vector<FrameRoute>{FrameRoute::note("c")});
    EXPECT_EQ(model->activeID(), "b");
}

} // namespace
} // namespace quorin
