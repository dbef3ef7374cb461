// The window's one-call commands against the demo engine: what each sends, what follows the
// engine's answer, and how a refusal reaches the person.
#include "tests/screens/FrameTesting.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using contract::JSONValue;
using testing::FrameTest;
using Strings = std::vector<std::string>;
using Object = JSONValue::Object;

JSONValue strings(const Strings& values) {
    JSONValue::Array array;
    for (const auto& value : values)
        array.emplace_back(value);
    return JSONValue(std::move(array));
}

class FrameCommandsTest : public FrameTest {
  protected:
    // Gives the messages in the order in which the frame holds its toasts, so tests can compare
    // the whole list at once.
    std::vector<std::string> toastTexts() const {
        std::vector<std::string> texts;
        for (const auto& toast : frame->toasts())
            texts.push_back(toast.message);
        return texts;
    }
};

TEST_F(FrameCommandsTest, PlainCommandsSendTheirArguments) {
    const auto first = note(0);
    // One call on the frame, the command it must lead to and the full arguments of that command.
    // `name` only labels a failing case.
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* command;
        JSONValue args;
    };
    // The calls capture by reference, so they may only run while `first` and the fixture are
    // alive. In the last case a missing folder has to arrive as a null folderId and not as an
    // absent key.
    const std::vector<Case> cases = {
        {"act", [&] { frame->notificationAction("n1", "reply", "Thanks", std::nullopt); }, "notification.act",
         JSONValue(
             Object{{"id", JSONValue("n1")}, {"action", JSONValue("reply")}, {"text", JSONValue("Thanks")}})},
        {"appearance", [&] { frame->setAppearance(contract::SettingsUpdateArgs::Appearance::dark); },
         "settings.update", JSONValue(Object{{"appearance", JSONValue("dark")}})},
        {"star", [&] { frame->star({first}, true); }, "note.star",
         JSONValue(Object{{"ids", strings({first})}, {"starred", JSONValue(true)}})},
        {"archive", [&] { frame->archive({first}, false); }, "note.archive",
         JSONValue(Object{{"ids", strings({first})}, {"archived", JSONValue(false)}})},
        {"space", [&] { frame->switchSpace("work"); }, "space.switch",
         JSONValue(Object{{"space", JSONValue("work")}})},
        {"refresh", [&] { frame->refresh(); }, "engine.refresh", JSONValue(Object{})},
        {"catch up", [&] { frame->runCatchUp(); }, "catchUp.run", JSONValue(Object{})},
        {"move notes", [&] { frame->moveNotes({first}, std::nullopt); }, "note.move",
         JSONValue(Object{{"ids", strings({first})}, {"folderId", JSONValue()}})},
    };
    for (const auto& each : cases) {
        each.call();
        settle();
        // The record covers the whole test and may hold earlier commands of the same name, so the
        // latest one is compared.
        const auto sent = sentArgs(each.command);
        ASSERT_FALSE(sent.empty()) << each.name;
        // Comparing the encoded texts covers the whole object: an argument too many fails as
        // surely as a missing one.
        EXPECT_EQ(contract::encode(sent.back()), contract::encode(each.args)) << each.name;
    }
    EXPECT_TRUE(frame->toasts().empty());
}

TEST_F(FrameCommandsTest, ANewNoteGoesIntoTheShownFolderAndOpensTitledUntitled) {
    const auto folder = engine->data().folders.at(0).id;
    frame->open(FrameRoute::folder(folder));
    settle();
    frame->newNote();
    settle();
    const auto created = sentArgs("note.create");
    ASSERT_EQ(created.size(), 1u);
    // The folder comes from the route on show, since newNote() was given none. No title is sent
    // either.
    EXPECT_EQ(contract::encode(created[0]),
              contract::encode(JSONValue(Object{{"folderId", JSONValue(folder)}})));
    const auto& tab = frame->tabs->active();
    ASSERT_TRUE(tab.route().isNote());
    // The note was made from a folder and not from another note, so the tab has nothing to name as
    // its opener.
    EXPECT_EQ(tab.opener, std::nullopt);
    const JSONValue focusing(Object{{"id", JSONValue(*tab.route().noteId())}, {"focus", JSONValue(true)}});
    const auto shows = sentArgs("note.show");
    // The new note may be shown more than once, but just one of those commands may ask for the
    // focus.
    EXPECT_EQ(std::count(shows.begin(), shows.end(), focusing), 1);
}

