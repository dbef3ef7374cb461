// The demo's commands through a real client: each family changes the data and the pushed
// updates reach the watched stores; the refusals change nothing and push nothing.
#include "tests/demo-engine/DemoFixture.hpp"

#include "demo-engine/DemoMutations.hpp"

using namespace quorin;
using namespace quorin::testing;
using contract::JSONValue;
using Object = JSONValue::Object;

namespace {

// Builds a notes list request with only the view and, where needed, the folder filled in; the
// other arguments stay unset.
auto listOf(contract::NotesListView view, std::optional<std::string> folderId = std::nullopt) {
    return contract::listViews::notesList(std::nullopt, view, std::move(folderId), std::nullopt, std::nullopt,
                                          std::nullopt);
}

// Keeps the store's row order, so the comparisons check sorting as well as membership.
std::vector<std::string> rowIds(const ListStore<contract::NoteRow>& store) {
    std::vector<std::string> ids;
    for (const auto* row : store.rows())
        ids.push_back(row->id);
    return ids;
}

// Opens the stores that the commands are expected to update, then settles so that their first
// values are in place before a test body reads them. Tests compare these stores with the engine's
// own data to tell a pushed change from one that was only stored.
class DemoCommands : public DemoTest {
  protected:
    DemoCommands() {
        tree = client->watch(contract::views::foldersTree(std::nullopt));
        home = client->watch(contract::views::home(std::nullopt));
        starred =
            client->watchList(listOf(contract::NotesListView::starred), std::nullopt, ListWindowing{100});
        trips = client->watchList(listOf(contract::NotesListView::folder, "fld_trips"), std::nullopt,
                                  ListWindowing{100});
        settle();
    }

    // Gives -1 both for a folder that is not in the tree and for one without a count, so an
    // expected 0 proves that the folder is still there and empty.
    std::int64_t noteCount(const std::string& folder) {
        for (const auto& node : tree->value().current()->folders)
            if (node.id == folder) return node.noteCount.value_or(-1);
        return -1;
    }
    // The tree arrives as a flat list with each parent ahead of its children, so the pairs of id
    // and depth are enough to describe the nesting.
    std::vector<std::pair<std::string, std::int64_t>> treeShape() {
        std::vector<std::pair<std::string, std::int64_t>> shape;
        for (const auto& node : tree->value().current()->folders)
            shape.emplace_back(node.id, node.depth);
        return shape;
    }
    // A raw command, for arguments the typed records cannot carry.
    contract::EngineError rawFailure(const std::string& name, JSONValue args) {
        return failure(send(OutgoingKind::command, name, std::move(args)));
    }
    // Encoded text makes a before and after comparison cover everything the encoding carries,
    // without listing fields.
    std::string folderSnapshot() { return contract::encode(JSONValue::from(engine->data().folders)); }
    std::string notesSnapshot() { return contract::encode(JSONValue::from(engine->data().notes)); }

    std::shared_ptr<ValueStore<contract::FoldersTreeValue>> tree;
    std::shared_ptr<ValueStore<contract::HomeValue>> home;
    std::shared_ptr<ListStore<contract::NoteRow>> starred;
    std::shared_ptr<ListStore<contract::NoteRow>> trips;
};

} // namespace

TEST_F(DemoCommands, StarringReachesTheListAndTheHomeStores) {
    // An unknown id does not fail the command: doc_ideas is reported as done and "nobody" only
    // adds 1 to the skipped count.
    auto result = run(client->command(contract::commands::noteStar({"doc_ideas", "nobody"}, true)));
    EXPECT_EQ(result.done, std::vector<std::string>{"doc_ideas"});
    EXPECT_EQ(result.skipped, 1);
    EXPECT_FALSE(result.queued);
    EXPECT_EQ(rowIds(*starred), (std::vector<std::string>{"doc_kyoto", "doc_launch", "doc_ideas"}));
    EXPECT_EQ(home->value().current()->starred.rows.size(), 3u);
    auto before = engine->data().notes[0].h;
    // doc_kyoto is already in the starred list, and starring it again must still alter the stored
    // note.
    run(client->command(contract::commands::noteStar({"doc_kyoto"}, true)));
    EXPECT_NE(engine->data().notes[0].h, before);
}

