/*
 * Turns the demo's in-memory data into the contract values that the views answer. Most builders
 * copy the note rows they need through a filter, then sort, cut or count that copy. Folder cards
 * depend on order: their rows must already be filtered and sorted newest first, because the card
 * reads its date and previews off the front. Lookups by id scan the data and answer a "not found"
 * value instead of failing. The only state that outlives a call is constant: the default style and
 * the sync labels.
 */
#include "demo-engine/DemoValues.hpp"

#include "demo-engine/DemoTexts.hpp"

#include <glib.h>

#include <algorithm>

namespace quorin::demo {

using namespace contract;

namespace {

// The starred, folder and tag lists in notesList use their own tests, so a template can still show
// there, and an archived note can show under starred or a tag.
bool isVisible(const NoteRow& note) {
    return !note.archived && !note.inTrash && note.kind != "template";
}

// The sort is stable, so notes with the same updatedAt keep their order in the data and repeated
// calls answer alike.
void sortNewestFirst(std::vector<NoteRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const NoteRow& a, const NoteRow& b) { return a.updatedAt > b.updatedAt; });
}

// Case-insensitive and by the locale's collation, as the list's title sort wants.
bool titleBefore(const std::string& a, const std::string& b) {
    // Both folded copies are allocated by GLib and owned here, so each needs its g_free once the
    // comparison is done.
    gchar* foldedA = g_utf8_casefold(a.c_str(), -1);
    gchar* foldedB = g_utf8_casefold(b.c_str(), -1);
    // Strictly below zero: titles that fold alike give false both ways round, as std::stable_sort
    // requires of its comparison.
    bool before = g_utf8_collate(foldedA, foldedB) < 0;
    g_free(foldedA);
    g_free(foldedB);
    return before;
}

// A note without a folder is skipped before its folder id is read. Archived and trashed notes are
// not filtered here; they stay out because callers pass rows from visibleNotes.
std::vector<NoteRow> notesOfFolder(const std::vector<NoteRow>& notes, const std::string& folderId) {
    std::vector<NoteRow> inFolder;
    std::copy_if(notes.begin(), notes.end(), std::back_inserter(inFolder),
                 [&](const NoteRow& note) { return note.folder && note.folder->id == folderId; });
    sortNewestFirst(inFolder);
    return inFolder;
}

// Expects only this folder's notes, newest first, as notesOfFolder returns them.
FolderCard cardFrom(const FolderNode& node, const std::vector<NoteRow>& notes) {
    FolderCard card{};
    card.id = node.id;
    card.name = node.name;
    card.color = node.color;
    card.noteCount = static_cast<std::int64_t>(notes.size());
    card.childCount = node.childCount;
    // The front row is the newest. An empty folder gets 0, since front() on an empty vector is
    // undefined.
    card.updatedAt = notes.empty() ? 0 : notes.front().updatedAt;
    // At most the three newest notes become previews: a folder of five shows rows 0, 1 and 2 while
    // noteCount stays 5.
    for (std::size_t i = 0; i < notes.size() && i < 3; ++i) {
        FolderPreview preview{};
        preview.title = notes[i].title;
        preview.excerpt = notes[i].excerpt;
        preview.cover = notes[i].cover;
        preview.kind = "document";
        card.previews.push_back(std::move(preview));
    }
    card.encrypted = false;
    // A default that home cards keep; folderCard replaces it with the node's own sync mark.
    card.sync = SyncMark::saved;
    card.locked = false;
    card.createdAt = 0;
    return card;
}

} // namespace

// Rows keep the data's order, so a caller that wants the newest first sorts its own copy.
std::vector<NoteRow> visibleNotes(const DemoData& data) {
    std::vector<NoteRow> visible;
    std::copy_if(data.notes.begin(), data.notes.end(), std::back_inserter(visible), isVisible);
    return visible;
}

// Built on the first call and shared afterwards, so the returned reference stays valid for the
// rest of the program.
const CardStyle& defaultStyle() {
    static const CardStyle style{"system", "normal", "paper", "ember", "plain", {}, {}, {}, {}, {}};
    return style;
}

