// The model against the demo engine through the real engine client: the spaces and folders it
// offers, and the notes and tasks a save and an add make, are the engine's own.
#include "menubar-note/DestinationRows.hpp"
#include "menubar-note/MenuBarNoteModel.hpp"
#include "shell/StatusMenu.hpp"
#include "tests/demo-engine/DemoFixture.hpp"
#include "tests/menubar-note/EngineNoteHost.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

namespace quorin::testing {
namespace {

using namespace menunote;

// Runs the note model against the demo engine, with EngineNoteHost carrying its requests over the
// base fixture's client. The constructor gives the model its host before asking for the spaces,
// then settles so that the answers are in when a test starts. Tests act on the model, settle
// again, and compare the toast and text it shows with the engine's own data.
class DemoNoteTest : public DemoTest {
  protected:
    DemoNoteTest() {
        model->setHost(host);
        model->syncPlace();
        model->loadSpaces();
        settle();
    }
    ~DemoNoteTest() override {
        // The model goes before the host it was given, and both go while the base fixture's client
        // and loop still stand.
        model.reset();
        host.reset();
    }
    // Finds the first note with the title, in the Trash or not. The pointer leads into the
    // engine's own list, so look the note up again after anything that changes the list.
    const contract::NoteRow* noteNamed(const std::string& title) {
        for (const auto& note : engine->data().notes)
            if (note.title == title) return &note;
        return nullptr;
    }
    void press(const std::string& title) {
        // A toast must be showing. The return leaves the loop as soon as the action has run, since
        // that action may replace the toast whose buttons are being walked.
        for (const auto& action : model->toast().current()->actions)
            if (action.title == title) return model->runToastAction(action.id);
        // FAIL ends only this helper; the test goes on to its next line.
        FAIL() << "no toast button " << title;
    }

    TempFolder folder;
    Defaults store{folder.path / "settings.json"};
    MenuBarNoteSettings settings{store};
    std::shared_ptr<EngineNoteHost> host = std::make_shared<EngineNoteHost>(*client);
    std::unique_ptr<MenuBarNoteModel> model =
        std::make_unique<MenuBarNoteModel>(MenuBarNoteModel::Parts{settings, loop});
};

TEST_F(DemoNoteTest, TheEnginesSpacesAndFoldersBecomeThePickersRows) {
    ASSERT_TRUE(model->spaces().current());
    const auto& spaces = *model->spaces().current();
    ASSERT_EQ(spaces.size(), 2u);
    EXPECT_EQ(spaces[0].name, "Personal");
    EXPECT_EQ(spaces[1].name, "Team Space");
    const auto rows = destinationRows(spaces, std::nullopt, "launch", {});
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].title, "Launch 1.1");
    EXPECT_EQ(rows[0].path, "Personal \u203A Work \u203A Projects");
    // Two folders, Work and Projects, lie above this one, so its depth is 2.
    EXPECT_EQ(rows[0].depth, 2);
    const auto browsing = destinationRows(spaces, std::nullopt, "", {});
    // With no query the list holds a row for each engine folder and one more for the drafts.
    EXPECT_EQ(browsing.size(), 1 + engine->data().folders.size());
    EXPECT_EQ(browsing[0].section, "Personal");
}

TEST_F(DemoNoteTest, ASavedNoteLandsInTheChosenFolderAndUndoTrashesIt) {
    const auto rows = destinationRows(*model->spaces().current(), std::nullopt, "trips", {});
    ASSERT_FALSE(rows.empty());
    // Chosen before the save, because the destination at that moment decides the folder.
    model->choose(rows[0].destination);
    model->setText("Porto\nTiles and port");
    model->save();
    settle();
    const auto* saved = noteNamed("Porto");
    ASSERT_NE(saved, nullptr);
    ASSERT_TRUE(saved->folder);
    EXPECT_EQ(saved->folder->id, "fld_trips");
    // The first line became the title, and what follows it the excerpt.
    EXPECT_EQ(saved->excerpt, "Tiles and port");
    EXPECT_EQ(model->toast().current()->message, "Saved to Personal \u203A Trips");
    EXPECT_EQ(model->text().current(), "");

    // Copied out, as the saved pointer may not outlive the undo's change to the engine's list.
    const auto noteId = saved->id;
    press("Undo");
    settle();
    EXPECT_EQ(model->text().current(), "Porto\nTiles and port");
    EXPECT_EQ(model->toast().current()->message, "The note went to the Trash. Your words are back.");
    const auto* trashed = noteNamed("Porto");
    ASSERT_NE(trashed, nullptr);
    EXPECT_EQ(trashed->id, noteId);
    EXPECT_TRUE(trashed->inTrash);
}

TEST_F(DemoNoteTest, AddingATaskPutsItInTheEnginesInbox) {
    // Counted before the add, so that the test does not depend on how many tasks the demo inbox
    // starts with.
    auto before = run(client->query(contract::views::tasksList(std::nullopt, contract::TaskViewName::inbox)));
    model->setText("Buy stamps");
    model->addAsTask();
    settle();
    EXPECT_EQ(model->toast().current()->message, "Task added");
    auto after = run(client->query(contract::views::tasksList(std::nullopt, contract::TaskViewName::inbox)));
    EXPECT_EQ(after.total, before.total + 1);
    // The new task is expected last in the first group.
    EXPECT_EQ(after.groups[0].tasks.back().title, "Buy stamps");
    press("Open Tasks");
    EXPECT_EQ(host->opened, std::vector<std::string>{"/tasks"});
}

} // namespace
} // namespace quorin::testing
