/*
 * Checks tabs that show several notes side by side: joining, splitting, reordering, detaching and
 * their widths. The helpers build a joined tab at index 1 through the same join calls that the
 * tests examine. A joined tab keeps its list of panes, optional widths, and a path that names the
 * focused note; the tests follow these three through each operation. A tab that falls back to one
 * note becomes a plain tab again, with the note as its id.
 */
#include "tests/screens/TabsTesting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorin {
namespace {

using testing::ids;
using testing::modelWithNotes;
using Opening = TabsModel::Opening;
using Strings = std::vector<std::string>;
using Sizes = std::vector<double>;

// Tabs a, b and c titled "A", "B" and "C".
std::unique_ptr<TabsModel> titledNotes() {
    auto model = modelWithNotes({"a", "b", "c"});
    for (const char* id : {"a", "b", "c"})
        model->setTitle(std::string(1, static_cast<char>(std::toupper(id[0]))), std::nullopt, id);
    return model;
}

// A model whose tab at index 1 joins the given notes, active.
std::unique_ptr<TabsModel> joinedNotes(const Strings& notes) {
    // The id at index 1 is read again for each join, because the first join replaces the note's id
    // with a generated one. A single note skips the loop and stays a plain tab.
    auto model = modelWithNotes(notes);
    for (std::size_t i = 1; i < notes.size(); ++i)
        model->join(model->tabs()[1].id, notes[i]);
    return model;
}

TEST(TabsPanesTest, JoiningIsRefusedWhereNoNoteTabTakesIt) {
    struct Case {
        const char* name;
        std::function<std::string(TabsModel&)> host;
        const char* note;
    };
    const std::vector<Case> cases = {
        {"home tab", [](TabsModel&) { return std::string("home"); }, "a"},
        {"folder tab",
         [](TabsModel& m) {
             m.show(FrameRoute::folder("f"), Opening::newTab, false);
             return m.activeID();
         },
         "a"},
        {"list tab",
         [](TabsModel& m) {
             m.show(FrameRoute::notes(FrameRoute::ListView::starred), Opening::newTab, false);
             return m.activeID();
         },
         "a"},
        {"its own note", [](TabsModel&) { return std::string("a"); }, "a"},
        {"unknown tab", [](TabsModel&) { return std::string("zz"); }, "a"},
        {"a fourth pane",
         [](TabsModel& m) {
             m.join("a", "b");
             m.join(m.activeID(), "c");
             return m.activeID();
         },
         "d"},
    };
    for (const auto& each : cases) {
        auto model = modelWithNotes({"a", "b", "c", "d"});
        const auto host = each.host(*model);
        // Copied after the host function has run, since that may open or join tabs itself. The
        // comparison then shows that the refused join changed nothing.
        const auto before = model->tabs();
        EXPECT_EQ(model->join(host, each.note), std::nullopt) << each.name;
        EXPECT_EQ(model->tabs(), before) << each.name;
    }
}

TEST(TabsPanesTest, JoiningTwoPlainTabsMakesOneJoinedTab) {
    auto model = titledNotes();
    model->select("a");
    // The added note gets the focus, which is why its route is returned and the joined tab's path
    // becomes /d/b.
    EXPECT_EQ(model->join("a", "b"), FrameRoute::note("b"));
    // The joined tab takes the place of a, and b's own tab disappears. It moved into a pane rather
    // than being closed, so the closed stack stays empty below.
    ASSERT_EQ(ids(*model), (Strings{"home", "join:00000001", "c"}));
    const auto& joined = model->tabs()[1];
    EXPECT_EQ(joined.panes, (Strings{"a", "b"}));
    // The tab has no title of its own. Titles are kept per note, and the label is put together
    // from them as "A + B".
    EXPECT_EQ(joined.title, "");
    EXPECT_EQ(joined.path, "/d/b");
    EXPECT_EQ(joined.history.entries(),
              (std::vector<FrameRoute>{FrameRoute::note("a"), FrameRoute::note("b")}));
    EXPECT_EQ(model->paneTitles(), (std::map<std::string, std::string>{{"a", "A"}, {"b", "B"}}));
    EXPECT_EQ(model->activeID(), "join:00000001");
    EXPECT_TRUE(model->closed().empty());
    EXPECT_EQ(model->label(joined), "A + B");
}

TEST(TabsPanesTest, AThirdNoteKeepsTheIdAndResetsTheSizes) {
    auto model = joinedNotes({"a", "b"});
    model->setSizes("join:00000001", Sizes{0.3, 0.7});
    model->join("join:00000001", "c");
    EXPECT_EQ(model->tabs()[1].id, "join:00000001");
    EXPECT_EQ(model->tabs()[1].panes, (Strings{"a", "b", "c"}));
    // Two widths can't describe three panes, so adding a note clears them.
    EXPECT_EQ(model->tabs()[1].sizes, std::nullopt);
}

TEST(TabsPanesTest, SplittingAtAGap) {
    auto two = joinedNotes({"a", "b"});
    two->setTitle("A", std::nullopt, "a");
    // Gap n lies between panes n and n + 1. Two panes have just gap 0, so -1 and 1 leave the tab
    // as it is.
    two->unjoin("join:00000001", -1);
    two->unjoin("join:00000001", 1);
    EXPECT_EQ(ids(*two), (Strings{"home", "join:00000001"}));
    two->unjoin("join:00000001", 0);
    EXPECT_EQ(ids(*two), (Strings{"home", "a", "b"}));
    EXPECT_EQ(two->tabs()[1].title, "A");
    // No title was ever set for b, so its new tab shows the fallback, while a gets back the title
    // it was given.
    EXPECT_EQ(two->tabs()[2].title, "Untitled");
    EXPECT_EQ(two->activeID(), "b");

    auto three = joinedNotes({"a", "b", "c"});
    three->setSizes("join:00000001", Sizes{0.5, 0.25, 0.25});
    three->select("home");
    // Splitting after a leaves b and c with widths 0.25 and 0.25. Divided by their sum of 0.5,
    // they become 0.5 each. The remaining pair is a new joined tab with a new id and a one-entry
    // history. Home was active and stays so.
    three->unjoin("join:00000001", 0);
    ASSERT_EQ(ids(*three), (Strings{"home", "a", "join:00000002"}));
    EXPECT_EQ(three->tabs()[2].sizes, (Sizes{0.5, 0.5}));
    EXPECT_EQ(three->tabs()[2].history.entries().size(), 1u);
    EXPECT_EQ(three->activeID(), "home");
}

TEST(TabsPanesTest, SplittingAnActiveTabFollowsItsFocusedNote) {
    auto model = joinedNotes({"a", "b", "c"});
    // The note c is already a pane, so its joined tab stays active in spite of the request for a
    // new tab. The split then makes the part holding c active, not the part on the left.
    model->show(FrameRoute::note("c"), Opening::newTab, false);
    model->unjoin("join:00000001", 0);
    EXPECT_EQ(model->activeID(), "join:00000002");
    EXPECT_EQ(model->active().path, "/d/c");
}

TEST(TabsPanesTest, SizesThatAddUpToNothingAreDropped) {
    auto model = joinedNotes({"a", "b", "c"});
    auto tabs = model->tabs();
    // Set through setTabs, because setSizes refuses zeros. After the split b and c have widths 0
    // and 0, whose sum can't be used for scaling, so the widths are dropped.
    tabs[1].sizes = Sizes{1, 0, 0};
    model->setTabs(tabs);
    model->unjoin("join:00000001", 0);
    EXPECT_EQ(model->tabs()[2].sizes, std::nullopt);
}

TEST(TabsPanesTest, SplittingCompletelyLeavesOneTabPerPane) {
    auto model = joinedNotes({"a", "b", "c"});
    model->unjoinAll("join:00000001");
    EXPECT_EQ(ids(*model), (Strings{"home", "a", "b", "c"}));
}

TEST(TabsPanesTest, MovingAPaneCarriesItsSizeWhenTheCountsMatch) {
    auto model = joinedNotes({"a", "b", "c"});
    model->setSizes("join:00000001", Sizes{0.2, 0.3, 0.5});
    // Moving a to the end carries its 0.2 along, turning 0.2, 0.3, 0.5 into 0.3, 0.5, 0.2. Focus
    // belongs to the note and not the position, so the path still names c.
    model->movePane("join:00000001", 0, 2);
    EXPECT_EQ(model->tabs()[1].panes, (Strings{"b", "c", "a"}));
    EXPECT_EQ(model->tabs()[1].sizes, (Sizes{0.3, 0.5, 0.2}));
    EXPECT_EQ(model->tabs()[1].path, "/d/c");
    auto tabs = model->tabs();
    // Two widths for three panes can't be matched to the notes, so the next move reorders the
    // panes and leaves the widths untouched.
    tabs[1].sizes = Sizes{1, 2};
    model->setTabs(tabs);
    model->movePane("join:00000001", 2, 0);
    EXPECT_EQ(model->tabs()[1].panes, (Strings{"a", "b", "c"}));
    EXPECT_EQ(model->tabs()[1].sizes, (Sizes{1, 2}));
    // The last valid target is 2, so a move to 3 is ignored.
    model->movePane("join:00000001", 0, 3);
    EXPECT_EQ(model->tabs()[1].panes, (Strings{"a", "b", "c"}));
}

TEST(TabsPanesTest, DetachingTheFocusedPane) {
    auto model = joinedNotes({"a", "b", "c"});
    // The focused note leaves, so focus passes to a and its route is returned. The detached c
    // becomes a tab right after the joined one, which keeps its id because two panes remain.
    EXPECT_EQ(model->detachPane("join:00000001", "c"), FrameRoute::note("a"));
    ASSERT_EQ(ids(*model), (Strings{"home", "join:00000001", "c"}));
    EXPECT_EQ(model->tabs()[1].panes, (Strings{"a", "b"}));
    EXPECT_EQ(model->activeID(), "join:00000001");
    EXPECT_FALSE(model->tabs()[2].pinned);

    auto two = joinedNotes({"a", "b"});
    // One pane is left, so the joined tab turns into the plain tab b, with a placed after it.
    two->detachPane("join:00000001", "a");
    EXPECT_EQ(ids(*two), (Strings{"home", "b", "a"}));
    EXPECT_EQ(two->activeID(), "b");
}

TEST(TabsPanesTest, WidthsAreKeptOnlyWhenEveryPaneHasASoundOne) {
    struct Case {
        const char* name;
        std::optional<Sizes> given;
        std::optional<Sizes> kept;
    };
    // NaN compares as false with every number, and infinity passes a test for widths above zero,
    // so each needs a case of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {"one per pane", Sizes{0.4, 0.6}, Sizes{0.4, 0.6}},
        {"wrong length", Sizes{0.2, 0.3, 0.5}, std::nullopt},
        {"none", std::nullopt, std::nullopt},
        {"not a number", Sizes{nan, 0.5}, std::nullopt},
        {"infinite", Sizes{inf, 0.5}, std::nullopt},
        {"zero", Sizes{0, 1}, std::nullopt},
        {"negative", Sizes{-0.5, 1.5}, std::nullopt},
    };
    for (const auto& each : cases) {
        auto model = joinedNotes({"a", "b"});
        // Valid widths are stored first, so that a refused value is seen to clear them instead of
        // leaving the old ones in place.
        model->setSizes("join:00000001", Sizes{0.5, 0.5});
        model->setSizes("join:00000001", each.given);
        EXPECT_EQ(model->tabs()[1].sizes, each.kept) << each.name;
        EXPECT_TRUE(encodeSaved(model->saved())) << each.name;
    }
}

} // namespace
} // namespace quorin
