/*
 * Checks where a route ends up when it is shown: in a tab that already has it, in a tab of the
 * same kind, in place of the active note, or in a new tab. `modelWithNotes` prepares note tabs by
 * calling `show` itself, so the tests begin with the last note active and one history entry in
 * each tab. The rest covers the limit on open tabs, the reuse of folder tabs, and the notices sent
 * when the active tab or the tab list changes.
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

TEST(TabsShowTest, ANewModelHoldsTheHomeTabAlone) {
    TabsModel model(countingCodes());
    EXPECT_EQ(ids(model), Strings{"home"});
    EXPECT_EQ(model.active().id, "home");
    EXPECT_EQ(model.activeIndex(), 0u);
    EXPECT_EQ(model.activeRoute(), FrameRoute::home());
    EXPECT_EQ(model.active().title, "Home");
    // The open home tab is left out of the record, yet the active id may still name it. Space and
    // spaces stay empty until a space is entered.
    const auto saved = model.saved();
    EXPECT_TRUE(saved.tabs.empty());
    EXPECT_EQ(saved.active, "home");
    EXPECT_EQ(saved.space, std::nullopt);
    EXPECT_EQ(saved.spaces, std::nullopt);
}

TEST(TabsShowTest, ARouteAlreadyShownIsSelectedWithoutAHistoryEntry) {
    auto model = modelWithNotes({"a", "b"});
    model->show(FrameRoute::note("a"), Opening::newTab, false);
    EXPECT_EQ(ids(*model), (Strings{"home", "a", "b"}));
    EXPECT_EQ(model->activeID(), "a");
    EXPECT_EQ(model->active().history.entries().size(), 1u);
}

TEST(TabsShowTest, ATabOfTheSameViewTakesTheNewRouteIntoItsHistory) {
    auto model = modelWithNotes({"a"});
    model->show(FrameRoute::calendar("2025-01-01"), Opening::newTab, false);
    model->show(FrameRoute::note("b"), Opening::newTab, false);
    // Both calendar routes share the key view:calendar, so the date does not make a second tab.
    // The tab keeps its place before b and gains a second history entry.
    model->show(FrameRoute::calendar("2025-02-02"), Opening::newTab, false);
    EXPECT_EQ(ids(*model), (Strings{"home", "a", "view:calendar", "b"}));
    EXPECT_EQ(model->activeID(), "view:calendar");
    EXPECT_EQ(model->active().path, "/calendar?date=2025-02-02");
    EXPECT_EQ(model->active().history.entries().size(), 2u);
}

TEST(TabsShowTest, APaneOfAJoinedTabIsShownInThatTab) {
    auto model = modelWithNotes({"a", "b"});
    model->join("a", "b");
    // Moving to home first makes the later call both select the joined tab and turn it to pane a.
    model->show(FrameRoute::home(), Opening::newTab, false);
    const auto joined = model->tabs()[1].id;
    model->show(FrameRoute::note("a"), Opening::newTab, false);
    EXPECT_EQ(model->activeID(), joined);
    EXPECT_EQ(model->active().path, "/d/a");
}

TEST(TabsShowTest, ReplaceSwapsTheActiveNoteOnly) {
    struct Case {
        const char* name;
        Strings notes;
        bool fromHome;
        FrameRoute route;
        Strings tabs;
    };
    // The last note is active unless `fromHome` is set. With a and c open, c gives way to b;
    // replace falls back to a new tab when the active tab or the route is not a note.
    const std::vector<Case> cases = {
        {"home active: new tab", {"a"}, true, FrameRoute::note("b"), {"home", "a", "b"}},
        {"note active: swapped in place", {"a", "c"}, false, FrameRoute::note("b"), {"home", "a", "b"}},
        {"not a note: new tab", {"a"}, false, FrameRoute::tag("t"), {"home", "a", "view:tag:t"}},
    };
    for (const auto& each : cases) {
        auto model = modelWithNotes(each.notes);
        if (each.fromHome) model->select("home");
        model->show(each.route, Opening::replace, true);
        EXPECT_EQ(ids(*model), each.tabs) << each.name;
        EXPECT_EQ(model->activeID(), each.route.tabKey()) << each.name;
    }
}

TEST(TabsShowTest, AReplacedNoteKeepsPositionPinAndHistory) {
    auto model = modelWithNotes({"a", "c"});
    model->select("a");
    model->setPinned("a", true);
    model->show(FrameRoute::note("b"), Opening::replace, false);
    EXPECT_EQ(ids(*model), (Strings{"home", "b", "c"}));
    const auto& tab = model->tabs()[1];
    EXPECT_TRUE(tab.pinned);
    // The history keeps the replaced note as its first entry, so going back can return to it.
    EXPECT_EQ(tab.history.entries(), (std::vector<FrameRoute>{FrameRoute::note("a"), FrameRoute::note("b")}));
    EXPECT_EQ(tab.history.index(), 1);
}

TEST(TabsShowTest, ReplaceInAJoinedTabSwapsTheShownPane) {
    auto model = modelWithNotes({"a", "b"});
    model->join("a", "b");
    const auto joined = model->activeID();
    // After the join b is the shown pane, so c takes its place while a and the tab's id stay.
    model->show(FrameRoute::note("c"), Opening::replace, false);
    EXPECT_EQ(model->activeID(), joined);
    EXPECT_EQ(model->active().panes, (Strings{"a", "c"}));
    EXPECT_EQ(model->active().path, "/d/c");
}

TEST(TabsShowTest, TheTabLimitEvictsTheLeftmostUnpinnedTab) {
    Strings notes;
    for (int n = 1; n <= 12; ++n)
        notes.push_back("n" + std::to_string(n));
    auto model = modelWithNotes(notes);
    // Home and twelve notes make 13 tabs, which is full. Adding new would make 14, so one must go:
    // n1 is pinned and n2 is the next from the left. An evicted tab does not enter the closed
    // list.
    model->setPinned("n1", true);
    model->show(FrameRoute::note("new"), Opening::newTab, false);
    EXPECT_EQ(model->tabs().size(), 13u);
    EXPECT_EQ(model->tabs()[1].id, "n1");
    EXPECT_EQ(model->tabs()[2].id, "n3");
    EXPECT_EQ(model->tabs().back().id, "new");
    EXPECT_TRUE(model->closed().empty());
}

TEST(TabsShowTest, AllPinnedTabsStayAboveTheLimit) {
    Strings notes;
    for (int n = 1; n <= 12; ++n)
        notes.push_back("n" + std::to_string(n));
    auto model = modelWithNotes(notes);
    for (const auto& note : notes)
        model->setPinned(note, true);
    // With twelve pinned tabs nothing old can be evicted, and the new tab is not sacrificed
    // either: home, twelve notes and new make 14.
    model->show(FrameRoute::note("new"), Opening::newTab, false);
    EXPECT_EQ(model->tabs().size(), 14u);
}

TEST(TabsShowTest, ABackgroundTabNeverEvictsTheActiveOne) {
    Strings notes;
    for (int n = 1; n <= 12; ++n)
        notes.push_back("n" + std::to_string(n));
    auto model = modelWithNotes(notes);
    // n1 is now both active and the leftmost unpinned tab, so it would be the one to go; n2 is
    // evicted in its place.
    model->select("n1");
    EXPECT_EQ(model->addInBackground(FrameRoute::note("x"), true), "x");
    EXPECT_EQ(model->activeID(), "n1");
    EXPECT_EQ(ids(*model)[1], "n1");
    EXPECT_EQ(ids(*model)[2], "n3");
    EXPECT_EQ(model->tabs().back().opener, "n1");
    // A route that already has a tab adds nothing and answers nullopt, and the selection does not
    // move.
    EXPECT_EQ(model->addInBackground(FrameRoute::note("n5"), false), std::nullopt);
    EXPECT_EQ(model->activeID(), "n1");
}

TEST(TabsShowTest, FolderRoutesReuseTheFolderTab) {
    TabsModel model(countingCodes());
    model.show(FrameRoute::folder("f1"), Opening::newTab, false);
    EXPECT_EQ(model.activeID(), "folders:00000001");
    model.setTitle("Work", "briefcase", "folders:00000001");
    // The folder tab keeps its id when it turns to f2, but the title and icon belonged to f1, so
    // they return to the default name and no icon.
    model.show(FrameRoute::folder("f2"), Opening::newTab, false);
    EXPECT_EQ(ids(model), (Strings{"home", "folders:00000001"}));
    EXPECT_EQ(model.active().path, "/folders/f2");
    EXPECT_EQ(model.active().title, "Folder");
    EXPECT_EQ(model.active().icon, std::nullopt);
    EXPECT_EQ(model.active().history.entries().size(), 2u);
}

TEST(TabsShowTest, TheFolderTabUsedLastIsReused) {
    TabsModel model(countingCodes());
    model.show(FrameRoute::folder("f1"), Opening::newTab, false);
    // Adding in the background makes a second folder tab, 00000002, instead of reusing the first.
    // Tab 2 is selected last, and then n, so no folder tab is active when f3 arrives and the order
    // of use has to decide.
    model.addInBackground(FrameRoute::folder("f2"), false);
    model.select("folders:00000002");
    model.select("folders:00000001");
    model.show(FrameRoute::note("n"), Opening::newTab, false);
    model.select("folders:00000002");
    model.select("n");
    model.show(FrameRoute::folder("f3"), Opening::newTab, false);
    EXPECT_EQ(model.activeID(), "folders:00000002");
    EXPECT_EQ(model.active().path, "/folders/f3");
    // The first tab already shows f1, so it is selected although the other folder tab was used
    // last, and its history stays at one entry.
    model.show(FrameRoute::folder("f1"), Opening::newTab, false);
    EXPECT_EQ(model.activeID(), "folders:00000001");
    EXPECT_EQ(model.active().history.entries().size(), 1u);
}

TEST(TabsShowTest, ChangingTheActiveTabTellsWhichTabIsLeft) {
    auto model = modelWithNotes({"a", "b"});
    Strings left;
    model->willLeave = [&](const std::string& id) { left.push_back(id); };
    // b is already active, so only the move from b to a is reported; showing a once more changes
    // nothing.
    model->select("b");
    model->select("a");
    model->show(FrameRoute::note("a"), Opening::newTab, true);
    EXPECT_EQ(left, Strings{"b"});
}

TEST(TabsShowTest, ObserversHearOnlyOfRealChanges) {
    auto model = modelWithNotes({"a"});
    int heard = 0;
    ui::ReadTracker tracker;
    model->tabs();
    ui::ReadSubscription subscription;
    subscription.watch(tracker.takeReads(), [&] { ++heard; });
    // Writing back an equal list must not wake observers.
    model->setTabs(model->tabs());
    EXPECT_EQ(heard, 0);
    model->show(FrameRoute::calendar(), Opening::newTab, false);
    // The count is a lower bound because one call may send more than one notice. The second round,
    // after the reset, shows that the subscription goes on hearing changes after its first notice.
    EXPECT_GE(heard, 1);
    heard = 0;
    model->select("a");
    model->show(FrameRoute::calendar("2025-01-01"), Opening::newTab, false);
    EXPECT_GE(heard, 1);
}

} // namespace
} // namespace quorin