TEST_F(FrameCommandsTest, ANewNoteInAGivenFolderWithATemplateSendsBoth) {
    open(note(0));
    const auto folder = engine->data().folders.at(1).id;
    frame->newNote(folder, "tpl_weekly");
    settle();
    EXPECT_EQ(lastSent("note.create"),
              contract::encode(JSONValue(
                  Object{{"folderId", JSONValue(folder)}, {"templateId", JSONValue("tpl_weekly")}})));
    // Here a note was on screen when the new one was made, and it becomes the opener of the new
    // tab.
    EXPECT_EQ(frame->tabs->active().opener, note(0));

    // A tag names no folder, so the command goes out with an empty object instead of a guessed
    // folder.
    frame->open(FrameRoute::tag("travel"));
    frame->newNote();
    settle();
    EXPECT_EQ(lastSent("note.create"), contract::encode(JSONValue(Object{})));
}

TEST_F(FrameCommandsTest, AFailedNewNoteOpensNothingAndSaysWhy) {
    loseTheEngine();
    // Taken before the call, so that the comparison also catches a tab opened too early and left
    // behind after the failure.
    const auto before = testing::ids(*frame->tabs);
    frame->newNote();
    settle();
    EXPECT_EQ(testing::ids(*frame->tabs), before);
    ASSERT_EQ(frame->toasts().size(), 1u);
    EXPECT_EQ(frame->toasts()[0].tone, FrameToast::Tone::error);
    EXPECT_EQ(frame->toasts()[0].message, "Quorin is reloading.");
}

TEST_F(FrameCommandsTest, ANoteFromTextOpensWithoutATitleAndFailuresGoToTheCaller) {
    // Hands the id of the new note back to its caller, and the tab is already active by then. The
    // text goes as it is, line break included, with no title beside it.
    const auto id = run(frame->newNoteWithText("Groceries\nmilk"));
    EXPECT_EQ(frame->tabs->activeID(), id);
    EXPECT_EQ(lastSent("note.create"),
              contract::encode(JSONValue(Object{{"text", JSONValue("Groceries\nmilk")}})));

    const auto task = run(frame->addTask("Call Ana", std::string("2026-10-25")));
    EXPECT_FALSE(task.id.empty());
    EXPECT_EQ(lastSent("task.create"),
              contract::encode(
                  JSONValue(Object{{"text", JSONValue("Call Ana")}, {"dueDate", JSONValue("2026-10-25")}})));

    loseTheEngine();
    // The failure is kept in the returned object and read after settling. With newNote() the frame
    // raises a toast itself; here the caller gets the error and the frame stays silent.
    auto failed = start(frame->newNoteWithText("Lost"));
    settle();
    EXPECT_TRUE(failed->error);
    EXPECT_TRUE(frame->toasts().empty());
    EXPECT_EQ(frame->tabs->activeID(), id);
}

TEST_F(FrameCommandsTest, ANewFolderOpensOnlyWhenAskedAndMade) {
    // The last argument decides whether the new folder is opened; here it is made but the home tab
    // stays active.
    frame->newFolder("Ideas", std::nullopt, false);
    settle();
    EXPECT_EQ(lastSent("folder.create"), contract::encode(JSONValue(Object{{"name", JSONValue("Ideas")}})));
    EXPECT_EQ(frame->tabs->activeID(), "home");

    frame->newFolder("Plans", std::nullopt, true);
    settle();
    EXPECT_TRUE(frame->tabs->active().isFolderTab());

    // Goes back to the home tab first, since the folder opened above would otherwise still be
    // active and the check below would prove nothing.
    frame->selectTab(std::string("home"));
    // The engine has no such parent and refuses, so even with opening asked for there is no tab,
    // only the refusal as a toast.
    frame->newFolder("Orphan", std::string("fld_gone"), true);
    settle();
    EXPECT_EQ(frame->tabs->activeID(), "home");
    EXPECT_EQ(toastTexts(), Strings{"That folder is gone."});
}