SessionValue sessionValue(const DemoData& data) {
    SessionValue session{};
    session.place = data.place;
    session.mode = SessionValue::Mode::account;
    session.profile = ProfileInfo{std::string(texts::profileId), std::string(texts::profileName),
                                  std::string(texts::demoEmail), data.avatarUrl};
    // These ids tie builders together: homeValue picks the space name by comparing with
    // "personal", and placesValue lists "ws_team" under the account.
    session.spaces = {
        SpaceInfo{"personal", SpaceInfo::Kind::personal, "Personal", "owner", true, false, false, false,
                  false, "standard"},
        SpaceInfo{"ws_team", SpaceInfo::Kind::workspace, "Team Space", "admin", true, true, false, false,
                  false, "standard"},
    };
    session.space = data.space;
    session.online = data.online;
    // The same text that tasksInView compares due dates with, so the session's day and the task
    // views agree.
    session.today = std::string(texts::today);
    session.timeZone = std::string(texts::timeZone);
    session.appearance = SessionValue::Appearance::system;
    session.capabilities = Capabilities{true, true, true, true, true, false};
    return session;
}

PlacesValue placesValue(const DemoData& data) {
    PlacesValue places{};
    places.current = data.place;
    // The first row takes its id from data.place, so current names a listed row. The ids
    // "acct:work" and "library" are used again by the move preview's destinations.
    places.places = {
        PlaceRow{data.place,
                 PlaceRow::Kind::account,
                 std::string(texts::profileName),
                 std::string(texts::demoEmail),
                 data.avatarUrl,
                 std::nullopt,
                 {PlaceWorkspaceInfo{"ws_team", "Team Space", data.logoUrl, std::nullopt}},
                 3,
                 0,
                 0},
        PlaceRow{"acct:work",
                 PlaceRow::Kind::account,
                 "Work account",
                 std::string(texts::workEmail),
                 std::nullopt,
                 std::nullopt,
                 {},
                 1,
                 0,
                 0},
        PlaceRow{"library",
                 PlaceRow::Kind::library,
                 "On this device",
                 std::nullopt,
                 std::nullopt,
                 std::string("Syncs with iCloud Drive"),
                 {},
                 0,
                 0,
                 0},
    };
    return places;
}

HomeValue homeValue(const DemoData& data) {
    // Filtered once and reused for the recents, the starred rows, the counts and the folder cards,
    // so they all agree on which notes exist.
    auto visible = visibleNotes(data);
    HomeValue home{};
    // Sorting happens on a copy; visible keeps the data's order, and so do the starred rows taken
    // from it.
    home.recents = visible;
    sortNewestFirst(home.recents);
    // Resized only when longer, because resize on a shorter list would append blank rows.
    if (home.recents.size() > 10) home.recents.resize(10);

    std::vector<NoteRow> starred;
    std::copy_if(visible.begin(), visible.end(), std::back_inserter(starred),
                 [](const NoteRow& note) { return note.starred; });
    // Has to be read before the cut below. Seven starred notes give more = true and six rows;
    // after the cut the size could never reach 7.
    home.starred.more = starred.size() >= 7;
    if (starred.size() > 6) starred.resize(6);
    home.starred.rows = std::move(starred);

    // Visible notes without a folder, the same rule as the unsorted view of notesList, so this
    // count matches that list.
    auto drafts =
        std::count_if(visible.begin(), visible.end(), [](const NoteRow& note) { return !note.folder; });
    home.rows = {
        HomeRow{HomeRow::Id::notes, "All notes", static_cast<std::int64_t>(visible.size()), "/notes"},
        HomeRow{HomeRow::Id::drafts, "Drafts", static_cast<std::int64_t>(drafts), "/drafts"},
        HomeRow{HomeRow::Id::shared, "Shared with me", 2, "/shared"},
        HomeRow{HomeRow::Id::changes, "Changes", 4, "/changes"},
    };
    // Top-level folders only. These cards come straight from cardFrom, so they have no path and
    // keep the child count stored in the node. Notes in subfolders are not counted.
    for (const auto& folder : data.folders)
        if (!folder.parentId) home.folders.push_back(cardFrom(folder, notesOfFolder(visible, folder.id)));
    home.space = data.space;
    home.spaceName = data.space == "personal" ? "Personal" : "Team Space";
    home.recentsLoaded = true;
    home.catchUp = CatchUpCard{true, CatchUpCard::State::idle, std::nullopt, std::nullopt};
    home.tags = data.tags;
    return home;
}