TEST_F(DemoCommands, ArchiveTrashAndRestoreKeepFolderCountsCurrent) {
    // The folder starts with doc_kyoto and doc_lisbon. Archiving one takes its count from 2 to 1,
    // trashing the other makes it 0, and restoring that one gives 1 again, because doc_lisbon is
    // still archived.
    run(client->command(contract::commands::noteArchive({"doc_lisbon"}, true)));
    EXPECT_EQ(noteCount("fld_trips"), 1);
    EXPECT_EQ(rowIds(*trips), std::vector<std::string>{"doc_kyoto"});
    run(client->command(contract::commands::noteTrash({"doc_kyoto"})));
    EXPECT_EQ(noteCount("fld_trips"), 0);
    EXPECT_TRUE(rowIds(*trips).empty());
    run(client->command(contract::commands::noteRestore({"doc_kyoto"})));
    EXPECT_EQ(noteCount("fld_trips"), 1);
    EXPECT_EQ(rowIds(*trips), std::vector<std::string>{"doc_kyoto"});
}

TEST_F(DemoCommands, CreatedNotesAndFoldersGetIdsFromOneCounter) {
    // The text's first line becomes the title and the next one the excerpt. The counter stands at
    // 100 in fresh demo data and is raised before use, so the note gets 101, the folder 102 and
    // the task 103.
    auto note = run(
        client->command(contract::commands::noteCreate(std::nullopt, "fld_trips", std::nullopt, std::nullopt,
                                                       std::nullopt, std::nullopt, "Porto\nTiles and port")));
    EXPECT_EQ(note.id, "doc_new101");
    const auto& created = engine->data().notes.back();
    EXPECT_EQ(created.title, "Porto");
    EXPECT_EQ(created.excerpt, "Tiles and port");
    // An exact value can be expected only because the note's time does not come from the wall
    // clock.
    EXPECT_DOUBLE_EQ(created.updatedAt, 1792821600000.0);
    // The new note goes to the top of the folder's list, and the count rises from 2 to 3.
    EXPECT_EQ(rowIds(*trips).front(), "doc_new101");
    EXPECT_EQ(noteCount("fld_trips"), 3);

    auto folder = run(
        client->command(contract::commands::folderCreate(std::nullopt, "Later", std::nullopt, std::nullopt)));
    EXPECT_EQ(folder.id, "fld_new102");
    EXPECT_EQ(tree->value().current()->folders.back().id, "fld_new102");
    // The rank uses the same number as the id, so 102 gives "z102", and the folder is last in the
    // tree.
    EXPECT_EQ(tree->value().current()->folders.back().rank, "z102");

    auto task = run(client->command(contract::commands::taskCreate(
        "Buy stamps", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt)));
    EXPECT_EQ(task.id, "task_103");
    // A task created without a destination lands in the inbox, which already held one task: the
    // total becomes 2 and the new one ends the first group.
    EXPECT_EQ(task.where, "Inbox");
    auto inbox = run(client->query(contract::views::tasksList(std::nullopt, contract::TaskViewName::inbox)));
    EXPECT_EQ(inbox.total, 2);
    EXPECT_EQ(inbox.groups[0].tasks.back().title, "Buy stamps");
}

TEST_F(DemoCommands, MovingNotesIntoAndOutOfFolders) {
    // doc_ideas comes from outside the folder, so the count goes from 2 to 3. Moving it and
    // doc_kyoto out leaves only doc_lisbon.
    run(client->command(contract::commands::noteMove({"doc_ideas"}, "fld_trips")));
    EXPECT_EQ(noteCount("fld_trips"), 3);
    EXPECT_EQ(rowIds(*trips).size(), 3u);
    // An empty folder here means "out of any folder". That differs from a raw note.move with no
    // folderId at all, which is refused as invalid_args in the refusals test.
    run(client->command(contract::commands::noteMove({"doc_ideas", "doc_kyoto"}, std::nullopt)));
    EXPECT_EQ(noteCount("fld_trips"), 1);
    EXPECT_EQ(rowIds(*trips), std::vector<std::string>{"doc_lisbon"});
}

