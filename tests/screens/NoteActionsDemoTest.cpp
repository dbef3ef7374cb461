// The note actions against the demo engine: its real answers reach the person's toasts, Undo
// puts the note back, and the folder the screens show follows.
#include "screens/NoteActions.hpp"

#include "tests/demo-engine/DemoFixture.hpp"

#include <unicode/uloc.h>

using namespace quorin;
using namespace quorin::testing;

using namespace std::chrono_literals;

namespace {

// Joins a live list of one folder, the note actions and a record of their toasts, all on the same
// demo engine, so a test can compare what the person is told with what the folder shows.
class NoteActionsDemo : public DemoTest {
  protected:
    NoteActionsDemo() {
        // The toast sentences are compared as English text, so the locale is fixed before any
        // action runs.
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault("en_US", &status);
        trips = client->watchList(contract::listViews::notesList(std::nullopt,
                                                                 contract::NotesListView::folder, "fld_trips",
                                                                 std::nullopt, std::nullopt, std::nullopt),
                                  std::nullopt, ListWindowing{100});
        ScreenFeedback feedback;
        // The callback holds its own share of the list, so recording a toast does not depend on
        // the fixture's pointer.
        feedback.toast = [toasts = toasts](ScreenToast toast) { toasts->push_back(std::move(toast)); };
        actions = NoteActions::make(client, feedback, std::nullopt, {loop, clock});
        settle();
    }
    // Recorded toasts can hold Undo callbacks, so they are dropped while the other members still
    // exist.
    ~NoteActionsDemo() override { toasts->clear(); }

    // Rows the actions have hidden are left out, so the result is what a screen would show even if
    // the list still holds them.
    std::vector<std::string> tripIds() const {
        std::vector<std::string> ids;
        for (const auto* row : trips->rows())
            if (!actions->isHidden(row->id)) ids.push_back(row->id);
        return ids;
    }

    bool shows(const std::string& id) const {
        const auto ids = tripIds();
        return std::ranges::find(ids, id) != ids.end();
    }

    std::shared_ptr<std::vector<ScreenToast>> toasts = std::make_shared<std::vector<ScreenToast>>();
    std::shared_ptr<ListStore<contract::NoteRow>> trips;
    std::shared_ptr<NoteActions> actions;
};

TEST_F(NoteActionsDemo, ANoteTheEngineDoesNotKnowIsToldAsSkipped) {
    // One known and one unknown id: the skipped note is reported first, then the success, and only
    // the known note gets an override.
    spawn(loop, actions->star({"doc_ideas", "nobody"}, true));
    settle();
    ASSERT_EQ(toasts->size(), 2u);
    EXPECT_EQ((*toasts)[0].message, "1 note couldn\u2019t be changed. You may not have permission.");
    EXPECT_EQ((*toasts)[1].message, "Bookmarked");
    EXPECT_EQ(actions->starOverrides().peek(), (std::map<std::string, bool>{{"doc_ideas", true}}));
    // The override is temporary. After three seconds it is gone, and the star must be found in the
    // engine's own data.
    loop.advance(3s);
    settle();
    EXPECT_TRUE(actions->starOverrides().peek().empty());
    EXPECT_TRUE(engine->data().notes.end() !=
                std::ranges::find_if(engine->data().notes, [](const auto& note) {
                    return note.id == "doc_ideas" && note.starred;
                }));
}

TEST_F(NoteActionsDemo, ATrashedNoteLeavesTheFolderAndUndoBringsItBack) {
    const auto before = tripIds();
    ASSERT_TRUE(shows("doc_kyoto"));
    spawn(loop, actions->trash({"doc_kyoto"}));
    settle();
    EXPECT_FALSE(shows("doc_kyoto"));
    ASSERT_EQ(toasts->size(), 1u);
    EXPECT_EQ(toasts->back().message, "Moved to Trash");
    // Passing the same three seconds shows that the note stays out of the folder after the first
    // moments too.
    loop.advance(3s);
    settle();
    EXPECT_FALSE(shows("doc_kyoto"));
    toasts->back().action();
    settle();
    // Comparing the whole list shows that Undo restores the note's place as well as its presence.
    EXPECT_EQ(tripIds(), before);
}

} // namespace