SyncStatusValue syncValue(const DemoData& data) {
    static const std::map<SyncState, std::string> labels{
        {SyncState::saved, "Saved"},           {SyncState::saving, "Saving\u2026"},
        {SyncState::syncing, "Syncing\u2026"}, {SyncState::offline, "Offline"},
        {SyncState::conflict, "Conflict"},     {SyncState::error, "Not saved"},
    };
    SyncStatusValue sync{};
    sync.state = data.syncState;
    // at() throws std::out_of_range for a state without a label, so a new SyncState needs a row in
    // the table above.
    sync.label = labels.at(data.syncState);
    sync.pending = data.pending;
    sync.conflicts = data.syncState == SyncState::conflict ? 1 : 0;
    sync.online = data.online;
    sync.authRequired = false;
    // Counts every note, trashed and archived ones too, and is passed twice below, so the two
    // numbers are equal.
    auto count = static_cast<std::int64_t>(data.notes.size());
    sync.spaces = {SpaceSyncInfo{data.space, SpaceSyncInfo::State::ready, count, count}};
    return sync;
}

// Searches all notes, so trashed, archived and template notes are found as well.
NoteMeta noteMeta(const DemoData& data, const std::string& id) {
    NoteMeta meta{};
    meta.id = id;
    meta.access = "full";
    meta.canEdit = true;
    meta.encrypted = false;
    auto found = std::find_if(data.notes.begin(), data.notes.end(),
                              [&](const NoteRow& note) { return note.id == id; });
    // An unknown id is an answer, not a failure. It has to return here, since reading through the
    // end iterator is undefined.
    if (found == data.notes.end()) {
        meta.found = false;
        meta.kind = "document";
        meta.cover = CardCover{"none", std::nullopt};
        meta.style = defaultStyle();
        meta.sync = SyncMark::saved;
        return meta;
    }
    meta.found = true;
    meta.title = found->title;
    meta.icon = found->icon;
    meta.kind = found->kind;
    // Taken from the demo's current space; the note row is not asked.
    meta.space = data.space;
    meta.folder = found->folder;
    meta.starred = found->starred;
    meta.archived = found->archived;
    meta.inTrash = found->inTrash;
    meta.cover = found->cover;
    meta.style = found->style;
    meta.sync = found->sync;
    return meta;
}

// Answers for unknown ids too, which lets the notes.meta view return one entry per requested id,
// in the order asked.
NoteBrief noteBrief(const DemoData& data, const std::string& id) {
    auto found = std::find_if(data.notes.begin(), data.notes.end(),
                              [&](const NoteRow& note) { return note.id == id; });
    if (found == data.notes.end()) return NoteBrief{id, false, "", std::nullopt, false};
    return NoteBrief{id, true, found->title, found->icon, found->inTrash};
}

std::vector<NoteRow> notesList(const DemoData& data, const NotesListArgs& args) {
    auto listed = [&args](const NoteRow& note) {
        switch (args.view) {
        case NotesListView::all:
            return isVisible(note);
        case NotesListView::unsorted:
            return isVisible(note) && !note.folder;
        // Archived notes and templates stay in this list, while the starred rows of homeValue are
        // taken from visible notes only.
        case NotesListView::starred:
            return note.starred && !note.inTrash;
        case NotesListView::archive:
            return note.archived && !note.inTrash;
        case NotesListView::trash:
            return note.inTrash;
        case NotesListView::templates:
            return note.kind == "template" && !note.inTrash;
        case NotesListView::folder: {
            // A note without a folder becomes an empty optional, which never equals a named
            // folder's id, so it needs no check of its own. Templates stay in, though the folder's
            // card does not count them.
            auto folderId = note.folder ? std::optional<std::string>(note.folder->id) : std::nullopt;
            return folderId == args.folderId && !note.archived && !note.inTrash;
        }
        case NotesListView::tag:
            // tagId is tested first because it is dereferenced below; without one the list is
            // empty.
            return args.tagId && !note.inTrash &&
                   std::any_of(note.tags.begin(), note.tags.end(),
                               [&](const TagChip& tag) { return tag.id == *args.tagId; });
        }
        // Reached only for a value outside the named cases, which then matches no note.
        return false;
    };
    std::vector<NoteRow> rows;
    std::copy_if(data.notes.begin(), data.notes.end(), std::back_inserter(rows), listed);
    // A request without a sort gets the latest updated first. Created also runs newest first,
    // while title runs ascending.
    auto sort = args.sort.value_or(NotesSort::updated);
    if (sort == NotesSort::created)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const NoteRow& a, const NoteRow& b) { return a.createdAt > b.createdAt; });
    else if (sort == NotesSort::title)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const NoteRow& a, const NoteRow& b) { return titleBefore(a.title, b.title); });
    else
        sortNewestFirst(rows);
    return rows;
}

