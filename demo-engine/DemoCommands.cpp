// The commands the demo carries out against its data. Each answers its contract result;
// the message loop refreshes every subscription after one succeeds. One table maps each
// command name to its handler; any other name is an unknown command.
#include "demo-engine/DemoEngine.hpp"

#include "demo-engine/DemoArgs.hpp"
#include "demo-engine/DemoDispatch.hpp"
#include "demo-engine/DemoEncryption.hpp"
#include "demo-engine/DemoMutations.hpp"
#include "demo-engine/DemoTexts.hpp"
#include "demo-engine/DemoValues.hpp"

#include "engine/EngineFailure.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <set>

namespace quorin {

using namespace contract;
using namespace demo;

namespace {

// One command as its handler sees it, with what the engine lends for stamping and pushing.
struct CommandCall {
    // Borrowed, as are the name, args, newId and clock, so a call must not outlive the
    // DemoEngine::command that builds it.
    DemoData& data;
    std::string_view name;
    const JSONValue& args;
    // The "ids" member; empty when it is absent or not a list of strings.
    std::vector<std::string> ids;
    // Handed on to the mutation helpers; new notes, folders and tasks take their ids from
    // data.nextId instead.
    const NewId& newId;
    const Clock& clock;
    // Pushes the event at once, without the delay of DemoEngine::afterReply.
    std::function<void(const std::string& event, const JSONValue& data)> emit;
};

using CommandHandler = JSONValue (*)(const CommandCall& call);

// Leaves the handler by exception, so DemoEngine::answer never reaches the refresh it schedules
// for a command that succeeds.
[[noreturn]] void fail(std::string code, std::string_view message) {
    throw EngineFailure::engine(EngineError{std::move(code), std::string(message), std::nullopt});
}

[[noreturn]] void unknownCommand(std::string_view name) {
    fail("unknown_command", std::string(texts::noCommandNamed) + std::string(name) + ".");
}

JSONValue ok() {
    return JSONValue(JSONValue::Object{{"ok", JSONValue(true)}});
}

JSONValue idOnly(const std::string& id) {
    return JSONValue(JSONValue::Object{{"id", JSONValue(id)}});
}

FolderChip chipOf(const FolderNode& folder) {
    return FolderChip{folder.id, folder.name, folder.color};
}

// Keeps the fraction of a millisecond; createNote cuts it off only where it builds a string from
// the time.
double millisNow(const Clock& clock) {
    return std::chrono::duration<double, std::milli>(clock.wallNow().time_since_epoch()).count();
}

// Only storing the sidebar layout is answered; every other settings run is an unknown command.
JSONValue runSettings(const CommandCall& call) {
    const auto* inner = call.args["args"];
    // The request is nested: "key" and "args" sit in the command's args, "fn" and a further "args"
    // inside that, and the layout inside the last one.
    if (stringMember(call.args, "key") != "convex.mutation" || !inner ||
        stringMember(*inner, "fn") != "sidebarLayout.set")
        unknownCommand(call.name);
    const auto* innerArgs = (*inner)["args"];
    const auto* layout = innerArgs ? (*innerArgs)["layout"] : nullptr;
    // A request without a layout still succeeds and replaces the stored one with a default
    // JSONValue.
    call.data.sidebarLayout = layout ? *layout : JSONValue();
    return JSONValue(JSONValue::Object{{"data", JSONValue()}});
}

JSONValue createNote(const CommandCall& call) {
    auto& data = call.data;
    // The counter rises before it is used, so the initial 100 gives doc_new101. Folders and tasks
    // draw on the same counter, so a number is not reused between them.
    auto id = "doc_new" + std::to_string(++data.nextId);
    std::optional<FolderChip> folder;
    // An unknown folder id leaves the note without a folder, where moveNotes would fail.
    if (auto folderId = stringMember(call.args, "folderId"))
        if (const auto* node = findFolder(data, *folderId)) folder = chipOf(*node);
    auto text = stringMember(call.args, "text").value_or("");
    std::vector<std::string> pieces;
    auto lineBreak = text.find('\n');
    // Splits at the first line break only: "A\nB\nC" gives "A" and "B\nC". Without a break,
    // substr(0, npos) is the whole text. Empty pieces are dropped, so "\nB" leaves just "B", which
    // then serves as the title.
    for (auto piece : {text.substr(0, lineBreak),
                       lineBreak == std::string::npos ? std::string() : text.substr(lineBreak + 1)})
        if (!piece.empty()) pieces.push_back(piece);
    NoteRow note{};
    note.id = id;
    note.title = stringMember(call.args, "title").value_or(pieces.empty() ? "" : pieces[0]);
    note.kind = "document";
    // Needs both pieces, so a text of one line has an empty excerpt.
    note.excerpt = pieces.size() == 2 ? pieces[1] : "";
    note.cover = CardCover{"none", std::nullopt};
    note.style = defaultStyle();
    note.starred = false;
    note.updatedAt = millisNow(call.clock);
    // The unit is milliseconds, so the creation time lies 20 days before the update.
    note.createdAt = note.updatedAt - 1728000000;
    note.folder = folder;
    note.encrypted = false;
    note.archived = false;
    note.inTrash = false;
    note.sync = SyncMark::saved;
    // Truncated to whole milliseconds: doc_new101 updated at 1700000000123.75 gives
    // doc_new101-1700000000123.
    note.h = id + "-" + std::to_string(static_cast<std::int64_t>(std::trunc(note.updatedAt)));
    data.notes.push_back(std::move(note));
    recountFolderNotes(data);
    return idOnly(id);
}

// A missing or non-boolean "starred" means true, so only an explicit false takes the star away.
// Unlike the archive, trash and move handlers, this one needs no recount of folder notes.
JSONValue starNotes(const CommandCall& call) {
    setStarred(call.data, boolMember(call.args, "starred").value_or(true), call.ids, call.newId);
    return bulkResult(call.data, call.ids);
}

// Defaults to archiving, as starNotes does to starring. The result is built last, from the data as
// changed.
JSONValue archiveNotes(const CommandCall& call) {
    setArchived(call.data, boolMember(call.args, "archived").value_or(true), call.ids, call.newId);
    recountFolderNotes(call.data);
    return bulkResult(call.data, call.ids);
}

// One body for "note.trash" and "note.restore". The direction is a template argument because the
// table holds plain function pointers, which cannot carry a flag.
template <bool inTrash> JSONValue putNotesInTrash(const CommandCall& call) {
    setTrashed(call.data, inTrash, call.ids, call.newId);
    recountFolderNotes(call.data);
    return bulkResult(call.data, call.ids);
}

JSONValue moveNotes(const CommandCall& call) {
    // Read directly because stringMember cannot tell a missing key from a null. A missing key is
    // an error, a string must name an existing folder, and any other value, such as null, leaves
    // the chip empty and so takes the notes out of their folders.
    const auto* member = call.args["folderId"];
    if (!member) fail("invalid_args", texts::folderIdRequired);
    std::optional<FolderChip> chip;
    if (auto folderId = member->string()) {
        // A stale folder id must not empty the notes' folders.
        const auto* node = findFolder(call.data, *folderId);
        if (!node) fail("not_found", texts::folderGone);
        chip = chipOf(*node);
    }
    setFolder(call.data, chip, call.ids, call.newId);
    recountFolderNotes(call.data);
    return bulkResult(call.data, call.ids);
}

JSONValue createFolder(const CommandCall& call) {
    auto& data = call.data;
    auto parent = stringMember(call.args, "parentId");
    // A folder under a missing parent would drop out of the tree at once.
    if (parent && !findFolder(data, *parent)) fail("not_found", texts::folderGone);
    // One number serves both the id and the rank: 101 gives fld_new101 and z101.
    auto number = std::to_string(++data.nextId);
    auto id = "fld_new" + number;
    data.folders.push_back(FolderNode{id, stringMember(call.args, "name").value_or("New folder"),
                                      std::nullopt, parent, 0, "z" + number, 0, 0, false, SyncMark::saved,
                                      false});
    // The push put the folder at the end whatever its parent; flattening restores the tree order
    // that DemoData::folders keeps.
    data.folders = flattenFolders(data.folders);
    recountFolderNotes(data);
    return idOnly(id);
}

// Takes the folder out, gives it a rank among its new siblings, and puts it back under the new
// parent. Children name their parent by id, so the subtree follows without being edited.
JSONValue moveFolder(const CommandCall& call) {
    auto& data = call.data;
    auto id = stringMember(call.args, "id").value_or("");
    auto parent = stringMember(call.args, "parentId");
    auto afterId = stringMember(call.args, "afterId");
    auto found = std::find_if(data.folders.begin(), data.folders.end(),
                              [&](const FolderNode& folder) { return folder.id == id; });
    if (found == data.folders.end()) fail("not_found", texts::folderGone);
    // Checked before anything moves: a loop or a missing parent would drop the subtree.
    if (parent && !findFolder(data, *parent)) fail("not_found", texts::folderGone);
    if (parent && isSelfOrDescendant(data, *parent, id)) fail("invalid_args", texts::folderIntoItself);
    // Copied first, since erasing invalidates the iterator. With the folder out of the list, it
    // cannot turn up among the siblings and be ranked against itself.
    auto moving = *found;
    data.folders.erase(found);
    std::vector<FolderNode> siblings;
    // Both sides are optional, so a request without a parentId collects the top-level folders.
    std::copy_if(data.folders.begin(), data.folders.end(), std::back_inserter(siblings),
                 [&](const FolderNode& folder) { return folder.parentId == parent; });
    auto anchor = afterId ? folderRank(*afterId, siblings) : std::nullopt;
    auto next = std::find_if(siblings.begin(), siblings.end(),
                             [&](const FolderNode& folder) { return isAfterRank(folder, anchor); });
    // Points into the local copy of the siblings, which stays unchanged until the rank is
    // computed.
    const FolderNode* nextSibling = next == siblings.end() ? nullptr : &*next;
    // With an anchor, the rank is made from it and the next sibling, which may be null at the end
    // of the group. Without one, the folder goes before the sibling found, or gets "m" when there
    // is none.
    if (anchor)
        moving.rank = rankBetween(*anchor, nextSibling);
    else
        moving.rank = nextSibling ? rankBefore(*nextSibling) : "m";
    moving.parentId = parent;
    data.folders.push_back(std::move(moving));
    data.folders = flattenFolders(data.folders);
    recountFolderNotes(data);
    return ok();
}

// Takes any string as the space, and "personal" when there is none. The place does not change; the
// event carries it beside the new space.
JSONValue switchSpace(const CommandCall& call) {
    call.data.space = stringMember(call.args, "space").value_or("personal");
    call.emit("place.changed", JSONValue(JSONValue::Object{{"place", JSONValue(call.data.place)},
                                                           {"space", JSONValue(call.data.space)}}));
    return JSONValue(JSONValue::Object{{"space", JSONValue(call.data.space)}});
}

JSONValue markNotificationsRead(const CommandCall& call) {
    auto read = boolMember(call.args, "read").value_or(true);
    // The set makes each row a single lookup and absorbs duplicate ids. Ids that match no row are
    // ignored, and the answer is still ok.
    const std::set<std::string> listed(call.ids.begin(), call.ids.end());
    for (auto& row : call.data.notificationRows)
        if (listed.contains(row.id)) row.read = read;
    return ok();
}

JSONValue markAllNotificationsRead(const CommandCall& call) {
    for (auto& row : call.data.notificationRows)
        row.read = true;
    return ok();
}

JSONValue createTask(const CommandCall& call) {
    auto id = "task_" + std::to_string(++call.data.nextId);
    TaskRow task{};
    task.id = id;
    // The note id and title are fixed; nothing is looked up in data.notes.
    task.noteId = "inbox";
    task.noteTitle = "Inbox";
    task.title = stringMember(call.args, "text").value_or("");
    task.status = "open";
    task.updatedAt = millisNow(call.clock);
    task.overdue = false;
    call.data.taskRows.push_back(std::move(task));
    return JSONValue(JSONValue::Object{
        {"id", JSONValue(id)}, {"noteId", JSONValue("inbox")}, {"where", JSONValue("Inbox")}});
}

// Every command of the task family but "task.create" updates a task, named in the table or not.
JSONValue updateTask(const CommandCall& call) {
    auto id = stringMember(call.args, "id");
    auto index = id ? taskIndex(call.data, *id) : std::nullopt;
    // A missing or unknown id changes nothing and is still answered with ok.
    if (index) {
        auto& task = call.data.taskRows[*index];
        // "checked" is the contract's key for it; "done" is read as well.
        auto done = boolMember(call.args, "checked");
        // Read only when "checked" is absent or not a boolean, so "checked" wins when both are
        // sent. With neither, the status stays as it was.
        if (!done) done = boolMember(call.args, "done");
        if (done) task.status = *done ? "done" : "open";
        // Only a string replaces the due date; an absent or null member keeps the old one.
        if (auto due = stringMember(call.args, "dueDate")) task.dueDate = *due;
    }
    return ok();
}

// Answers as if a move had finished, counting every note, archived and trashed ones included. The
// data is left unchanged.
JSONValue movePlaces(const CommandCall& call) {
    return JSONValue(JSONValue::Object{{"status", JSONValue("done")},
                                       {"notes", JSONValue(static_cast<double>(call.data.notes.size()))},
                                       {"problems", JSONValue(0.0)}});
}

JSONValue setHomeLayout(const CommandCall& call) {
    // Cleared before decoding, so a missing or undecodable layout leaves none stored rather than
    // the previous one.
    call.data.homeLayout.reset();
    if (const auto* layout = call.args["layout"]) {
        try {
            call.data.homeLayout = layout->decode<HomeLayout>();
        } catch (const DecodeError&) {
        }
    }
    return ok();
}

// A missing or non-string noteId clears the pin. The id is stored without being looked up among
// the notes.
JSONValue setPinnedNote(const CommandCall& call) {
    call.data.pinnedNote = stringMember(call.args, "noteId");
    return ok();
}

// Answers a fixed idle card without touching the data.
JSONValue runCatchUp(const CommandCall&) {
    return JSONValue::from(CatchUpCard{true, CatchUpCard::State::idle, std::nullopt, std::nullopt});
}

// Commands the demo accepts and has nothing to do for.
JSONValue nothingToDo(const CommandCall&) {
    return ok();
}

// The first match wins, so a second entry with the same name would never run. The lambdas capture
// nothing, which lets them convert to CommandHandler while they adapt functions that take the data
// directly.
const NamedHandler<CommandHandler> commandTable[] = {
    {"settings.run", runSettings},
    {"note.create", createNote},
    {"note.star", starNotes},
    {"note.archive", archiveNotes},
    {"note.trash", putNotesInTrash<true>},
    {"note.restore", putNotesInTrash<false>},
    {"note.move", moveNotes},
    {"folder.create", createFolder},
    {"folder.move", moveFolder},
    {"space.switch", switchSpace},
    {"notification.markRead", markNotificationsRead},
    {"notification.markAllRead", markAllNotificationsRead},
    {"task.create", createTask},
    {"task.update", updateTask},
    {"task.moveToNote", updateTask},
    {"places.move", movePlaces},
    {"e2ee.unlock", [](const CommandCall& call) { return unlockEncryption(call.data, call.args); }},
    {"e2ee.approval.start", [](const CommandCall& call) { return startApproval(call.data); }},
    {"e2ee.approval.cancel", [](const CommandCall& call) { return cancelApproval(call.data); }},
    {"home.setLayout", setHomeLayout},
    {"home.setPinnedNote", setPinnedNote},
    {"catchUp.run", runCatchUp},
    {"engine.refresh", nothingToDo},
    {"catchUp.clear", nothingToDo},
    {"toast.action", nothingToDo},
    {"notification.act", nothingToDo},
    {"settings.update", nothingToDo},
};

} // namespace

// Reads "ids" once for all handlers, so a bulk handler given a malformed list sees an empty one
// instead of failing.
JSONValue DemoEngine::command(const std::string& name, const JSONValue& args) {
    CommandCall call{data_,
                     name,
                     args,
                     stringsMember(args, "ids").value_or(std::vector<std::string>{}),
                     newId,
                     clock,
                     [this](const std::string& event, const JSONValue& payload) { emit(event, payload); }};
    if (const auto* handler = findHandler(commandTable, name)) return (*handler)(call);
    // Must come after the table lookup, or "task.create" would end up here too. A name such as
    // "task.rename", which has no entry, is treated as an update.
    if (name.starts_with("task.")) return updateTask(call);
    unknownCommand(name);
}

// Lists the table alone; task names accepted only by their prefix do not appear.
std::vector<std::string_view> DemoEngine::commandNames() {
    return namesOf(commandTable);
}

} // namespace quorin
