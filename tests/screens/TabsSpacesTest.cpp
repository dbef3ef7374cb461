/*
 * Checks how tabs are kept apart by space, and how pinning and moving order them. Entering another
 * space files the current tabs, active tab and closed tabs under the old name and brings back
 * those of the new one. Within a space the order is home, then the pinned run, then the unpinned
 * run, and no move crosses from one run into the other.
 */
#include "tests/screens/TabsTesting.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using testing::countingCodes;
using testing::ids;
using testing::modelWithNotes;
using Opening = TabsModel::Opening;
using Strings = std::vector<std::string>;

TEST(TabsSpacesTest, TheFirstSpaceKeepsTheTabs) {
    auto model = modelWithNotes({"a"});
    // A model without a space adopts the first one it enters, so the tabs stay and the answer is
    // false. Entering the current space again is false as well.
    EXPECT_FALSE(model->enter("s1"));
    EXPECT_EQ(model->space(), "s1");
    EXPECT_EQ(ids(*model), (Strings{"home", "a"}));
    EXPECT_FALSE(model->enter("s1"));
    EXPECT_EQ(ids(*model), (Strings{"home", "a"}));
}

TEST(TabsSpacesTest, EachSpaceGetsItsTabsAndClosedTabsBack) {
    auto model = modelWithNotes({"a", "b", "c"});
    model->enter("A");
    model->close("c");
    model->select("a");
    EXPECT_TRUE(model->enter("B"));
    EXPECT_EQ(ids(*model), Strings{"home"});
    EXPECT_EQ(model->activeID(), "home");
    EXPECT_TRUE(model->closed().empty());
    model->show(FrameRoute::note("x"), Opening::newTab, false);
    EXPECT_TRUE(model->enter("A"));
    EXPECT_EQ(ids(*model), (Strings{"home", "a", "b"}));
    EXPECT_EQ(model->activeID(), "a");
    ASSERT_EQ(model->closed().size(), 1u);
    EXPECT_EQ(model->closed()[0].id, "c");
    // The record lists B without its home tab. A is the current space, so its tabs are in the
    // record itself and not among the remembered spaces.
    const auto saved = model->saved();
    ASSERT_TRUE(saved.spaces);
    EXPECT_EQ(ids(saved.spaces->at("B").tabs), Strings{"x"});
    EXPECT_FALSE(saved.spaces->contains("A"));
}

TEST(TabsSpacesTest, LeavingASpaceNeverForgetsItForAnOlderOne) {
    TabsModel model(countingCodes());
    model.enter("s00");
    // Note n is shown in the space before s n, so s51 holds n52. By the end s00 to s51 have been
    // left, 52 spaces for 50 places, and the two left longest ago are forgotten.
    for (int n = 1; n <= 52; ++n) {
        model.show(FrameRoute::note("n" + std::to_string(n)), Opening::newTab, false);
        char name[8];
        std::snprintf(name, sizeof name, "s%02d", n);
        model.enter(name);
    }
    const auto saved = model.saved();
    ASSERT_TRUE(saved.spaces);
    EXPECT_EQ(saved.spaces->size(), 50u);
    EXPECT_TRUE(saved.spaces->contains("s51"));
    EXPECT_FALSE(saved.spaces->contains("s00"));
    EXPECT_FALSE(saved.spaces->contains("s01"));
    EXPECT_TRUE(saved.spaces->contains("s02"));
    EXPECT_TRUE(model.enter("s51"));
    EXPECT_EQ(ids(model), (Strings{"home", "n52"}));
}

TEST(TabsSpacesTest, PinningMovesTheTabToTheEdgeOfThePinnedRun) {
    struct Case {
        const char* name;
        Strings pinnedFirst;
        const char* id;
        bool pinned;
        Strings order;
    };
    // A newly pinned tab goes to the end of the pinned run and an unpinned one to the start of the
    // unpinned run, so unpinning a puts it right after b. Home and unknown ids change nothing.
    const std::vector<Case> cases = {
        {"pin C", {"a"}, "c", true, {"home", "a", "c", "b"}},
        {"unpin A", {"a", "b"}, "a", false, {"home", "b", "a", "c"}},
        {"home", {}, "home", true, {"home", "a", "b", "c"}},
        {"unknown", {}, "zz", true, {"home", "a", "b", "c"}},
        {"already pinned", {"a"}, "a", true, {"home", "a", "b", "c"}},
    };
    for (const auto& each : cases) {
        auto model = modelWithNotes({"a", "b", "c"});
        for (const auto& id : each.pinnedFirst)
            model->setPinned(id, true);
        model->setPinned(each.id, each.pinned);
        EXPECT_EQ(ids(*model), each.order) << each.name;
        EXPECT_EQ(model->activeID(), "c") << each.name;
        EXPECT_FALSE(model->tabs()[0].pinned) << each.name;
    }
}

TEST(TabsSpacesTest, MovesStayInsideTheirRun) {
    struct Case {
        const char* name;
        const char* id;
        int index;
        Strings order;
    };
    // The index counts the whole list: home is 0, the pinned run is 1 to 2 and the unpinned run 3
    // to 4. A target outside the tab's run is clamped to its nearest end, so a at 10 lands on 2
    // and d at 0 lands on 3.
    const std::vector<Case> cases = {
        {"pinned far right", "a", 10, {"home", "b", "a", "c", "d"}},
        {"unpinned to zero", "d", 0, {"home", "a", "b", "d", "c"}},
        {"pinned negative", "b", -3, {"home", "b", "a", "c", "d"}},
        {"unpinned negative", "d", -1, {"home", "a", "b", "d", "c"}},
        {"unpinned far right", "c", 99, {"home", "a", "b", "d", "c"}},
        {"home", "home", 3, {"home", "a", "b", "c", "d"}},
        {"own index", "c", 3, {"home", "a", "b", "c", "d"}},
    };
    for (const auto& each : cases) {
        auto model = modelWithNotes({"a", "b", "c", "d"});
        model->setPinned("a", true);
        model->setPinned("b", true);
        model->move(each.id, each.index);
        EXPECT_EQ(ids(*model), each.order) << each.name;
    }
}

} // namespace
} // namespace quorin
