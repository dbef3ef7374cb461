/*
 * Follows a note through saving, failing, undoing and being added as a task. A save sends the
 * words and images to the host and keeps the model busy until the answer. Success then clears the
 * text if it hasn't changed since and removes the images that were sent, and a toast offers Open
 * and Undo; a failure leaves everything in place and shows a sentence. The loop has to run before
 * a reply can be given, because only then does the request reach the host, and again afterwards
 * for the model to act on it.
 */
#include "tests/menubar-note/NoteTesting.hpp"

#include <gtest/gtest.h>

namespace quorin::testing {
namespace {

// The same id gives an equal image each time, so a sent payload can be compared with a freshly
// made picture.
MenuNoteImage picture(const std::string& id) {
    return {id, "image/png", id + ".png", "bytes of " + id, {}, std::nullopt};
}

class NoteSavingTest : public NoteModelTest {
  protected:
    // `work` is declared below but already built when this body runs. With it loaded, the chosen
    // folder resolves, and saves go to Clients unless a test loads other spaces.
    NoteSavingTest() {
        loadSpaces({work});
        model->syncPlace();
        model->choose(folderIn(work, work.folders[0]));
    }
    // Run the loop first, so that a reply is waiting. If none is, the ASSERT leaves only this
    // helper and the calling test goes on.
    void answerSave(const std::string& noteId) {
        ASSERT_FALSE(host->saveReplies.empty());
        host->saveReplies.front()(noteId);
        host->saveReplies.pop_front();
        loop.runUntilIdle();
    }

