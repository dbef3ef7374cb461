// Opening routes and the tab commands of a window: where each route goes, which commands re-show
// the note and which only tell the owner.
#include "tests/screens/FrameTesting.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using testing::FrameTest;
using Strings = std::vector<std::string>;

TEST_F(FrameTest, SettingsRoutesGoToTheOwnerAndNeverToATab) {
    struct Case {
        std::string path;
        bool toOwner;
        std::optional<std::string> section;
    };
    // Only a path segment after /settings names a section; the tab query does not. "/settingsx"
    // merely shares the prefix, so it opens a tab. It has to stay last, because the rows before it
    // expect home to be active still.
    const std::vector<Case> cases = {
        {"/settings/appearance", true, "appearance"},
        {"/settings", true, std::nullopt},
        {"/settings?tab=privacy", true, std::nullopt},
        {"/settingsx", false, std::nullopt},
    };
    for (const auto& each : cases) {
        // The host keeps every request, so each case compares against the count from before it.
        const auto asked = host->settings.size();
        frame->open(FrameRoute::web(each.path));
        settle();
        EXPECT_EQ(host->settings.size() - asked, each.toOwner ? 1u : 0u) << each.path;
        if (each.toOwner) {
            EXPECT_EQ(host->settings.back(), each.section) << each.path;
            EXPECT_EQ(frame->tabs->activeID(), "home") << each.path;
        } else {
            EXPECT_NE(frame->tabs->activeID(), "home") << each.path;
        }
    }
}

TEST_F(FrameTest, WithoutOwnerOrPaletteSettingsAndSearchesOpenTabs) {
    // With the host gone there is no owner to take settings, so the route falls back to a tab, as
    // a search does while searchInPalette is unset.
    host.reset();
    frame->open(FrameRoute::web("/settings/appearance"));
    EXPECT_EQ(frame->tabs->activeRoute(), FrameRoute::web("/settings/appearance"));
    frame->open(FrameRoute::search("plans"));
    EXPECT_EQ(frame->tabs->activeRoute(), FrameRoute::search("plans"));

    Strings searched;
    // Once the palette callback is set, it receives the bare query and the tabs stay as they were.
    frame->searchInPalette = [&](const std::string& query) { searched.push_back(query); };
    const auto before = testing::ids(*frame->tabs);
    frame->open(FrameRoute::search("more"));
    EXPECT_EQ(searched, Strings{"more"});
    EXPECT_EQ(testing::ids(*frame->tabs), before);
}

TEST_F(FrameTest, TitlesGoToTheTabThatShowsTheRoute) {
    // A folder the engine does not name, so the given title stays.
    frame->open(FrameRoute::folder("fld_elsewhere"), TabsModel::Opening::newTab, "Projects", "folder");
    // A folder tab's id has its own "folders:" prefix and is not the route's tabKey, which begins
    // with "view:folder:".
    EXPECT_TRUE(frame->tabs->activeID().starts_with("folders:"));
    EXPECT_EQ(frame->tabs->active().title, "Projects");
    EXPECT_EQ(frame->tabs->active().icon, "folder");

    frame->open(FrameRoute::tasks(FrameRoute::TaskView::today), TabsModel::Opening::newTab, std::nullopt,
                "star");
    const auto& tab = frame->tabs->active();
    // Here an icon comes without a title. The tab keeps the route's fallback title, and the given
    // icon is not used.
    EXPECT_EQ(tab.title, FrameRoute::tasks(FrameRoute::TaskView::today).fallbackTitle());
    EXPECT_NE(tab.icon, "star");
}

TEST_F(FrameTest, OpeningANoteShowsItInThePage) {
    // Counted beforehand so that the check sees exactly one more note.show, whatever the page was
    // sent earlier.
    const auto shows = sentToPage("note.show");
    frame->open(FrameRoute::note(note(0)), TabsModel::Opening::newTab, "First");
    settle();
    EXPECT_EQ(frame->shownNote(), note(0));
    EXPECT_EQ(sentToPage("note.show"), shows + 1);
}

TEST_F(FrameTest, BackgroundTabsTellTheOwnerOnlyWhenNew) {
    const auto told = host->tabsChanged;
    frame->openInBackground(FrameRoute::note("doc_elsewhere"), "Later");
    settle();
    EXPECT_EQ(frame->tabs->activeID(), "home");
    EXPECT_EQ(frame->tabs->tabs().back().title, "Later");
    EXPECT_EQ(host->tabsChanged, told + 1);
    // The new tab stays behind home, so no note reaches the page.
    EXPECT_EQ(frame->shownNote(), std::nullopt);
    // The route already has a tab, so the second call adds nothing, tells the owner nothing and
    // does not replace the title "Later".
    frame->openInBackground(FrameRoute::note("doc_elsewhere"), "Again");
    settle();
    EXPECT_EQ(host->tabsChanged, told + 1);
    EXPECT_EQ(frame->tabs->tabs().back().title, "Later");
}

