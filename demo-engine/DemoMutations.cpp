/*
 * Edits notes in place and answers questions about the folder tree, working directly on the
 * DemoData it is handed and keeping no state of its own. The note setters share one helper that
 * finds the listed notes and restamps them. Folder note counts are not updated along the way, so
 * recountFolderNotes has to run after a change to folder, archive or trash state. The rank
 * functions make strings that sort by plain comparison, and flattenFolders turns those ranks and
 * the parent ids into display order.
 */
#include "demo-engine/DemoMutations.hpp"

#include <algorithm>
#include <set>

namespace quorin::demo {

using contract::FolderNode;
using contract::JSONValue;
using contract::NoteRow;

namespace {

// Goes through the notes once, so an id listed twice changes its note once, and an unknown id does
// nothing. A listed note gets a new value from newId even if the change leaves it as it was. newId
// must hold a function, since calling an empty one throws.
template <class Change>
void changeNotes(DemoData& data, const std::vector<std::string>& ids, const NewId& newId, Change change) {
    const std::set<std::string> listed(ids.begin(), ids.end());
    for (auto& note : data.notes) {
        if (!listed.contains(note.id)) continue;
        change(note);
        note.h = newId();
    }
}

} // namespace

// Keeps the order and the repeats of ids: for a known x and an unknown y, the list x, x, y gives
// done [x, x] and skipped 1. It changes nothing itself.
JSONValue bulkResult(const DemoData& data, const std::vector<std::string>& ids) {
    JSONValue::Array done;
    double skipped = 0;
    for (const auto& id : ids) {
        bool known = std::any_of(data.notes.begin(), data.notes.end(),
                                 [&](const NoteRow& note) { return note.id == id; });
        if (known)
            done.emplace_back(id);
        else
            ++skipped;
    }
    return JSONValue(JSONValue::Object{{"done", JSONValue(std::move(done))},
                                       {"skipped", JSONValue(skipped)},
                                       {"queued", JSONValue(!data.online)}});
}

void setStarred(DemoData& data, bool starred, const std::vector<std::string>& ids, const NewId& newId) {
    changeNotes(data, ids, newId, [starred](NoteRow& note) { note.starred = starred; });
}

void setArchived(DemoData& data, bool archived, const std::vector<std::string>& ids, const NewId& newId) {
    changeNotes(data, ids, newId, [archived](NoteRow& note) { note.archived = archived; });
}

void setTrashed(DemoData& data, bool inTrash, const std::vector<std::string>& ids, const NewId& newId) {
    changeNotes(data, ids, newId, [inTrash](NoteRow& note) { note.inTrash = inTrash; });
}

// An empty chip takes the notes out of their folder.
void setFolder(DemoData& data, const std::optional<contract::FolderChip>& chip,
               const std::vector<std::string>& ids, const NewId& newId) {
    changeNotes(data, ids, newId, [&chip](NoteRow& note) { note.folder = chip; });
}

// The pointer leads into data.folders, so it must not be kept across a change to that vector. Null
// when no folder has the id.
const FolderNode* findFolder(const DemoData& data, const std::string& id) {
    auto found = std::find_if(data.folders.begin(), data.folders.end(),
                              [&](const FolderNode& folder) { return folder.id == id; });
    return found == data.folders.end() ? nullptr : &*found;
}

bool isSelfOrDescendant(const DemoData& data, const std::string& folder, const std::string& ancestor) {
    // Bounded by the number of folders, so a damaged tree cannot loop forever.
    std::optional<std::string> current = folder;
    for (std::size_t steps = 0; current && steps <= data.folders.size(); ++steps) {
        // Compared before the lookup, so an id matches itself even when no folder has it. In the
        // seeded tree, fld_launch climbs through fld_projects to fld_work and is found to lie
        // inside it.
        if (*current == ancestor) return true;
        const auto* node = findFolder(data, *current);
        if (!node) return false;
        current = node->parentId;
    }
    return false;
}

// Counts afresh from the notes. A note counts for its own folder, not for the folders above it.
void recountFolderNotes(DemoData& data) {
    for (auto& folder : data.folders) {
        folder.noteCount = std::count_if(data.notes.begin(), data.notes.end(), [&](const NoteRow& note) {
            return note.folder && note.folder->id == folder.id && !note.inTrash && !note.archived;
        });
    }
}

std::optional<std::size_t> taskIndex(const DemoData& data, const std::string& id) {
    for (std::size_t i = 0; i < data.taskRows.size(); ++i)
        if (data.taskRows[i].id == id) return i;
    return std::nullopt;
}

std::optional<std::string> folderRank(const std::string& id, const std::vector<FolderNode>& in) {
    for (const auto& folder : in)
        if (folder.id == id) return folder.rank;
    return std::nullopt;
}

// With no rank to compare against, every folder counts as after it; an equal rank does not.
bool isAfterRank(const FolderNode& folder, const std::optional<std::string>& rank) {
    if (!rank) return true;
    if (folder.rank == *rank) return false;
    return *rank < folder.rank;
}

// Appending to previous makes a string that sorts after it. Between "a" and "b" the result is
// "am"; between "a" and "ag", "am" would sort too late, so it is "a0".
std::string rankBetween(const std::string& previous, const FolderNode* next) {
    if (!next) return previous + "m";
    auto candidate = previous + "m";
    return candidate < next->rank ? candidate : previous + "0";
}

// A first rank of "t" gives "m"; a first rank of "a" gives "0".
std::string rankBefore(const FolderNode& first) {
    return std::string("m") < first.rank ? "m" : "0";
}

namespace {

// Adds a folder before its children, and works out depth and childCount from the parent ids,
// whatever the input rows held. Since children points into folders, out must be a different
// vector. With unique ids a loop of parents is never reached from the roots, so the recursion
// ends.
void flattenInto(const std::vector<FolderNode>& folders, const std::optional<std::string>& parent,
                 std::int64_t depth, std::vector<FolderNode>& out) {
    std::vector<const FolderNode*> children;
    for (const auto& folder : folders)
        if (folder.parentId == parent) children.push_back(&folder);
    // Stable, so siblings with equal ranks keep their input order.
    std::stable_sort(children.begin(), children.end(),
                     [](const FolderNode* a, const FolderNode* b) { return a->rank < b->rank; });
    for (const auto* child : children) {
        auto copy = *child;
        copy.depth = depth;
        copy.childCount = std::count_if(folders.begin(), folders.end(), [&](const FolderNode& folder) {
            return folder.parentId == child->id;
        });
        out.push_back(std::move(copy));
        flattenInto(folders, child->id, depth + 1, out);
    }
}

} // namespace

std::vector<FolderNode> flattenFolders(const std::vector<FolderNode>& folders) {
    std::vector<FolderNode> out;
    flattenInto(folders, std::nullopt, 0, out);
    return out;
}

} // namespace quorin::demo