TEST_F(DemoCommands, FolderMovesKeepTheTreeInOrder) {
    // fld_recipes becomes the only child of fld_trips, so it follows its parent at depth 1 and
    // takes the rank "m".
    run(client->command(
        contract::commands::folderMove("fld_recipes", "fld_trips", std::nullopt, std::nullopt)));
    EXPECT_EQ(treeShape(), (std::vector<std::pair<std::string, std::int64_t>>{{"fld_work", 0},
                                                                              {"fld_projects", 1},
                                                                              {"fld_launch", 2},
                                                                              {"fld_trips", 0},
                                                                              {"fld_recipes", 1},
                                                                              {"fld_reading", 0}}));
    EXPECT_EQ(tree->value().current()->folders[4].rank, "m");
    // With fld_work as the sibling to follow, fld_reading must come after that folder's whole
    // subtree. Work, projects and launch fill indexes 0 to 2, so it lands at 3, still at depth 0.
    run(client->command(
        contract::commands::folderMove("fld_reading", std::nullopt, "fld_work", std::nullopt)));
    EXPECT_EQ(treeShape()[3], (std::pair<std::string, std::int64_t>{"fld_reading", 0}));
    EXPECT_EQ(tree->value().current()->folders[3].rank, "am");
}

TEST_F(DemoCommands, RefusedCommandsChangeNothingAndPushNothing) {
    // Taken before any refused command: the two snapshots catch changes to the data, and the tree
    // store's revision catches a push even if its content were the same.
    const auto folders = folderSnapshot();
    const auto notes = notesSnapshot();
    const auto rev = tree->lastRev();
    struct Case {
        std::string name;
        JSONValue args;
        std::string code;
    };
    // The cases include a folder moved into itself and one moved into its own descendant, since
    // fld_launch sits two levels below fld_work; either would make a loop in the tree. Others name
    // a folder that does not exist, leave out a required argument, or use a command or settings
    // key the demo does not answer.
    const std::vector<Case> cases{
        {"folder.create", JSONValue(Object{{"name", JSONValue("Lost")}, {"parentId", JSONValue("fld_gone")}}),
         "not_found"},
        {"folder.move", JSONValue(Object{{"id", JSONValue("fld_work")}, {"parentId", JSONValue("fld_work")}}),
         "invalid_args"},
        {"folder.move",
         JSONValue(Object{{"id", JSONValue("fld_work")}, {"parentId", JSONValue("fld_launch")}}),
         "invalid_args"},
        {"folder.move", JSONValue(Object{{"id", JSONValue("fld_work")}, {"parentId", JSONValue("fld_gone")}}),
         "not_found"},
        {"folder.move", JSONValue(Object{{"id", JSONValue("fld_gone")}}), "not_found"},
        {"note.move", JSONValue(Object{{"ids", JSONValue(JSONValue::Array{JSONValue("doc_kyoto")})}}),
         "invalid_args"},
        {"note.move",
         JSONValue(Object{{"ids", JSONValue(JSONValue::Array{JSONValue("doc_kyoto")})},
                          {"folderId", JSONValue("fld_gone")}}),
         "not_found"},
        {"note.duplicate", JSONValue(Object{{"id", JSONValue("doc_kyoto")}}), "unknown_command"},
        {"settings.run", JSONValue(Object{{"key", JSONValue("library.lock")}}), "unknown_command"},
    };
    for (const auto& [name, args, code] : cases) {
        auto error = rawFailure(name, args);
        EXPECT_EQ(error.code, code) << name << " " << contract::encode(args);
        // Each not_found case is about a missing folder, whether it is the one to move or the
        // destination, so they share one message.
        if (code == "not_found") {
            EXPECT_EQ(error.message, "That folder is gone.");
        }
    }
    EXPECT_EQ(folderSnapshot(), folders);
    EXPECT_EQ(notesSnapshot(), notes);
    EXPECT_EQ(tree->lastRev(), rev);
    // The refused folder.create must not use up a number, or later ids would shift.
    EXPECT_EQ(engine->data().nextId, 100);
}

