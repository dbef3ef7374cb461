// Changing notes through the note actions: the optimistic marks before the command goes out,
// what the engine's answer tells the person, Undo, and the marks settling afterwards.
#include "tests/screens/NoteActionsFixture.hpp"

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;
using Ids = std::vector<std::string>;

namespace {

// Opens with a space because the count phrase goes in front, as in "1 note" + skippedTail. The
// apostrophe is the curly one, so a straight one in the expected text would not match.
const std::string skippedTail = " couldn\u2019t be changed. You may not have permission.";

TEST_F(NoteActionsTest, AnEmptyListOfNotesDoesNothingAtAll) {
    // Held as functions, so each task is only made when the loop below reaches it. The move is
    // given an origin for "a" on purpose: origins without any ids must not count as work.
    const std::vector<std::function<Task<void>()>> calls{
        [&] { return actions->star({}, true); },
        [&] { return actions->archive({}, true, true); },
        [&] { return actions->trash({}); },
        [&] { return actions->restore({}); },
        [&] { return actions->deleteForever({}); },
        [&] {
            return actions->move({}, FolderTarget::drafts(), {{"a", "f"}}, true);
        },
        [&] {
            return actions->copy({}, spaceNamed("s", "Personal"), {"f", "Recipes"});
        },
        [&] { return actions->removeFromRecent({}); },
    };
    for (const auto& call : calls)
        perform(call());
    // Ten seconds is well past the settle time, so a command or toast that comes late would be
    // caught as well.
    advance(10s);
    EXPECT_TRUE(commands().empty());
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(overrides().empty());
    EXPECT_TRUE(hiddenIds().empty());
}

TEST_F(NoteActionsTest, TheMarksAndThePulseComeBeforeTheCommandIsAnswered) {
    // Held commands get no answer, so everything checked below happened before any reply. perform
    // still returns, because it only settles the loop and does not need the task to finish.
    engine.holding = {"note.star", "note.trash", "note.archive"};
    perform(actions->star({"a", "b"}, true));
    perform(actions->trash({"c"}));
    perform(actions->archive({"d"}, true, false));
    EXPECT_EQ(overrides(), (std::map<std::string, bool>{{"a", true}, {"b", true}}));
    // The row for "a" says it is not starred and the override wins. "z" has no override, so the
    // row's own flag decides.
    EXPECT_TRUE(actions->isStarred(noteRow("a", false)));
    EXPECT_FALSE(actions->isStarred(noteRow("z", false)));
    // Archiving from a list that keeps the notes hides nothing.
    EXPECT_EQ(hiddenIds(), std::set<std::string>{"c"});
    // Three actions but two pulses: archiving gives none here. No toast shows up either, since
    // those wait for the engine's answer.
    EXPECT_EQ(told, (Ids{"(selection)", "(warning)"}));
    ASSERT_EQ(engine.held.size(), 3u);
    EXPECT_EQ(engine.held[0].request["args"]->operator[]("starred")->boolean(), true);
}

TEST_F(NoteActionsTest, SkippedNotesAreToldFirstAndLoseTheirMarkAtOnce) {
    // Three notes are asked for, two are done and one is skipped. "c" is missing from the done
    // list, so its mark goes with the reply, while "a" and "b" keep theirs until the settle time
    // is over.
    answer("note.star", bulk({"a", "b"}, 1));
    perform(actions->star({"a", "b", "c"}, true));
    EXPECT_EQ(told, (Ids{"(selection)", "1 note" + skippedTail, "Bookmarked 2 notes"}));
    EXPECT_EQ(toasts[0].tone, ScreenToast::Tone::error);
    EXPECT_EQ(toasts[1].tone, ScreenToast::Tone::info);
    EXPECT_EQ(toasts[1].actionTitle, "Undo");
    EXPECT_EQ(overrides(), (std::map<std::string, bool>{{"a", true}, {"b", true}}));
    // Pins the default settle time at three seconds from both sides: both marks stand at 2999 ms
    // and are gone one millisecond later.
    advance(2999ms);
    EXPECT_EQ(overrides().size(), 2u);
    advance(1ms);
    EXPECT_TRUE(overrides().empty());
}

TEST_F(NoteActionsTest, AQueuedResultOffersNoUndoAndKeepsEveryMarkUntilItSettles) {
    // The reply names only "a", yet "b" stays hidden too. In a queued result a missing id does not
    // mean the note was left alone, so no mark is dropped before the settle time.
    answer("note.trash", bulk({"a"}, 0, true));
    perform(actions->trash({"a", "b"}));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].message, "Moved to Trash");
    EXPECT_FALSE(toasts[0].action);
    EXPECT_EQ(hiddenIds(), (std::set<std::string>{"a", "b"}));
    advance(3s);
    EXPECT_TRUE(hiddenIds().empty());
}

