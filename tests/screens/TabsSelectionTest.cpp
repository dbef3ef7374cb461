/*
 * Checks how the active tab changes by number, by step, by id and through back and forward, and
 * how tabs and panes are titled. The models start with home at index 0 and one tab for each note,
 * the last note active. Going back has three outcomes here: the tab turns to its earlier route,
 * another tab already showing that route is selected, or a tab opened from a page closes in favour
 * of its opener.
 */
#include "tests/screens/TabsTesting.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using testing::ids;
using testing::modelWithNotes;
using Opening = TabsModel::Opening;
using Strings = std::vector<std::string>;

TEST(TabsSelectionTest, SelectsByNumber) {
    struct Case {
        int number;
        std::optional<std::string> selected;
    };
    // Numbers count from 1 with home included, so four tabs answer to 1 to 4. Nine means the last
    // tab however many there are, while 5 matches nothing and leaves b active.
    const std::vector<Case> cases = {
        {1, "home"}, {2, "a"}, {4, "c"}, {9, "c"}, {0, std::nullopt}, {-1, std::nullopt}, {5, std::nullopt},
    };
    for (const auto& each : cases) {
        auto model = modelWithNotes({"a", "b", "c"});
        model->select("b");
        const auto route = model->selectNumber(each.number);
        EXPECT_EQ(route.has_value(), each.selected.has_value()) << each.number;
        EXPECT_EQ(model->activeID(), each.selected.value_or("b")) << each.number;
    }
}

// The order is home, a, b, and the start is b at index 2. One step on wraps to 0; -1 wraps back to
// 2; -4 gives -2, which wraps to 1; 7 gives 8, which wraps to 2.
TEST(TabsSelectionTest, StepsWrapAtBothEnds) {
    auto model = modelWithNotes({"a", "b"});
    EXPECT_EQ(model->selectNext(1), FrameRoute::home());
    EXPECT_EQ(model->selectNext(-1), FrameRoute::note("b"));
    EXPECT_EQ(model->selectNext(-4), FrameRoute::note("a"));
    EXPECT_EQ(model->selectNext(7), FrameRoute::note("b"));
}

TEST(TabsSelectionTest, SelectingTheActiveTabLeavesNothing) {
    auto model = modelWithNotes({"a"});
    int left = 0;
    model->willLeave = [&](const std::string&) { ++left; };
    EXPECT_EQ(model->select("a"), FrameRoute::note("a"));
    EXPECT_EQ(model->select("zz"), std::nullopt);
    EXPECT_EQ(left, 0);
}

TEST(TabsSelectionTest, BackFromATabAPageOpenedReturnsToItsOpener) {
    auto model = modelWithNotes({"a"});
    // The last argument records a as the opener of b. The new tab has no earlier route of its own,
    // so going back closes it and selects a.
    model->show(FrameRoute::note("b"), Opening::newTab, true);
    EXPECT_TRUE(model->canGoBack());
    EXPECT_EQ(model->goBack(), FrameRoute::note("a"));
    EXPECT_EQ(ids(*model), (Strings{"home", "a"}));
    EXPECT_EQ(model->closed().back().id, "b");
    EXPECT_EQ(model->activeID(), "a");
}

TEST(TabsSelectionTest, AClosedOpenerLeavesNowhereToGoBack) {
    auto model = modelWithNotes({"a"});
    model->show(FrameRoute::note("b"), Opening::newTab, true);
    model->close("a");
    // Selecting b keeps the check independent of which tab is active after the close.
    model->select("b");
    EXPECT_FALSE(model->canGoBack());
    EXPECT_EQ(model->goBack(), std::nullopt);
    EXPECT_EQ(ids(*model), (Strings{"home", "b"}));
}

TEST(TabsSelectionTest, BackSelectsAnotherTabThatShowsThePreviousRoute) {
    auto model = modelWithNotes({"a", "b"});
    // Tab b becomes tab c with the history b, c. Once b is open again in a tab of its own, going
    // back selects that tab and leaves the history of c at index 1.
    model->show(FrameRoute::note("c"), Opening::replace, false);
    model->show(FrameRoute::note("b"), Opening::newTab, false);
    model->select("c");
    EXPECT_EQ(model->goBack(), FrameRoute::note("b"));
    EXPECT_EQ(model->activeID(), "b");
    EXPECT_EQ(ids(*model), (Strings{"home", "a", "c", "b"}));
    EXPECT_EQ(model->tabs()[2].history.index(), 1);
}

TEST(TabsSelectionTest, BackAndForwardTurnAReplacedTabBackAndForth) {
    auto model = modelWithNotes({"a", "z"});
    model->select("a");
    model->show(FrameRoute::note("b"), Opening::replace, false);
    // The tab's id follows the note it shows while its place and both history entries stay, which
    // is what lets forward return to b.
    EXPECT_EQ(model->goBack(), FrameRoute::note("a"));
    EXPECT_EQ(ids(*model), (Strings{"home", "a", "z"}));
    EXPECT_EQ(model->activeID(), "a");
    EXPECT_EQ(model->active().history.index(), 0);
    EXPECT_EQ(model->goForward(), FrameRoute::note("b"));
    EXPECT_EQ(ids(*model), (Strings{"home", "b", "z"}));
    EXPECT_EQ(model->goForward(), std::nullopt);
}

TEST(TabsSelectionTest, TitlesNameTabsAndPanes) {
    auto model = modelWithNotes({"a", "b"});
    model->setTitle("", std::nullopt, "a");
    EXPECT_EQ(model->tabs()[1].title, "Untitled");
    model->setTitle("Plan", "star", "b");
    EXPECT_EQ(model->tabs()[2].title, "Plan");
    EXPECT_EQ(model->tabs()[2].icon, "star");
    int heard = 0;
    // The tracker has to exist before the two reads, since `takeReads` hands those reads to the
    // subscription. Setting the same title and icon again must then be silent.
    ui::ReadTracker tracker;
    model->tabs();
    model->paneTitles();
    ui::ReadSubscription subscription;
    subscription.watch(tracker.takeReads(), [&] { ++heard; });
    model->setTitle("Plan", "star", "b");
    EXPECT_EQ(heard, 0);
    model->join("a", "b");
    // After the join b is a pane without a tab of its own, so its title lands in `paneTitles`.
    model->setTitle("", std::nullopt, "b");
    EXPECT_EQ(model->paneTitles().at("b"), "Untitled");
    EXPECT_EQ(model->label(model->tabs()[0]), "Home");
}

TEST(TabsSelectionTest, LabelsOfJoinedTabsReadTheirPanes) {
    auto model = modelWithNotes({"a", "b"});
    model->setTitle("First", std::nullopt, "a");
    model->join("a", "b");
    auto titles = model->paneTitles();
    titles.erase("b");
    model->setPaneTitles(titles);
    EXPECT_EQ(model->label(model->tabs()[1]), "First + Untitled");
    // A copy is enough, because `label` reads the tab it is given; the model's home tab keeps its
    // title.
    FrameTab untitled = model->tabs()[0];
    untitled.title = "";
    EXPECT_EQ(model->label(untitled), "Untitled");
}

} // namespace
} // namespace quorin
