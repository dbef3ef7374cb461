/*
 * Drives the note's model with a scripted host and checks what it keeps for each place: drafts,
 * destinations and loaded spaces. Typed text goes to the settings under the current place's key,
 * so a place change can swap drafts and a restart can bring them back. Here syncPlace() stands for
 * showing the panel and takes over the host's place, while placeChanged() does so at once only if
 * the panel is visible. An answer from the host takes two runs of the loop, one for the ask to
 * arrive and one after the reply.
 */
#include "menubar-note/NoteDestinations.hpp"

#include "tests/menubar-note/NoteTesting.hpp"

#include <gtest/gtest.h>

namespace quorin::testing {
namespace {

// File name and bytes follow from the id, so images with different ids differ in these as well.
MenuNoteImage picture(const std::string& id) {
    return {id, "image/png", id + ".png", "bytes of " + id, {}, std::nullopt};
}

TEST_F(NoteModelTest, DraftsAreKeptPerPlaceAndAnEmptyTextRemovesThem) {
    model->syncPlace();
    model->setText("a");
    // The draft is in the store as soon as the text is set, with no save and no run of the loop.
    EXPECT_EQ(store->value("quorin.menubarnote.drafts"), json::Json({{"place-a", "a"}}));
    model->setText("");
    EXPECT_TRUE(settings->drafts.current().empty());
    // Only an empty text removes a draft. Three spaces are kept as typed, though they are too
    // little to save or to make a task.
    model->setText("   ");
    EXPECT_EQ(settings->drafts.current().at("place-a"), "   ");
    EXPECT_FALSE(model->canSave());
    EXPECT_FALSE(model->canAddTask());

    model->setText("for A");
    model->setImages({picture("i1")});
    model->setPanelVisible(true);
    host->place = "place-b";
    model->placeChanged();
    // The new place has no draft, so the text is empty. The images of the old place are dropped as
    // well.
    EXPECT_EQ(model->text().current(), "");
    EXPECT_TRUE(model->images().current().empty());
    model->setText("for B");
    host->place = "place-a";
    model->placeChanged();
    EXPECT_EQ(model->text().current(), "for A");

    // From here the words have to come from the stored drafts, where those of place-a and place-b
    // lie side by side.
    restart();
    model->syncPlace();
    EXPECT_EQ(model->text().current(), "for A");
    host->place = "place-b";
    model->placeChanged();
    model->syncPlace();
    EXPECT_EQ(model->text().current(), "for B");
}

TEST_F(NoteModelTest, ShowingAgainInTheSamePlaceKeepsTextAndImagesAndAsksForFocus) {
    model->syncPlace();
    model->setText("kept");
    model->setImages({picture("i1")});
    // The focus request is a counter, so two showings raise it by two. A plain flag could not tell
    // the second from the first.
    const auto focus = model->focusRequest().current();
    model->syncPlace();
    model->syncPlace();
    EXPECT_EQ(model->text().current(), "kept");
    EXPECT_EQ(model->images().current().size(), 1u);
    EXPECT_EQ(model->focusRequest().current(), focus + 2);
}

TEST_F(NoteModelTest, PlaceChangeWhileHiddenWaitsForTheNextShowing) {
    model->syncPlace();
    model->setText("A's words");
    host->place = "place-b";
    model->placeChanged();
    // Running the loop matters: an ask that was merely queued would now turn up at the host.
    loop.runUntilIdle();
    EXPECT_EQ(model->text().current(), "A's words");
    EXPECT_TRUE(host->spaceReplies.empty());
    model->syncPlace();
    EXPECT_EQ(model->text().current(), "");
}

TEST_F(NoteModelTest, CanSaveAndCanAddTask) {
    model->syncPlace();
    EXPECT_FALSE(model->canSave());
    // An image alone makes a note that can be saved, but a task needs text with more than white
    // space.
    model->setImages({picture("i1")});
    EXPECT_TRUE(model->canSave());
    EXPECT_FALSE(model->canAddTask());
    model->setText(" \n words\t");
    EXPECT_TRUE(model->canAddTask());
}

// Before the spaces load there is nothing to check against, so even a deleted folder is shown as
// stored. After loading, "gone" isn't found and the personal drafts take its place.
TEST_F(NoteModelTest, TheStoredDestinationShowsUnchangedUntilSpacesLoadThenResolves) {
    const auto work = space("ws", "Work", true, {{"f1", "Clients", 0}});
    const NoteDestination deleted{"ws", "Work", "gone", "Gone"};
    EXPECT_EQ(model->destination(), personalDrafts());
    model->choose(deleted);
    EXPECT_EQ(model->destination(), deleted);
    loadSpaces({work});
    EXPECT_EQ(model->destination(), personalDrafts());
    // Only the shown destination falls back. The stored choice stays, so a load that lacks the
    // folder doesn't erase it.
    EXPECT_EQ(settings->destinations.current().at("place-a"), deleted);

    model->choose({"ws", "Old name", "f1", "Old folder"});
    EXPECT_EQ(model->destination(), folderIn(work, work.folders[0]));
    // Neither syncPlace() nor placeChanged() follows, so destination() must ask the host for its
    // place itself. Nothing has been chosen in place-b.
    host->place = "place-b";
    EXPECT_EQ(model->destination(), personalDrafts());
}

TEST_F(NoteModelTest, RecentDestinationsHoldSixNewestWithoutDuplicates) {
    // Seven choices for six slots, newest first: f6 leads, f1 is last and f0 has fallen off.
    for (int index = 0; index < 7; ++index)
        model->choose({"ws", "Work", "f" + std::to_string(index), "Folder " + std::to_string(index)});
    auto recent = model->recentDestinations();
    ASSERT_EQ(recent.size(), recentDestinationLimit);
    EXPECT_EQ(recent.front().folderId, "f6");
    EXPECT_EQ(recent.back().folderId, "f1");

    // Entries are matched by id, not by name: f3 moves to the front with its new names and its old
    // entry goes.
    model->choose({"ws", "Work renamed", "f3", "Renamed"});
    recent = model->recentDestinations();
    ASSERT_EQ(recent.size(), recentDestinationLimit);
    EXPECT_EQ(recent.front(), (NoteDestination{"ws", "Work renamed", "f3", "Renamed"}));
    EXPECT_EQ(std::ranges::count(recent, std::optional<std::string>("f3"), &NoteDestination::folderId), 1);

    // Two choices without a folder are told apart by their space, so both stay in the list.
    model->choose({"ws", "Work", std::nullopt, std::nullopt});
    model->choose({"other", "Other", std::nullopt, std::nullopt});
    recent = model->recentDestinations();
    EXPECT_EQ(recent[0].space, "other");
    EXPECT_EQ(recent[1], (NoteDestination{"ws", "Work", std::nullopt, std::nullopt}));

    restart();
    EXPECT_EQ(model->recentDestinations(), recent);
    host->place = "place-b";
    EXPECT_TRUE(model->recentDestinations().empty());
}

TEST_F(NoteModelTest, AFailedLoadKeepsTheOldSpacesAndTheNextSuccessClearsTheError) {
    loadSpaces({space("ws", "Work")});
    // The fixture's loadSpaces() also gives the answer. The model's own only asks, which lets the
    // test make this one fail.
    model->loadSpaces();
    loop.runUntilIdle();
    host->spaceReplies.front().fail(hostFailure("Quorin is still starting. Try again in a moment."));
    host->spaceReplies.pop_front();
    loop.runUntilIdle();
    EXPECT_EQ(model->spacesError().current(), "Quorin is still starting. Try again in a moment.");
    // The last good list stays usable beside the error.
    ASSERT_TRUE(model->spaces().current());
    EXPECT_EQ(model->spaces().current()->front().name, "Work");

    loadSpaces({space("t", "Team")});
    EXPECT_EQ(model->spacesError().current(), std::nullopt);
    EXPECT_EQ(model->spaces().current()->front().name, "Team");
}

TEST_F(NoteModelTest, PlaceChangeWhileShownForgetsSpacesAndReloads) {
    loadSpaces({space("ws", "Work")});
    model->setPanelVisible(true);
    host->place = "place-b";
    model->placeChanged();
    // The list is gone before the loop has run, so the spaces of place-a don't stand in for those
    // of place-b while the answer is awaited.
    EXPECT_EQ(model->spaces().current(), std::nullopt);
    loop.runUntilIdle();
    ASSERT_EQ(host->spaceReplies.size(), 1u);
    host->spaceReplies.front()(std::vector<NoteSpace>{space("b", "B space")});
    loop.runUntilIdle();
    EXPECT_EQ(model->spaces().current()->front().id, "b");
}

TEST_F(NoteModelTest, WithoutAHostTheDefaultPlaceIsUsedAndNothingIsAsked) {
    // The model doesn't keep its host alive. Once the test lets go, the place key falls back to
    // "default", and drafts are still stored under it.
    host.reset();
    model->syncPlace();
    model->setText("offline words");
    EXPECT_EQ(settings->drafts.current().at("default"), "offline words");
    model->loadSpaces();
    model->save();
    model->addAsTask();
    loop.runUntilIdle();
    // Busy must not be left on, as without a host no answer would come to end it.
    EXPECT_FALSE(model->busy().current());
    EXPECT_EQ(model->placeKey(), "default");
}

TEST_F(NoteModelTest, ShortcutsReachThePanelOnlyWhileItExists) {
    auto panel = std::make_shared<ScriptedPanel>();
    model->setPanel(panel);
    model->perform(PanelShortcut::pin);
    model->perform(PanelShortcut::window);
    // One shortcut serves both directions, and isDetached picks the call: openAsWindow while
    // false, backToMenuBar while true.
    settings->isDetached.set(true);
    model->perform(PanelShortcut::window);
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"togglePin", "openAsWindow", "backToMenuBar"}));
    // The model doesn't own the panel either. The two calls that follow have nothing to check but
    // that they return.
    panel.reset();
    model->perform(PanelShortcut::pin);
    model->perform(PanelShortcut::window);
}

} // namespace
} // namespace quorin::testing
