// Editor commands through a real client: well-formed replies of their contract types, and the
// events they play back arriving in order after the reply.
#include "tests/demo-engine/DemoFixture.hpp"

using namespace quorin;
using namespace quorin::testing;
using contract::JSONValue;
using Object = JSONValue::Object;

namespace {

// Sets just the id; the four optional arguments stay empty.
auto noteShow(std::string id) {
    return contract::editorCommands::noteShow(std::move(id), std::nullopt, std::nullopt, std::nullopt,
                                              std::nullopt);
}

} // namespace

TEST_F(DemoTest, NoteShowRepliesThenPlaysNoteReadyAndNoteMeta) {
    std::vector<std::string> journal;
    journalEvents(journal);
    // journalEvents has taken a stream of its own, so the names it reads there don't use up the
    // payloads read from this one below.
    auto events = client->events();
    journalReply(client->editor(noteShow("doc_kyoto")), journal, "reply");
    // journalReply only spawns the request; settle drives the loop until the reply and the events
    // have come through.
    settle();
    // The reply and the events are written by separate coroutines into one journal, so this
    // compares their true order, and an extra event would fail it too.
    EXPECT_EQ(journal, (std::vector<std::string>{"reply", "note.ready", "note.meta"}));
    // std::get throws if the event carries another payload type, so this line checks the type as
    // well as the order.
    auto ready = std::get<contract::NoteReadyEvent>(run(events->next()).payload());
    EXPECT_EQ(ready.title, "Kyoto in November");
    auto meta = std::get<contract::NoteMeta>(run(events->next()).payload());
    EXPECT_TRUE(meta.found);
    EXPECT_EQ(engine->data().shownNote, "doc_kyoto");
}

TEST_F(DemoTest, NoteShowWithoutAnIdMetasANoteNotFound) {
    auto events = client->events();
    // Sent by its raw name because noteShow can't leave the id out. The missing id is answered as
    // an empty one, and the events still play.
    auto shown = run(send(OutgoingKind::editor, "note.show", JSONValue(Object{})));
    EXPECT_EQ(shown, JSONValue(Object{{"id", JSONValue("")}, {"ready", JSONValue(true)}}));
    auto ready = std::get<contract::NoteReadyEvent>(run(events->next()).payload());
    EXPECT_EQ(ready.id, "");
    auto meta = std::get<contract::NoteMeta>(run(events->next()).payload());
    EXPECT_FALSE(meta.found);
    EXPECT_EQ(meta.kind, "document");
}

TEST_F(DemoTest, PanelsOpenAndCloseInOrderAfterTheirReplies) {
    std::vector<std::string> journal;
    journalEvents(journal);
    auto events = client->events();
    journalReply(client->editor(contract::editorCommands::panelOpen(contract::EditorPanel::comments)),
                 journal, "open");
    settle();
    journalReply(client->editor(contract::editorCommands::panelClose()), journal, "close");
    settle();
    // A panel name outside the enum can only be sent raw. The engine opens the ai panel for it, as
    // the last entry of panels shows. This reply isn't journalled, so the journal ends with two
    // editor.panel entries in a row.
    run(send(OutgoingKind::editor, "panel.open", JSONValue(Object{{"panel", JSONValue("nowhere")}})));
    EXPECT_EQ(journal,
              (std::vector<std::string>{"open", "editor.panel", "close", "editor.panel", "editor.panel"}));
    using contract::EditorPanel;
    // An empty optional stands for the closed panel.
    std::vector<std::optional<EditorPanel>> panels;
    for (int i = 0; i < 3; ++i)
        panels.push_back(std::get<contract::EditorPanelEvent>(run(events->next()).payload()).panel);
    EXPECT_EQ(panels, (std::vector<std::optional<EditorPanel>>{EditorPanel::comments, std::nullopt,
                                                               EditorPanel::ai}));
}

TEST_F(DemoTest, StateFindAndWebShowAnswerTheirContractTypes) {
    run(client->editor(noteShow("doc_launch")));
    auto state = run(client->editor(contract::editorCommands::state()));
    EXPECT_EQ(state.noteId, "doc_launch");
    EXPECT_TRUE(state.canEdit);
    EXPECT_EQ(state.block, "paragraph");
    auto found = run(client->editor(contract::editorCommands::find("pricing", std::nullopt)));
    EXPECT_EQ(found.query, "pricing");
    EXPECT_EQ(found.count, 0);
    auto page = contract::JSONValue(Object{});
    auto web = run(send(OutgoingKind::editor, "web.show", JSONValue(Object{{"page", page}})));
    EXPECT_NO_THROW(web.decode<contract::NoteShownResult>());
    run(client->editor(contract::editorCommands::noteClose()));
    auto closed = run(client->editor(contract::editorCommands::state()));
    EXPECT_FALSE(closed.noteId);
    // The log counts repeats and reads too: note.show, state, find, web.show, note.close and state
    // again make 6.
    EXPECT_EQ(engine->editorLog().size(), 6u);
}

TEST_F(DemoTest, CommandRepliesComeBeforeTheRefreshTheyCause) {
    auto sync = client->watch(contract::views::syncStatus());
    // Lets the first value arrive, so the store stands at revision 1 before the refresh is asked
    // for.
    settle();
    std::vector<std::int64_t> revAtReply;
    // The captures live in this closure and not in the coroutine's frame, so noteRev has to
    // outlive the task; the settle below finishes it in time.
    auto noteRev = [&](Task<contract::OkResult> task) -> Task<void> {
        co_await std::move(task);
        revAtReply.push_back(sync->lastRev());
    };
    spawn(loop, noteRev(client->command(contract::commands::engineRefresh())));
    settle();
    // The caller resumed while the store still held revision 1. Had the refresh been pushed ahead
    // of the reply, this would read 2.
    EXPECT_EQ(revAtReply, std::vector<std::int64_t>{1});
    EXPECT_EQ(sync->lastRev(), 2);
}