TEST_F(FrameCommandsTest, TrashForgetsTheNotesTabsAfterTheEngineAgrees) {
    open(note(0));
    open(note(1));
    open(note(2));
    frame->trash({note(1), note(2)});
    settle();
    // Both notes travel in one command, and their tabs close after its answer. The tab of the
    // first note is the one left to show.
    EXPECT_EQ(sentArgs("note.trash").size(), 1u);
    EXPECT_EQ(testing::ids(*frame->tabs), (Strings{"home", note(0)}));
    EXPECT_EQ(frame->shownNote(), note(0));
}

TEST_F(FrameCommandsTest, ARefusedTrashLeavesTheTabs) {
    const auto id = note(0);
    loseTheEngine();
    // Puts the tab straight into the model, as the engine is already lost at this point.
    frame->tabs->show(FrameRoute::note(id), TabsModel::Opening::newTab, false);
    frame->trash({id});
    settle();
    // The tab survives because tabs are only forgotten once the engine has agreed to the trashing.
    EXPECT_EQ(testing::ids(*frame->tabs), (Strings{"home", id}));
    EXPECT_EQ(frame->toasts().size(), 1u);
}

TEST_F(FrameCommandsTest, PrepareSendsOnlyWhenThePageHoldsNoNote) {
    frame->prepare(note(0));
    settle();
    EXPECT_EQ(sentToPage("note.prepare"), 1);
    // From here on the page holds a note, so neither a different note nor the same one is
    // prepared, and the count stays at 1.
    open(note(1));
    frame->prepare(note(2));
    frame->prepare(note(1));
    settle();
    EXPECT_EQ(sentToPage("note.prepare"), 1);
}

TEST_F(FrameCommandsTest, EditorCommandsGoOnlyToANoteOnScreen) {
    frame->open(FrameRoute::folder(engine->data().folders.at(0).id));
    // With a folder on screen the command is dropped without a word: nothing reaches the page and
    // no toast appears.
    frame->noteMenu(contract::NoteMenuAction::duplicate);
    settle();
    EXPECT_EQ(sentToPage("note.menu"), 0);
    EXPECT_TRUE(frame->toasts().empty());
    open(note(0));
    frame->noteMenu(contract::NoteMenuAction::duplicate);
    frame->editor(contract::editorCommands::scrollToTop());
    settle();
    EXPECT_EQ(sentToPage("note.menu"), 1);
    EXPECT_EQ(sentToPage("scrollToTop"), 1);
}

TEST_F(FrameCommandsTest, MarkingReadReloadsTheListOnlyAfterSuccess) {
    // The list may have been asked for before this point, so the later counts are measured from
    // here: one more after each success and none after the failure.
    const auto queries = sentArgs("notifications.list").size();
    frame->markNotificationsRead({"n1"});
    settle();
    EXPECT_EQ(lastSent("notification.markRead"),
              contract::encode(JSONValue(Object{{"ids", strings({"n1"})}, {"read", JSONValue(true)}})));
    EXPECT_EQ(sentArgs("notifications.list").size(), queries + 1);
    frame->markAllNotificationsRead();
    settle();
    EXPECT_EQ(sentArgs("notifications.list").size(), queries + 2);
    // This count comes from the reloaded list, after everything was marked as read.
    EXPECT_EQ(frame->notifications()->unread, 0);

    loseTheEngine();
    frame->markNotificationsRead({"n2"});
    settle();
    // A refused command must not reload the list; the person gets one toast instead.
    EXPECT_EQ(sentArgs("notifications.list").size(), queries + 2);
    EXPECT_EQ(frame->toasts().size(), 1u);
}

TEST_F(FrameCommandsTest, LockFlagsFollowTheEditorState) {
    // Both flags stay false until the page has reported its state. After that they repeat the
    // latest "editor.state" event.
    EXPECT_FALSE(frame->noteLocked());
    EXPECT_FALSE(frame->canLockNote());
    contract::EditorStateEvent state{};
    state.locked = true;
    state.canLock = true;
    push("editor.state", JSONValue::from(state));
    EXPECT_TRUE(frame->noteLocked());
    EXPECT_TRUE(frame->canLockNote());
}

} // namespace
} // namespace quorin