TEST_F(DemoCommands, SpaceSwitchPushesThePlaceChange) {
    // Subscribed before the switch, so the event it pushes can't be missed.
    auto events = client->events();
    auto result = run(client->command(contract::commands::spaceSwitch("ws_team")));
    EXPECT_EQ(result.space, "ws_team");
    auto event = run(events->next());
    const auto& changed = std::get<contract::PlaceChangedEvent>(event.payload());
    EXPECT_EQ(changed.place, "acct:demo");
    EXPECT_EQ(changed.space, "ws_team");
    // Nothing else is waiting, so the switch pushed a single event.
    EXPECT_EQ(events->buffered(), 0u);
    EXPECT_EQ(home->value().current()->spaceName, "Team Space");
}

TEST_F(DemoCommands, TasksNotificationsAndPreferences) {
    // Checking the task and setting its due date go in one update. The date is a patch, so it has
    // to be marked as set explicitly; the engine's row must then show both changes.
    contract::TaskUpdateArgs update{};
    update.id = "t1";
    update.checked = true;
    update.dueDate = contract::Patch<std::string>::set("2026-11-01");
    run(client->command(contract::Commands::TaskUpdate(update)));
    EXPECT_EQ(engine->data().taskRows[0].status, "done");
    EXPECT_EQ(engine->data().taskRows[0].dueDate, "2026-11-01");

    auto notifications = client->watch(contract::views::notificationsList());
    // This store is opened after the fixture has settled, so it needs its own wait before its
    // value can be read. Marking n1 as read then lowers the unread count from 3 to 2.
    settle();
    EXPECT_EQ(notifications->value().current()->unread, 3);
    run(client->command(contract::commands::notificationMarkRead({"n1"}, true)));
    EXPECT_EQ(notifications->value().current()->unread, 2);

    auto card = run(client->command(contract::commands::catchUpRun(std::nullopt)));
    EXPECT_TRUE(card.available);
    EXPECT_EQ(card.state, contract::CatchUpCard::State::idle);

    // The pinned note and the layout are stored by separate commands and read back through one
    // query, so the second must not wipe out the first.
    run(client->command(contract::commands::homeSetPinnedNote("doc_launch")));
    auto layout = contract::HomeLayout{{"recents", "starred"}, {"tags"}};
    run(client->command(contract::commands::homeSetLayout(layout)));
    auto prefs = run(client->query(contract::views::homePrefs()));
    EXPECT_EQ(prefs.pinnedNote, "doc_launch");
    ASSERT_TRUE(prefs.layout);
    EXPECT_EQ(prefs.layout->hidden, std::vector<std::string>{"tags"});

    // The command wraps the value in a "layout" argument, but the query gives back only the inner
    // object, here with "open" set to true.
    std::map<std::string, JSONValue> args{
        {"fn", JSONValue("sidebarLayout.set")},
        {"args", JSONValue(Object{{"layout", JSONValue(Object{{"open", JSONValue(true)}})}})}};
    run(client->command(contract::commands::settingsRun(contract::SettingsRunKey::convexMutation, args)));
    std::map<std::string, JSONValue> query{{"fn", JSONValue("sidebarLayout.get")}};
    auto stored =
        run(client->query(contract::views::settingsQuery(contract::SettingsQueryKey::convex, query)));
    EXPECT_EQ(stored.data, JSONValue(Object{{"open", JSONValue(true)}}));
}