    NoteSpace work = space("ws", "Work", true, {{"f1", "Clients", 0}});
};

TEST_F(NoteSavingTest, SaveSendsTheNoteClearsItAndOffersOpenAndUndo) {
    model->setText("  Call Ada \n");
    model->setImages({picture("i1")});
    model->save();
    EXPECT_TRUE(model->busy().current());
    EXPECT_FALSE(model->canSave());
    // The model is busy from the first call on, even before the loop runs, so this second save is
    // ignored and the host gets one note.
    model->save();
    loop.runUntilIdle();
    ASSERT_EQ(host->saves.size(), 1u);
    // The words go out as typed, with the spaces and the line break at the ends.
    EXPECT_EQ(host->saves[0],
              (MenuNotePayload{folderIn(work, work.folders[0]), "  Call Ada \n", {picture("i1")}}));

    answerSave("doc_1");
    EXPECT_FALSE(model->busy().current());
    EXPECT_EQ(model->text().current(), "");
    EXPECT_TRUE(model->images().current().empty());
    EXPECT_TRUE(settings->drafts.current().empty());
    EXPECT_EQ(toastMessage(), "Saved to Work \u203A Clients");
    EXPECT_EQ(toastTitles(), (std::vector<std::string>{"Open", "Undo"}));
    // Open uses the id that the host returned: "doc_1" becomes "/d/doc_1". Pressing an action also
    // closes the toast.
    press("Open");
    EXPECT_EQ(host->opened, std::vector<std::string>{"/d/doc_1"});
    EXPECT_EQ(model->toast().current(), std::nullopt);
}

TEST_F(NoteSavingTest, WordsAndImagesAddedDuringASaveStay) {
    model->setText("first");
    model->setImages({picture("sent")});
    model->save();
    loop.runUntilIdle();
    model->setText("first and more");
    model->setImages({picture("sent"), picture("later")});
    // The text is no longer what was sent, so all of it stays, including the word "first" that was
    // saved. Images are judged one by one: "sent" leaves and "later" stays.
    answerSave("doc_1");
    EXPECT_EQ(model->text().current(), "first and more");
    EXPECT_EQ(settings->drafts.current().at("place-a"), "first and more");
    ASSERT_EQ(model->images().current().size(), 1u);
    EXPECT_EQ(model->images().current()[0].id, "later");
}

TEST_F(NoteSavingTest, AFailedSaveKeepsEverythingAndShowsTheHostsSentence) {
    model->setText("keep me");
    model->save();
    loop.runUntilIdle();
    host->saveReplies.front().fail(hostFailure("Quorin couldn't save the note. Your words are still here."));
    loop.runUntilIdle();
    EXPECT_FALSE(model->busy().current());
    EXPECT_EQ(model->text().current(), "keep me");
    EXPECT_EQ(settings->drafts.current().at("place-a"), "keep me");
    EXPECT_EQ(toastMessage(), "Quorin couldn't save the note. Your words are still here.");
    EXPECT_TRUE(toastTitles().empty());
    // The toast goes away by itself, and eight seconds on the loop's clock are enough for that.
    loop.advance(std::chrono::seconds(8));
    EXPECT_EQ(model->toast().current(), std::nullopt);
}

TEST_F(NoteSavingTest, AnUnexpectedFailureShowsAPlainSentence) {
    model->setText("x");
    model->save();
    loop.runUntilIdle();
    // This isn't a failure worded by the host for the user, so its technical text must not reach
    // the toast.
    host->saveReplies.front().fail(std::make_exception_ptr(std::runtime_error("socket 7: EPIPE")));
    loop.runUntilIdle();
    EXPECT_EQ(toastMessage(), "Quorin couldn't do that.");
}

TEST_F(NoteSavingTest, UndoPutsTheWordsBackBeforeWhatWasTypedSinceAndTrashesTheNote) {
    model->setText("saved words");
    model->setImages({picture("sent")});
    model->save();
    loop.runUntilIdle();
    answerSave("doc_1");
    model->setText("new words");
    model->setImages({picture("new")});
    press("Undo");
    EXPECT_EQ(model->toast().current(), std::nullopt);
    // The saved words go in front, then a blank line, then the new ones; the images follow the
    // same order. This happens before the loop runs, so the words don't wait for the host to trash
    // the note.
    EXPECT_EQ(model->text().current(), "saved words\n\nnew words");
    ASSERT_EQ(model->images().current().size(), 2u);
    EXPECT_EQ(model->images().current()[0].id, "sent");
    EXPECT_EQ(model->images().current()[1].id, "new");
    loop.runUntilIdle();
    EXPECT_EQ(host->unsaves, std::vector<std::string>{"doc_1"});
    host->unsaveReplies.front()();
    loop.runUntilIdle();
    EXPECT_EQ(toastMessage(), "The note went to the Trash. Your words are back.");
}

TEST_F(NoteSavingTest, UndoIntoAnEmptyPanelRestoresExactlyAndAFailedTrashSaysSo) {
    model->setText("saved words");
    model->save();
    loop.runUntilIdle();
    answerSave("doc_1");
    // Undo is the second action. Its id is kept because the toast closes on the first run. The
    // second run must do nothing, or the words would come back twice and the note would be trashed
    // twice.
    const auto undo = model->toast().current()->actions[1].id;
    model->runToastAction(undo);
    model->runToastAction(undo);
    // With nothing typed since, no blank line is added.
    EXPECT_EQ(model->text().current(), "saved words");
    loop.runUntilIdle();
    ASSERT_EQ(host->unsaves.size(), 1u);
    host->unsaveReplies.front().fail(hostFailure("Quorin is still starting. Try again in a moment."));
    loop.runUntilIdle();
    // The host's reason follows the colon. The restored words stay in the panel although the note
    // wasn't moved.
    EXPECT_EQ(toastMessage(),
              "Your words are back. Quorin couldn't move the note to the Trash: Quorin is still "
              "starting. Try again in a moment.");
    EXPECT_EQ(model->text().current(), "saved words");
}

TEST_F(NoteSavingTest, ASaveWhoseFolderWentSendsTheFallbackAndNamesIt) {
    model->setText("x");
    // Work comes back without Clients while the choice still names that folder. The save resolves
    // it, finds nothing and goes to the personal drafts, not to Work's own; the toast then names
    // the real target.
    loadSpaces({space("ws", "Work", true, {})});
    model->save();
    loop.runUntilIdle();
    EXPECT_EQ(host->saves.back().destination,
              (NoteDestination{"personal", "Personal", std::nullopt, std::nullopt}));
    answerSave("doc_2");
    EXPECT_EQ(toastMessage(), "Saved to Personal \u203A Drafts");
}

TEST_F(NoteSavingTest, AddAsTaskSendsTheTextToTheSpaceAndKeepsTheImages) {
    model->setImages({picture("i1")});
    model->setText("Buy stamps");
    model->addAsTask();
    EXPECT_TRUE(model->busy().current());
    loop.runUntilIdle();
    ASSERT_EQ(host->tasks.size(), 1u);
    // A task takes the text and a space. The space is that of the chosen folder, and the folder
    // itself isn't sent.
    EXPECT_EQ(host->tasks[0], (std::pair<std::string, std::string>{"Buy stamps", "ws"}));
    host->taskReplies.front()();
    loop.runUntilIdle();
    EXPECT_EQ(model->text().current(), "");
    // The image wasn't part of the task, so success clears the text alone.
    EXPECT_EQ(model->images().current().size(), 1u);
    EXPECT_EQ(toastMessage(), "Task added");
    press("Open Tasks");
    EXPECT_EQ(host->opened, std::vector<std::string>{"/tasks"});
}

TEST_F(NoteSavingTest, TextTypedWhileATaskIsAddedStaysAndAFailureKeepsIt) {
    model->setText("Buy stamps");
    model->addAsTask();
    loop.runUntilIdle();
    model->setText("Buy stamps and envelopes");
    host->taskReplies.front()();
    // Removed so that front() further down is the reply to the second task.
    host->taskReplies.pop_front();
    loop.runUntilIdle();
    EXPECT_EQ(model->text().current(), "Buy stamps and envelopes");

    model->addAsTask();
    loop.runUntilIdle();
    host->taskReplies.front().fail(hostFailure("Quorin couldn't add the task."));
    loop.runUntilIdle();
    EXPECT_EQ(model->text().current(), "Buy stamps and envelopes");
    EXPECT_EQ(toastMessage(), "Quorin couldn't add the task.");
}

TEST_F(NoteSavingTest, AnswersArrivingAfterTheModelWentAreDropped) {
    model->setText("x");
    model->save();
    loop.runUntilIdle();
    // The save is still unanswered when the model goes, so the late reply must not touch it.
    model.reset();
    host->saveReplies.front()("doc_late");
    loop.runUntilIdle();
    // A toast would have started a timer to close itself; none is waiting, so the late answer
    // showed nothing.
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

} // namespace
} // namespace quorin::testing
