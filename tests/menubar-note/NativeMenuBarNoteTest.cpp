// The note's entry object: it builds the settings, model and controller over the host, reloads
// the spaces when it shows, and forwards hiding, toggling and place changes.
#include "menubar-note/NativeMenuBarNote.hpp"
#include "tests/menubar-note/NoteTesting.hpp"
#include "tests/menubar-note/ScriptedNoteWindows.hpp"

namespace quorin::testing {
namespace {

class NativeMenuBarNoteTest : public ::testing::Test {
  protected:
    // The note is already built when this body runs, so a change of visibility during its
    // construction would not be recorded.
    NativeMenuBarNoteTest() {
        note->onShownChange = [this](bool shown) { told.push_back(shown); };
    }
    // Spaces still asked for are answered, so that no ask outlives the test.
    ~NativeMenuBarNoteTest() override {
        // The note is still alive here, since members are destroyed after this body. The first run
        // lets asks that are still queued reach the host, the loop then answers them with no
        // spaces, and the second run lets the answers finish.
        loop.runUntilIdle();
        while (!host.spaceReplies.empty()) {
            auto reply = host.spaceReplies.front();
            host.spaceReplies.pop_front();
            reply(std::vector<NoteSpace>{});
        }
        loop.runUntilIdle();
    }
    std::unique_ptr<NativeMenuBarNote> makeNote() {
        return std::make_unique<NativeMenuBarNote>(
            host, NativeMenuBarNote::Parts{
                      .defaults = store, .loop = loop, .makeWindows = [this](MenuBarNoteModel&) {
                          auto made = std::make_unique<ScriptedNoteWindows>();
                          made->placement.screens = {{{0, 0, 800, 600}, {0, 0, 800, 600}}};
                          // The note takes ownership of the windows. This pointer is only for
                          // looking in and is valid while the note keeps them.
                          windows = made.get();
                          return made;
                      }});
    }

    TempFolder folder;
    ManualRunLoop loop;
    Defaults store{folder.path / "settings.json"};
    ScriptedNoteHost host{loop};
    ScriptedNoteWindows* windows = nullptr;
    std::vector<bool> told;
    // Must stay the last member, because makeNote() uses the ones above and the note has to be
    // destroyed before them. If `windows` were declared after it, its nullptr initializer could
    // wipe the pointer stored by makeNote().
    std::unique_ptr<NativeMenuBarNote> note = makeNote();
};

TEST_F(NativeMenuBarNoteTest, ShowAsksForTheSpacesAndPutsThePanelOnScreen) {
    note->show();
    loop.runUntilIdle();
    // No reply has been given yet, so the number waiting is the number of asks so far. The panel
    // is up without an answer.
    EXPECT_EQ(host.spaceReplies.size(), 1U);
    EXPECT_TRUE(note->isShown());
    EXPECT_TRUE(windows->panel.visible);
    EXPECT_EQ(told, std::vector<bool>{true});
    // Showing again asks again.
    note->show();
    loop.runUntilIdle();
    EXPECT_EQ(host.spaceReplies.size(), 2U);
}

TEST_F(NativeMenuBarNoteTest, ToggleAsksForTheSpacesOnlyWhenItOpensThePanel) {
    note->toggle();
    loop.runUntilIdle();
    EXPECT_EQ(host.spaceReplies.size(), 1U);
    note->toggle();
    loop.runUntilIdle();
    EXPECT_EQ(host.spaceReplies.size(), 1U);
    EXPECT_FALSE(note->isShown());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(NativeMenuBarNoteTest, AHiddenNoteAsksNothingWhenThePlaceChanges) {
    note->placeChanged();
    loop.runUntilIdle();
    EXPECT_TRUE(host.spaceReplies.empty());
    // Hiding a note that isn't shown reports nothing: the callback tells of changes, not of calls.
    note->hide();
    EXPECT_TRUE(told.empty());
}

TEST_F(NativeMenuBarNoteTest, TheModelReachesThePanelThroughTheNote) {
    note->show();
    // The shortcut enters at the model and must come out both in the stored setting and at the
    // windows.
    note->noteModel().perform(PanelShortcut::pin);
    EXPECT_TRUE(note->settings().isPinned.current());
    EXPECT_EQ(windows->pins.back(), true);
}

} // namespace
} // namespace quorin::testing
