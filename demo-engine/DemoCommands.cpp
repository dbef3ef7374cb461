// The commands the demo carries out against its data. Each answers its contract result;
// the message loop refreshes every subscription after one succeeds.
#include "demo-engine/DemoEngine.hpp"

#include "demo-engine/DemoArgs.hpp"
#include "demo-engine/DemoMutations.hpp"
#include "demo-engine/DemoTexts.hpp"
#include "demo-engine/DemoValues.hpp"

#include "engine/EngineFailure.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace quorin {

using namespace contract;
using namespace demo;

namespace {

[[noreturn]] void fail(std::string code, std::string_view message) {
    throw EngineFailure::engine(EngineError{std::move(code), std::string(message), std::nullopt});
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

} // namespace

JSONValue DemoEngine::command(const std::string& name, const JSONValue& args) {
    auto& data = data_;
    const auto ids = stringsMember(args, "ids").value_or(std::vector<std::string>{});

    if (name == "settings.run") {
        const auto* inner = args["args"];
        if (stringMember(args, "key") == "convex.mutation" && inner &&
            stringMember(*inner, "fn") == "sidebarLayout.set") {
            const auto* innerArgs = (*inner)["args"];
            const auto* layout = innerArgs ? (*innerArgs)["layout"] : nullptr;
            data.sidebarLayout = layout ? *layout : JSONValue();
            return JSONValue(JSONValue::Object{{"data", JSONValue()}});
        }
    } else if (name == "note.create") {
        auto id = "doc_new" + std::to_string(++data.nextId);
        std::optional<FolderChip> folder;
        if (auto folderId = stringMember(args, "folderId"))
            if (const auto* node = findFolder(data, *folderId)) folder = chipOf(*node);
        auto text = stringMember(args, "text").value_or("");
        std::vector<std::string> pieces;
        auto lineBreak = text.find('\n');
        for (auto piece : {text.substr(0, lineBreak),
                           lineBreak == std::string::npos ? std::string() : text.substr(lineBreak + 1)})
            if (!piece.empty()) pieces.push_back(piece);
        NoteRow note{};
        note.id = id;
        note.title = stringMember(args, "title").value_or(pieces.empty() ? "" : pieces[0]);
        note.kind = "document";
        note.excerpt = pieces.size() == 2 ? pieces[1] : "";
        note.cover = CardCover{"none", std::nullopt};
        note.style = defaultStyle();
        note.starred = false;
        note.updatedAt = nowMillis();
        note.createdAt = note.updatedAt - 1728000000;
        note.folder = folder;
        note.encrypted = false;
        note.archived = false;
        note.inTrash = false;
        note.sync = SyncMark::saved;
        note.h = id + "-" + std::to_string(static_cast<std::int64_t>(std::trunc(note.updatedAt)));
        data.notes.push_back(std::move(note));
        recountFolderNotes(data);
        return idOnly(id);
    } else if (name == "note.star") {
        setStarred(data, boolMember(args, "starred").value_or(true), ids, newId);
        return bulkResult(data, ids);
    } else if (name == "note.archive") {
        setArchived(data, boolMember(args, "archived").value_or(true), ids, newId);
        recountFolderNotes(data);
        return bulkResult(data, ids);
    } else if (name == "note.trash" || name == "note.restore") {
        setTrashed(data, name == "note.trash", ids, newId);
        recountFolderNotes(data);
        return bulkResult(data, ids);
    } else if (name == "note.move") {
        const auto* member = args["folderId"];
        if (!member) fail("invalid_args", texts::folderIdRequired);
        std::optional<FolderChip> chip;
        if (auto folderId = member->string()) {
            // A stale folder id must not empty the notes' folders.
            const auto* node = findFolder(data, *folderId);
            if (!node) fail("not_found", texts::folderGone);
            chip = chipOf(*node);
        }
        setFolder(data, chip, ids, newId);
        recountFolderNotes(data);
        return bulkResult(data, ids);
    } else if (name == "folder.create") {
        auto parent = stringMember(args, "parentId");
        // A folder under a missing parent would drop out of the tree at once.
        if (parent && !findFolder(data, *parent)) fail("not_found", texts::folderGone);
        auto number = std::to_string(++data.nextId);
        auto id = "fld_new" + number;
        data.folders.push_back(FolderNode{id, stringMember(args, "name").value_or("New folder"), std::nullopt,
                                          parent, 0, "z" + number, 0, 0, false, SyncMark::saved, false});
        data.folders = flattenFolders(data.folders);
        recountFolderNotes(data);
        return idOnly(id);
    } else if (name == "folder.move") {
        auto id = stringMember(args, "id").value_or("");
        auto parent = stringMember(args, "parentId");
        auto afterId = stringMember(args, "afterId");
        auto found = std::find_if(data.folders.begin(), data.folders.end(),
                                  [&](const FolderNode& folder) { return folder.id == id; });
        if (found == data.folders.end()) fail("not_found", texts::folderGone);
        // Checked before anything moves: a loop or a missing parent would drop the subtree.
        if (parent && !findFolder(data, *parent)) fail("not_found", texts::folderGone);
        if (parent && isSelfOrDescendant(data, *parent, id)) fail("invalid_args", texts::folderIntoItself);
        auto moving = *found;
        data.folders.erase(found);
        std::vector<FolderNode> siblings;
        std::copy_if(data.folders.begin(), data.folders.end(), std::back_inserter(siblings),
                     [&](const FolderNode& folder) { return folder.parentId == parent; });
        auto anchor = afterId ? folderRank(*afterId, siblings) : std::nullopt;
        auto next = std::find_if(siblings.begin(), siblings.end(),
                                 [&](const FolderNode& folder) { return isAfterRank(folder, anchor); });
        const FolderNode* nextSibling = next == siblings.end() ? nullptr : &*next;
        if (anchor)
            moving.rank = rankBetween(*anchor, nextSibling);
        else
            moving.rank = nextSibling ? rankBefore(*nextSibling) : "m";
        moving.parentId = parent;
        data.folders.push_back(std::move(moving));
        data.folders = flattenFolders(data.folders);
        recountFolderNotes(data);
        return ok();
    } else if (name == "space.switch") {
        data.space = stringMember(args, "space").value_or("personal");
        emit("place.changed", JSONValue(JSONValue::Object{{"place", JSONValue(data.place)},
                                                          {"space", JSONValue(data.space)}}));
        return JSONValue(JSONValue::Object{{"space", JSONValue(data.space)}});
    } else if (name == "notification.markRead") {
        auto read = boolMember(args, "read").value_or(true);
        const std::set<std::string> listed(ids.begin(), ids.end());
        for (auto& row : data.notificationRows)
            if (listed.contains(row.id)) row.read = read;
        return ok();
    } else if (name == "notification.markAllRead") {
        for (auto& row : data.notificationRows)
            row.read = true;
        return ok();
    } else if (name == "task.create") {
        auto id = "task_" + std::to_string(++data.nextId);
        TaskRow task{};
        task.id = id;
        task.noteId = "inbox";
        task.noteTitle = "Inbox";
        task.title = stringMember(args, "text").value_or("");
        task.status = "open";
        task.updatedAt = nowMillis();
        task.overdue = false;
        data.taskRows.push_back(std::move(task));
        return JSONValue(JSONValue::Object{
            {"id", JSONValue(id)}, {"noteId", JSONValue("inbox")}, {"where", JSONValue("Inbox")}});
    } else if (name == "places.move") {
        return JSONValue(JSONValue::Object{{"status", JSONValue("done")},
                                           {"notes", JSONValue(static_cast<double>(data.notes.size()))},
                                           {"problems", JSONValue(0.0)}});
    } else if (name == "e2ee.unlock" || name == "e2ee.approval.start" || name == "e2ee.approval.cancel") {
        return encryptionCommand(name, args);
    } else if (name == "home.setLayout") {
        data.homeLayout.reset();
        if (const auto* layout = args["layout"]) {
            try {
                data.homeLayout = layout->decode<HomeLayout>();
            } catch (const DecodeError&) {
            }
        }
        return ok();
    } else if (name == "home.setPinnedNote") {
        data.pinnedNote = stringMember(args, "noteId");
        return ok();
    } else if (name == "catchUp.run") {
        return JSONValue::from(CatchUpCard{true, CatchUpCard::State::idle, std::nullopt, std::nullopt});
    } else if (name == "engine.refresh" || name == "catchUp.clear" || name == "toast.action" ||
               name == "notification.act" || name == "settings.update") {
        return ok();
    } else if (name.starts_with("task.")) {
        auto id = stringMember(args, "id");
        auto index = id ? taskIndex(data, *id) : std::nullopt;
        if (index) {
            auto& task = data.taskRows[*index];
            // "checked" is the contract's key for it; "done" is read as well.
            auto done = boolMember(args, "checked");
            if (!done) done = boolMember(args, "done");
            if (done) task.status = *done ? "done" : "open";
            if (auto due = stringMember(args, "dueDate")) task.dueDate = *due;
        }
        return ok();
    }
    fail("unknown_command", std::string(texts::noCommandNamed) + name + ".");
}

} // namespace quorin