TEST_F(NoteActionsTest, NothingDoneAndNothingSkippedTellsNothingButStillSettles) {
    // The reply is not queued and lists nothing as done. No time passes before the checks, so "a"
    // must not be hidden at that point even though the settle time is one second.
    answer("note.restore", bulk({}));
    actions->settleAfter = 1s;
    perform(actions->restore({"a"}));
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(hiddenIds().empty());
    // The same empty list, but queued, so the mark stays for the full second. Taking a bookmark
    // off is an override as well, which is why the map has one entry.
    answer("note.star", bulk({}, 0, true));
    perform(actions->star({"a"}, false));
    EXPECT_EQ(overrides().size(), 1u);
    advance(1s);
    EXPECT_TRUE(overrides().empty());
}

TEST_F(NoteActionsTest, EachOperationWordsItsSuccessForOneAndForMany) {
    // Each call takes the model as an argument, so the rows capture nothing from the fixture. One
    // note is worded without a number, except for deleting for good, which counts even a single
    // note.
    const struct {
        std::function<Task<void>(NoteActions&, Ids)> call;
        std::string command;
        std::string one;
        std::string many;
    } rows[] = {
        {[](NoteActions& a, Ids ids) { return a.star(ids, true); }, "note.star", "Bookmarked",
         "Bookmarked 1,200 notes"},
        {[](NoteActions& a, Ids ids) { return a.star(ids, false); }, "note.star", "Bookmark removed",
         "Removed 1,200 notes from Bookmarks"},
        {[](NoteActions& a, Ids ids) { return a.archive(ids, true, true); }, "note.archive", "Archived",
         "Archived 1,200 notes"},
        {[](NoteActions& a, Ids ids) { return a.archive(ids, false, true); }, "note.archive",
         "Moved out of Archive", "Moved 1,200 notes out of Archive"},
        {[](NoteActions& a, Ids ids) { return a.trash(ids); }, "note.trash", "Moved to Trash",
         "Moved 1,200 notes to Trash"},
        {[](NoteActions& a, Ids ids) { return a.restore(ids); }, "note.restore", "Restored",
         "Restored 1,200 notes"},
        {[](NoteActions& a, Ids ids) { return a.deleteForever(ids); }, "note.deleteForever",
         "1 note will be permanently deleted.", "1,200 notes will be permanently deleted."},
    };
    // The number in a toast comes from the done list, so the reply really has to name 1200 ids.
    // Four digits bring out the thousands separator, which follows the en_US locale set by the
    // fixture.
    Ids many;
    for (int i = 0; i < 1200; ++i)
        many.push_back("n" + std::to_string(i));
    for (const auto& row : rows) {
        // Starts each row with an empty list, so that exactly two toasts, one and many, can be
        // expected at fixed positions.
        toasts.clear();
        answer(row.command, bulk({"n0"}));
        perform(row.call(*actions, {"n0"}));
        answer(row.command, bulk(many));
        perform(row.call(*actions, many));
        ASSERT_EQ(toasts.size(), 2u) << row.command;
        EXPECT_EQ(toasts[0].message, row.one);
        EXPECT_EQ(toasts[1].message, row.many);
        // Deleting for good has no inverse.
        EXPECT_EQ(bool(toasts[1].action), row.command != "note.deleteForever") << row.command;
    }
}

