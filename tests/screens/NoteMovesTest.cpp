// Moving, copying, duplicating, creating notes, the Recent list and the Trash through the note
// actions.
#include "tests/screens/NoteActionsFixture.hpp"

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;

using Ids = std::vector<std::string>;
using Object = JSONValue::Object;

namespace {

// A target with an id and a name: the id is what the engine is sent, the name is what the toast
// shows.
const FolderTarget work{"fld_work", "Work"};

TEST_F(NoteActionsTest, MovesAreWordedByCountTargetAndFoldersMovedAlong) {
    // As soon as folders moved along, the notes are counted even when there is just one: "1 folder
    // and 1 note". A folder count of 0 reads the same as no folders at all.
    const struct {
        Ids done;
        FolderTarget to;
        std::optional<NoteActions::AlsoFolders> also;
        std::string message;
    } rows[] = {
        {{"a"}, FolderTarget::drafts(), std::nullopt, "Moved to Drafts"},
        {{"a", "b", "c"}, work, std::nullopt, "Moved 3 notes to Work"},
        {{"a", "b"}, work, NoteActions::AlsoFolders{3, {}}, "Moved 3 folders and 2 notes to Work"},
        {{"a"}, work, NoteActions::AlsoFolders{1, {}}, "Moved 1 folder and 1 note to Work"},
        {{"a"}, work, NoteActions::AlsoFolders{0, {}}, "Moved to Work"},
    };
    for (const auto& row : rows) {
        answer("note.move", bulk(row.done));
        // Only "a" has an origin, and it is an empty one, yet Undo is offered in every row: an
        // origin without a folder still counts as known.
        perform(actions->move(row.done, row.to, {{"a", std::nullopt}}, true, row.also));
        EXPECT_EQ(toasts.back().message, row.message);
        EXPECT_EQ(toasts.back().actionTitle, "Undo");
    }
    // The first row moved to Drafts, which is sent as an explicit null folderId and not by leaving
    // the key out.
    EXPECT_EQ(commands().front().second, (Object{{"ids", JSONValue::Array{"a"}}, {"folderId", nullptr}}));
}

TEST_F(NoteActionsTest, AMoveWithoutOriginsOrQueuedOffersNoUndo) {
    // Each half lacks one condition for Undo. This reply is complete but there are no origins; the
    // second has an origin but the result is only queued.
    answer("note.move", bulk({"a"}));
    perform(actions->move({"a"}, work, {}, true));
    EXPECT_FALSE(toasts.back().action);
    answer("note.move", bulk({"a"}, 0, true));
    perform(actions->move({"a"}, work, {{"a", "fld_old"}}, true));
    EXPECT_FALSE(toasts.back().action);
}

TEST_F(NoteActionsTest, UndoOfAMoveRunsTheFoldersUndoThenPutsEachGroupBack) {
    std::vector<std::string> order;
    answer("note.move", bulk({"a", "b", "c"}));
    // "b" is done but has no origin, so Undo sends it back with a null folderId. "a" and "c" share
    // one and go back together in a single command.
    perform(actions->move({"a", "b", "c"}, work, {{"a", "fld_A"}, {"c", "fld_A"}}, true,
                          NoteActions::AlsoFolders{2, [&] {
                                                       order.push_back("folders");
                                                       // Only the original move has been sent at this
                                                       // point, so the folders' own undo runs before any
                                                       // note is sent back.
                                                       EXPECT_EQ(commands().size(), 1u);
                                                   }}));
    undoLast();
    ASSERT_EQ(order, Ids{"folders"});
    auto sent = commands();
    ASSERT_EQ(sent.size(), 3u);
    // Drops the original move, leaving the two commands that Undo sent.
    sent.erase(sent.begin());
    const std::vector<std::pair<std::string, JSONValue>> back{
        {"note.move", Object{{"ids", JSONValue::Array{"b"}}, {"folderId", nullptr}}},
        {"note.move", Object{{"ids", JSONValue::Array{"a", "c"}}, {"folderId", "fld_A"}}},
    };
    // The order of the groups is left open, so the check accepts either one first.
    EXPECT_TRUE(std::ranges::is_permutation(sent, back));
}

TEST_F(NoteActionsTest, AFailedGroupOfAMovesUndoLeavesTheOthersToGo) {
    answer("note.move", bulk({"a", "b"}));
    perform(actions->move({"a", "b"}, work, {{"a", "fld_A"}, {"b", "fld_B"}}, false));
    int calls = 0;
    // Refuses whichever group comes first and answers the second, so the test does not depend on
    // the order of the groups. Two calls in total show that the failure did not stop the other
    // one.
    engine.answers["note.move"] = [&](const JSONValue&) -> JSONValue {
        if (++calls == 1) throw EngineFailure::engine({"refused", "That folder is gone.", std::nullopt});
        return bulk({"b"});
    };
    told.clear();
    undoLast();
    EXPECT_EQ(calls, 2);
    // The refusal is all the person hears: no pulse, and no success message for the group that did
    // go back.
    EXPECT_EQ(told, Ids{"That folder is gone."});
}

TEST_F(NoteActionsTest, AMoveThatKeepsTheNotesOnScreenHidesNothingAndFailsQuietlyForTheList) {
    // The first move stays unanswered, so a mark would still be there to see. The last argument,
    // false, is what keeps the note on screen.
    engine.holding = {"note.move"};
    perform(actions->move({"a"}, work, {}, false));
    EXPECT_TRUE(hiddenIds().empty());
    refuse("note.move", "No.");
    // Lets the second move reach the refusal. That one did ask for its note to be hidden, so the
    // empty set below means the failure took the mark back.
    engine.holding.clear();
    perform(actions->move({"b"}, work, {}, true));
    EXPECT_TRUE(hiddenIds().empty());
    EXPECT_EQ(told, (Ids{"(error)", "No."}));
}

TEST_F(NoteActionsTest, ACopyNamesTheSpaceAndTheFolderAndNeverOffersUndo) {
    const auto personal = spaceNamed("sp_personal", "Personal");
    answer("note.copyTo", bulk({"a"}));
    perform(actions->copy({"a"}, personal, {"fld_recipes", "Recipes"}));
    // Copying to Drafts leaves the folder out of both the toast and the arguments: sent[1] has no
    // folderId key, where a move would send null.
    perform(actions->copy({"a"}, personal, FolderTarget::drafts()));
    answer("note.copyTo", bulk({"a", "b", "c", "d"}));
    perform(actions->copy({"a", "b", "c", "d"}, personal, {"fld_recipes", "Recipes"}));
    EXPECT_EQ(told, (Ids{"Copied to Personal / Recipes", "Copied to Personal",
                         "Copied 4 notes to Personal / Recipes"}));
    for (const auto& toast : toasts)
        EXPECT_FALSE(toast.action);
    const auto sent = commands();
    EXPECT_EQ(
        sent[0].second,
        (Object{{"ids", JSONValue::Array{"a"}}, {"space", "sp_personal"}, {"folderId", "fld_recipes"}}));
    EXPECT_EQ(sent[1].second, (Object{{"ids", JSONValue::Array{"a"}}, {"space", "sp_personal"}}));
}

TEST_F(NoteActionsTest, DuplicateAnswersTheNewIdOrNoneAfterAFailure) {
    answer("note.duplicate", JSONValue::from(contract::NoteCreateResult{"doc_copy"}));
    auto made = perform(actions->duplicate("doc_a"));
    // Two optionals are nested: the outer one is filled once the task has finished, the inner one
    // holds the new id.
    EXPECT_EQ(made->value, std::optional<std::optional<std::string>>("doc_copy"));
    EXPECT_EQ(toasts.back().tone, ScreenToast::Tone::success);
    refuse("note.duplicate", "The note is too large to copy.");
    told.clear();
    made = perform(actions->duplicate("doc_a"));
    // std::in_place is needed here: a bare std::nullopt would make the outer optional empty,
    // meaning a task that never finished, instead of one that finished without an id.
    EXPECT_EQ(made->value, std::optional<std::optional<std::string>>(std::in_place, std::nullopt));
    EXPECT_EQ(told, Ids{"The note is too large to copy."});
}

TEST_F(NoteActionsTest, RemovingFromRecentOffersUndoOfEveryIdAskedWhileTheModelLives) {
    // The engine reports a count and no ids. A count of 1 gives the wording without a number
    // although two notes were asked for, and Undo has to send both ids since the reply doesn't say
    // which one it was.
    answer("note.hideFromRecent", JSONValue::from(contract::HiddenResult{1}));
    answer("note.showInRecent", JSONValue::from(contract::HiddenResult{0}));
    perform(actions->removeFromRecent({"a", "b"}));
    EXPECT_EQ(toasts.back().message, "Removed from Recent notes");
    EXPECT_EQ(hiddenIds(), (std::set<std::string>{"a", "b"}));
    undoLast();
    EXPECT_EQ(commands().back(), (std::pair<std::string, JSONValue>{
                                     "note.showInRecent", Object{{"ids", JSONValue::Array{"a", "b"}}}}));
    // The marks still wait for the settle step.
    EXPECT_FALSE(hiddenIds().empty());
    advance(3s);
    EXPECT_TRUE(hiddenIds().empty());

    // One id is sent but the reply says 1200, which shows that the toast is worded by the engine's
    // count and not by the ids asked for.
    answer("note.hideFromRecent", JSONValue::from(contract::HiddenResult{1200}));
    perform(actions->removeFromRecent({"c"}));
    EXPECT_EQ(toasts.back().message, "Removed 1,200 notes from Recent notes");
    advance(3s);
    const auto offer = toasts.back().action;
    const auto sent = commands().size();
    // The copied action outlives the fixture's hold on the model. Running it afterwards must send
    // nothing, so it can't be keeping the model alive.
    actions.reset();
    offer();
    settle();
    EXPECT_EQ(commands().size(), sent);
}

TEST_F(NoteActionsTest, NothingTakenOffRecentTellsNothingButStillSettles) {
    // A count of 0 gives no toast, but the note stays hidden for the full settle time. In a bulk
    // result a note left out of the done list would lose its mark at once.
    answer("note.hideFromRecent", JSONValue::from(contract::HiddenResult{0}));
    perform(actions->removeFromRecent({"a"}));
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(hiddenIds(), std::set<std::string>{"a"});
    advance(3s);
    EXPECT_TRUE(hiddenIds().empty());
    // A refusal doesn't wait for the settle time: the mark is gone without the clock moving, and
    // the message comes without an error pulse.
    refuse("note.hideFromRecent", "Not now.");
    perform(actions->removeFromRecent({"a"}));
    EXPECT_TRUE(hiddenIds().empty());
    EXPECT_EQ(told, Ids{"Not now."});
}

TEST_F(NoteActionsTest, EmptyingTheTrashTellsWhatWasDeletedSkippedAndStillGoing) {
    // One deleted, two skipped and more still going gives three toasts in that order. The skipped
    // notes come second here, while after a bulk result they are told first.
    answer("trash.empty", JSONValue::from(contract::TrashEmptyResult{1, 2, true}));
    perform(actions->emptyTrash());
    EXPECT_EQ(told, (Ids{"1 note will be permanently deleted.",
                         "2 notes couldn\u2019t be deleted. You may not have permission.",
                         "The rest of Trash is being emptied in the background."}));
    EXPECT_EQ(toasts[1].tone, ScreenToast::Tone::error);
    EXPECT_EQ(commands().back().second, (Object{{"space", "space_1"}}));
}

TEST_F(NoteActionsTest, CreatingSendsOnlyWhatWasGiven) {
    answer("note.create", JSONValue::from(contract::NoteCreateResult{"doc_new"}));
    answer("template.create", JSONValue::from(contract::NoteCreateResult{"doc_tpl"}));
    EXPECT_EQ(perform(actions->create(std::nullopt, std::nullopt, std::nullopt))->value->value_or(""),
              "doc_new");
    perform(actions->create("fld_a", "tpl_b", "Plans"));
    EXPECT_EQ(perform(actions->createTemplate())->value->value_or(""), "doc_tpl");
    // Without a space the key is left out altogether, as are the folder, template and title when
    // they are not given. Only open is sent in every case, as false.
    actions->space = std::nullopt;
    perform(actions->create(std::nullopt, std::nullopt, std::nullopt));
    const auto sent = commands();
    EXPECT_EQ(sent[0].second, (Object{{"space", "space_1"}, {"open", false}}));
    EXPECT_EQ(sent[1].second, (Object{{"space", "space_1"},
                                      {"folderId", "fld_a"},
                                      {"templateId", "tpl_b"},
                                      {"title", "Plans"},
                                      {"open", false}}));
    // A bare template sends the same arguments as a bare note; the two differ in the command name
    // alone.
    EXPECT_EQ(sent[2].second, (Object{{"space", "space_1"}, {"open", false}}));
    EXPECT_EQ(sent[3].second, (Object{{"open", false}}));
    EXPECT_TRUE(toasts.empty());
}

TEST_F(NoteActionsTest, AReorderIsSilentUnlessItFails) {
    answer("note.reorder", ok());
    // No afterId is sent as an explicit null, unlike the optional values of create, which are left
    // out when absent.
    perform(actions->reorder("a", std::nullopt, contract::NotesListView::folder, "fld_a"));
    EXPECT_EQ(commands().back().second, (Object{{"id", "a"},
                                                {"afterId", nullptr},
                                                {"view", "folder"},
                                                {"folderId", "fld_a"},
                                                {"space", "space_1"}}));
    EXPECT_TRUE(told.empty());
    refuse("note.reorder", "This list is sorted by date.");
    perform(actions->reorder("a", "b", contract::NotesListView::all, std::nullopt));
    // The failure brings its message only, with no error pulse in front of it.
    EXPECT_EQ(told, Ids{"This list is sorted by date."});
}

} // namespace