// Starts from cardFrom, then adds the path and parent and overwrites the child count and sync
// mark.
FolderCard folderCard(const DemoData& data, const FolderNode& node, const std::vector<NoteRow>& visible) {
    auto card = cardFrom(node, notesOfFolder(visible, node.id));
    std::vector<std::string> path;
    auto parent = node.parentId;
    // The limit ends the walk when parents form a loop, such as A under B under A. A deeper tree
    // keeps only the 16 nearest ancestors.
    while (parent && path.size() < 16) {
        auto found = std::find_if(data.folders.begin(), data.folders.end(),
                                  [&](const FolderNode& folder) { return folder.id == *parent; });
        // A parent id that matches no folder ends the path; the ancestors found so far are kept.
        if (found == data.folders.end()) break;
        // The walk goes upward, so each name goes in front. For C inside B inside A it meets B,
        // then A, and the path reads "A / B"; the folder's own name is not part of it.
        path.insert(path.begin(), found->name);
        parent = found->parentId;
    }
    if (!path.empty()) {
        std::string joined;
        for (const auto& name : path)
            joined += (joined.empty() ? "" : " / ") + name;
        card.path = joined;
    }
    // Counted from the folders themselves, direct children only, in place of the number stored in
    // the node.
    card.childCount = std::count_if(data.folders.begin(), data.folders.end(),
                                    [&](const FolderNode& folder) { return folder.parentId == node.id; });
    card.parentId = node.parentId;
    card.sync = node.sync;
    return card;
}

std::vector<TaskRow> tasksInView(const DemoData& data, TaskViewName view) {
    std::vector<TaskRow> rows;
    for (const auto& task : data.taskRows) {
        bool open = task.status == "open";
        bool keep = false;
        switch (view) {
        case TaskViewName::inbox:
            keep = open && task.noteId == "inbox";
            break;
        case TaskViewName::today:
            // Overdue tasks count as today, and tasks without a due date show in neither today nor
            // upcoming. Dates compare as text, which follows the calendar only when they are
            // written year first with padded fields: "09" sorts before "10", but "9" does not.
            keep = open && task.dueDate && *task.dueDate <= texts::today;
            break;
        case TaskViewName::upcoming:
            keep = open && task.dueDate && *task.dueDate > texts::today;
            break;
        case TaskViewName::all:
        case TaskViewName::mine:
            keep = open;
            break;
        case TaskViewName::completed:
            keep = task.status == "done";
            break;
        }
        if (keep) rows.push_back(task);
    }
    return rows;
}

// A note's tasks need not be adjacent: rows for a, b, a give a group a of two and a group b of
// one. A group is created with its first task, so none is empty; tasksList relies on that.
std::vector<std::pair<std::string, std::vector<TaskRow>>> groupTasksByNote(const std::vector<TaskRow>& rows) {
    std::vector<std::pair<std::string, std::vector<TaskRow>>> groups;
    for (const auto& row : rows) {
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& group) { return group.first == row.noteId; });
        if (found == groups.end()) {
            groups.emplace_back(row.noteId, std::vector<TaskRow>{row});
        } else {
            found->second.push_back(row);
        }
    }
    return groups;
}

// Matches the whole value exactly and returns a copy, so the result does not depend on the list
// staying alive.
std::optional<PlaceMoveDestination> destination(const std::string& value,
                                                const std::vector<PlaceMoveDestination>& in) {
    for (const auto& candidate : in)
        if (candidate.value == value) return candidate;
    return std::nullopt;
}

JSONValue gate(const std::optional<std::string>& name) {
    GateChangedEvent event{};
    event.gate = name;
    if (name) event.title = std::string(texts::openingTitle);
    // Wrapping "loading" in an optional lets a missing name compare as plain false, with no
    // separate check.
    event.busy = name == std::optional<std::string>("loading");
    try {
        return JSONValue::from(event);
    } catch (const EncodeError&) {
        // If the event cannot be encoded, the caller still gets an object with a gate member,
        // holding a default value, instead of an exception.
        return JSONValue(JSONValue::Object{{"gate", JSONValue()}});
    }
}

} // namespace quorin::demo
