// Folder commands through the note actions: trimmed names, the success words, the quiet delete
// and a list of moves that stops at its first failure.
#include "tests/screens/NoteActionsFixture.hpp"

using namespace quorin;
using namespace quorin::testing;
using Ids = std::vector<std::string>;
using Object = JSONValue::Object;

namespace {

TEST_F(NoteActionsTest, FolderNamesAreTrimmedAndABlankOneSendsNothing) {
    answer("folder.create", JSONValue::from(contract::FolderCreateResult{"fld_new"}));
    answer("folder.rename", ok());
    EXPECT_EQ(perform(actions->createFolder("  Plans \n", std::nullopt))->value->value_or(""), "fld_new");
    // The no-break space U+00A0 counts as blank, like the ASCII spaces. The outer optional is set
    // and the inner one is empty: the action finished without a failure but made no folder.
    // Comparing with a bare std::nullopt would test the outer one instead.
    EXPECT_EQ(perform(actions->createFolder(" \n\t\u00a0", "fld_a"))->value,
              std::optional<std::optional<std::string>>(std::in_place, std::nullopt));
    perform(actions->renameFolder("fld_a", " \n"));
    perform(actions->createFolder("Trips", "fld_a", "blue"));
    perform(actions->renameFolder("fld_a", "  Later "));
    const auto sent = commands();
    // Five calls leave three commands, because the blank creation and the blank rename are dropped
    // before anything is sent.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].second, (Object{{"space", "space_1"}, {"name", "Plans"}}));
    EXPECT_EQ(sent[1].second,
              (Object{{"space", "space_1"}, {"name", "Trips"}, {"parentId", "fld_a"}, {"color", "blue"}}));
    EXPECT_EQ(sent[2].second, (Object{{"id", "fld_a"}, {"name", "Later"}}));
    // Only the rename has words for its success; the two creations say nothing.
    EXPECT_EQ(told, Ids{"Renamed"});
    EXPECT_EQ(toasts.back().tone, ScreenToast::Tone::success);
}

TEST_F(NoteActionsTest, ColoursAndLocksSendTheirValueAndWordTheLock) {
    answer("folder.setColor", ok());
    answer("folder.lock", ok());
    perform(actions->setFolderColor("fld_a", std::nullopt));
    perform(actions->lockFolder("fld_j", "Journal", true));
    perform(actions->lockFolder("fld_j", "Journal", false));
    // Taking a colour away needs an explicit null. A new folder without a parent, by contrast,
    // leaves that key out.
    EXPECT_EQ(commands()[0].second, (Object{{"id", "fld_a"}, {"color", nullptr}}));
    EXPECT_EQ(told,
              (Ids{"Journal is always fully encrypted", "Journal is no longer always fully encrypted"}));
}

TEST_F(NoteActionsTest, AQuietDeleteHasNoPulseOrToastButItsFailureIsTold) {
    // Keeps the delete unanswered until answerHeld(), so that what is told before the answer can
    // be seen apart from what follows it.
    engine.holding = {"folder.delete"};
    perform(actions->deleteFolder("fld_a", NoteActions::Quietly::no));
    // The pulse comes before the answer.
    EXPECT_EQ(told, Ids{"(warning)"});
    engine.answerHeld(0, ok());
    settle();
    EXPECT_EQ(told, (Ids{"(warning)", "Folder deleted"}));
    engine.holding.clear();
    answer("folder.delete", ok());
    perform(actions->deleteFolder("fld_b", NoteActions::Quietly::yes));
    // These are still the two entries of the first delete; the quiet one added neither a pulse nor
    // words.
    EXPECT_EQ(told.size(), 2u);
    refuse("folder.delete", "The folder has shared notes.");
    perform(actions->deleteFolder("fld_c", NoteActions::Quietly::yes));
    EXPECT_EQ(told.back(), "The folder has shared notes.");
    EXPECT_EQ(toasts.back().tone, ScreenToast::Tone::error);
}

TEST_F(NoteActionsTest, AListOfFolderMovesStopsAtItsFirstFailure) {
    int calls = 0;
    // Accepts the first move and refuses the second. The count staying at 2 shows that "f3" is
    // never sent and that no command goes out to take "f1" back.
    engine.answers["folder.move"] = [&](const JSONValue&) -> JSONValue {
        if (++calls == 2)
            throw EngineFailure::engine({"cycle", "A folder can't go inside itself.", std::nullopt});
        return ok();
    };
    bool undone = false;
    perform(actions->moveFolders({{"f1", {}}, {"f2", {"f1", std::nullopt}}, {"f3", {}}}, "Moved 3 folders",
                                 [&] { undone = true; }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(told, Ids{"A folder can't go inside itself."});
    EXPECT_FALSE(undone);
    // The two parts of a place become parentId and afterId, and an empty part is sent as null.
    EXPECT_EQ(commands()[1].second,
              (Object{{"id", "f2"}, {"parentId", "f1"}, {"afterId", nullptr}, {"space", "space_1"}}));
}

TEST_F(NoteActionsTest, AListOfFolderMovesOffersTheCallersUndoOnlyWithAMessage) {
    answer("folder.move", ok());
    bool undone = false;
    // A list without moves counts as a success, so its message and its undo are still offered.
    perform(actions->moveFolders({}, "Moved", [&] { undone = true; }));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].actionTitle, "Undo");
    toasts[0].action();
    EXPECT_TRUE(undone);
    // Without an undo callback the message is shown, but its toast has no action.
    perform(actions->moveFolders({{"f1", {}}}, "Moved", {}));
    EXPECT_FALSE(toasts.back().action);
    // Without a message there is no toast to carry the undo, so the count stays at the two from
    // above.
    perform(actions->moveFolders({{"f1", {}}}, std::nullopt, [] {}));
    EXPECT_EQ(toasts.size(), 2u);
}

TEST_F(NoteActionsTest, AFolderMovedToTheTopSendsNoParentAndNoSpaceWhenThereIsNone) {
    answer("folder.move", ok());
    actions->space = std::nullopt;
    perform(actions->moveFolder("f1", FolderPlace{}, "Moved to the top"));
    // The missing space is left out altogether, while the empty parent and the empty position are
    // sent as nulls, which is how the top level is named.
    EXPECT_EQ(commands().back().second, (Object{{"id", "f1"}, {"parentId", nullptr}, {"afterId", nullptr}}));
    EXPECT_EQ(told, Ids{"Moved to the top"});
}

} // namespace