TEST_F(NoteActionsTest, UndoSendsTheInverseForTheNotesThatWereDoneOnly) {
    // Every action asks for "a" and "b" but the engine only reports "a" as done, so "b" must not
    // appear in the arguments of the inverse.
    const struct {
        std::function<Task<void>(NoteActions&)> call;
        std::string command;
        std::string inverse;
        JSONValue inverseArgs;
    } rows[] = {
        {[](NoteActions& a) {
             return a.trash({"a", "b"});
         },
         "note.trash", "note.restore", JSONValue::Object{{"ids", JSONValue::Array{"a"}}}},
        {[](NoteActions& a) {
             return a.restore({"a", "b"});
         },
         "note.restore", "note.trash", JSONValue::Object{{"ids", JSONValue::Array{"a"}}}},
        {[](NoteActions& a) {
             return a.star({"a", "b"}, true);
         },
         "note.star", "note.star", JSONValue::Object{{"ids", JSONValue::Array{"a"}}, {"starred", false}}},
        {[](NoteActions& a) {
             return a.archive({"a", "b"}, false, true);
         },
         "note.archive", "note.archive",
         JSONValue::Object{{"ids", JSONValue::Array{"a"}}, {"archived", true}}},
    };
    for (const auto& row : rows) {
        answer(row.command, bulk({"a"}, 1));
        // For star and archive the inverse has the same command name, so this answer replaces the
        // one above and nothing is skipped there. The done list is still just "a", which is all
        // that Undo depends on.
        answer(row.inverse, bulk({"a"}));
        perform(row.call(*actions));
        // Commands pile up over the rows, so the count taken here shows that Undo sends exactly
        // one more.
        const auto before = commands().size();
        // Drops the pulses of the action itself, so the check at the end is about Undo alone.
        haptics.clear();
        undoLast();
        const auto sent = commands();
        ASSERT_EQ(sent.size(), before + 1) << row.command;
        EXPECT_EQ(sent.back().first, row.inverse);
        EXPECT_EQ(sent.back().second, row.inverseArgs) << row.command;
        EXPECT_TRUE(haptics.empty());
    }
}

TEST_F(NoteActionsTest, AFailedUndoIsToldWithoutAPulse) {
    answer("note.trash", bulk({"a"}));
    perform(actions->trash({"a"}));
    // Set only after the trash has succeeded, so that Undo is the one thing that fails. The exact
    // match on told then shows there is no "(error)" in front of the message, unlike for a command
    // that fails directly.
    refuse("note.restore", "The note is gone.");
    told.clear();
    undoLast();
    EXPECT_EQ(told, Ids{"The note is gone."});
    EXPECT_EQ(toasts.back().tone, ScreenToast::Tone::error);
}

TEST_F(NoteActionsTest, AFailedCommandTakesBackEveryMarkItMade) {
    refuse("note.star", "You can't bookmark this.");
    perform(actions->star({"a", "b"}, true));
    EXPECT_TRUE(overrides().empty());
    EXPECT_EQ(told, (Ids{"(selection)", "(error)", "You can't bookmark this."}));
    engine.holding = {"note.trash"};
    // The trash command is never answered, so it can only end by timing out. Two seconds is
    // shorter than the three second settle time, which proves that the failure and not settling
    // brings the note back.
    client->timeout = 2s;
    perform(actions->trash({"c"}));
    EXPECT_EQ(hiddenIds(), std::set<std::string>{"c"});
    advance(2s);
    EXPECT_TRUE(hiddenIds().empty());
    EXPECT_EQ(toasts.back().message, "That took too long. Try again.");
    EXPECT_EQ(haptics.back(), ScreenHaptic::error);
}

TEST_F(NoteActionsTest, WithNoSettleTimeTheMarksGoAsSoonAsTheReplyIsIn) {
    // The clock is not advanced in this test: settling the loop inside perform has to be enough to
    // clear the mark.
    actions->settleAfter = 0s;
    answer("note.archive", bulk({"a"}));
    perform(actions->archive({"a"}, true, true));
    EXPECT_TRUE(hiddenIds().empty());
}

TEST_F(NoteActionsTest, AnEqualWriteOfTheMarksTellsNoWatcher) {
    // Counts the calls to the watcher. Unhiding an id that is not hidden leaves the set equal and
    // gives no call, and hiding or unhiding two ids together gives one call, not two.
    int changes = 0;
    const auto token = actions->hidden().changes()->watch([&] { ++changes; });
    actions->unhide({"never-hidden"});
    EXPECT_EQ(changes, 0);
    engine.holding = {"note.trash"};
    perform(actions->trash({"a", "b"}));
    EXPECT_EQ(changes, 1);
    actions->unhide({"a", "b"});
    EXPECT_EQ(changes, 2);
    // The watcher refers to a local variable, and the held trash command can still end while the
    // fixture is torn down, so the watch must be gone before the test returns.
    actions->hidden().changes()->unwatch(token);
}

} // namespace