TEST_F(FrameTest, TabCommandsThatMayChangeTheActiveTabReshowTheNote) {
    open(note(0));
    open(note(1));
    // Closing the active note(1) makes its neighbour note(0) active, and the page has to follow.
    frame->closeTab();
    settle();
    EXPECT_EQ(testing::ids(*frame->tabs), (Strings{"home", note(0)}));
    EXPECT_EQ(frame->shownNote(), note(0));

    // Going home first proves that reopening activates the tab again instead of just putting it
    // back.
    frame->selectTab(std::string("home"));
    settle();
    frame->reopenClosedTab();
    settle();
    EXPECT_EQ(frame->tabs->activeID(), note(1));
    EXPECT_EQ(frame->shownNote(), note(1));

    // Positions count from 1 with home as the first, so 2 is note(0) and one step forward reaches
    // note(1).
    frame->selectTab(2);
    settle();
    EXPECT_EQ(frame->tabs->activeID(), note(0));
    frame->nextTab(1);
    settle();
    EXPECT_EQ(frame->shownNote(), note(1));

    // The first note joins the tab of the second and lands behind it, giving the panes note(1),
    // note(0).
    frame->joinNote(note(0), note(1));
    settle();
    EXPECT_TRUE(frame->tabs->active().isJoined());
    EXPECT_EQ(frame->tabs->active().panes, (Strings{note(1), note(0)}));
    const auto joined = frame->tabs->activeID();
    // Moving pane 0 to place 1 swaps the two, so the page must be sent a fresh note.show whose
    // first pane is note(0).
    frame->movePane(joined, 0, 1);
    settle();
    EXPECT_EQ(sentArgs("note.show").back()["panes"]->array()->front().string(), note(0));
    frame->unjoinTab(joined);
    settle();
    EXPECT_FALSE(frame->tabs->active().isJoined());

    frame->closeAllTabs();
    settle();
    EXPECT_EQ(testing::ids(*frame->tabs), Strings{"home"});
    // A note can stay mounted for a while after its tab is gone. The loop's clock is moved past
    // that span before the page is expected to be empty.
    loop.advance(frame->keepNoteMounted);
    settle();
    EXPECT_EQ(frame->shownNote(), std::nullopt);
}

TEST_F(FrameTest, BackWithNowhereToGoSyncsNothingButNextTabAlwaysSyncs) {
    // Nothing has been opened or closed in this test, so there is no history, no closed tab and no
    // tab with the id "nothing". None of the four calls may notify the owner.
    const auto told = host->tabsChanged;
    frame->goBack();
    frame->goForward();
    frame->selectTab(std::string("nothing"));
    frame->reopenClosedTab();
    EXPECT_EQ(host->tabsChanged, told);
    // nextTab notifies the owner without checking whether the active tab changed.
    frame->nextTab(1);
    EXPECT_EQ(host->tabsChanged, told + 1);
}

TEST_F(FrameTest, LayoutCommandsTellTheOwnerAndLeaveThePage) {
    open(note(0));
    open(note(1));
    frame->joinNote(note(2), note(1));
    settle();
    const auto shows = sentToPage("note.show");
    const auto told = host->tabsChanged;
    const auto joined = frame->tabs->activeID();
    // Three calls, three notifications. The pinned tab is still at index 1 after the move, yet the
    // move counts as well.
    frame->setTabPinned(note(0), true);
    frame->moveTab(note(0), 2);
    frame->setPaneSizes(std::vector<double>{0.25, 0.75}, joined);
    settle();
    EXPECT_EQ(host->tabsChanged, told + 3);
    // Even new pane sizes for the active joined tab do not send the note to the page again.
    EXPECT_EQ(sentToPage("note.show"), shows);
    EXPECT_TRUE(frame->tabs->tabs().at(1).pinned);
    EXPECT_EQ(frame->tabs->active().sizes, (std::vector<double>{0.25, 0.75}));
}

TEST_F(FrameTest, RestoringTabsEntersTheSessionSpaceAndShowsTheActiveNote) {
    TabsModel::Saved saved;
    // The saved list has no home tab; restoring puts one in front. A note's tab uses the note's id
    // as its own, which is why saved.active can name it.
    saved.tabs = {
        FrameTab::make(FrameRoute::note(note(3)), std::nullopt, std::nullopt, testing::countingCodes())};
    saved.active = note(3);
    frame->restore(saved);
    settle();
    EXPECT_EQ(testing::ids(*frame->tabs), (Strings{"home", note(3)}));
    // The saved tabs carry no space here, so it has to come from the engine's session.
    EXPECT_EQ(frame->tabs->space(), engine->data().space);
    EXPECT_EQ(frame->shownNote(), note(3));
}

TEST_F(FrameTest, TheOverviewTakesThePictureOnceWhenItOpens) {
    int pictures = 0;
    frame->captureTab = [&] { ++pictures; };
    frame->setOverviewShown(true);
    // Showing an overview that is already shown takes no second picture; only the change from
    // hidden to shown does.
    frame->setOverviewShown(true);
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(frame->overviewShown());
    frame->setOverviewShown(false);
    frame->setOverviewShown(true);
    EXPECT_EQ(pictures, 2);
}

TEST_F(FrameTest, ReloadingTheScreenCountsUp) {
    frame->reloadScreen();
    frame->reloadScreen();
    EXPECT_EQ(frame->screenReloads(), 2);
}

} // namespace
} // namespace quorin
