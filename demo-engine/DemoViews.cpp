// The views the demo answers, computed from its data; views never change it. One table maps
// each view name to its handler; any other name is an unknown view.
#include "demo-engine/DemoEngine.hpp"

#include "demo-engine/DemoArgs.hpp"
#include "demo-engine/DemoDispatch.hpp"
#include "demo-engine/DemoGraph.hpp"
#include "demo-engine/DemoTexts.hpp"
#include "demo-engine/DemoValues.hpp"

#include "engine/EngineFailure.hpp"

#include <glib.h>

#include <algorithm>
#include <limits>

namespace quorin {

using namespace contract;
using namespace demo;

namespace {

// One view request as its handler sees it.
struct ViewCall {
    // The members refer to the engine's data and the caller's arguments, so a ViewCall is good
    // only while the handler runs and must not be kept.
    const DemoData& data;
    std::string_view name;
    const JSONValue& args;
    const std::optional<ListWindow>& window;
};

using ViewHandler = JSONValue (*)(const ViewCall& call);

// Being noreturn lets callers such as decodeArgs end on this call without returning a value.
[[noreturn]] void failView(std::string code, std::string message) {
    throw EngineFailure::engine(EngineError{std::move(code), std::move(message), std::nullopt});
}

// Serves both a name missing from the table and a settings query that has no answer.
[[noreturn]] void unknownView(std::string_view name) {
    failView("unknown_view", std::string(texts::noViewNamed) + std::string(name) + ".");
}

// The failure names the view only: argument values may be anything the sender typed.
template <class Args> Args decodeArgs(const ViewCall& call) {
    try {
        return call.args.decode<Args>();
    } catch (const DecodeError&) {
        failView("invalid_args",
                 std::string(texts::badViewArguments) + std::string(call.name) + " are not valid.");
    }
}

// The result is for comparing, not for display. It is copied into a std::string before GLib's
// buffer is freed.
std::string folded(const std::string& text) {
    gchar* lower = g_utf8_casefold(text.c_str(), -1);
    std::string result(lower);
    g_free(lower);
    return result;
}

// The views that only encode what one builder makes of the data.
template <auto build> JSONValue built(const ViewCall& call) {
    // The builder is a template argument, so each one yields a plain function that fits the
    // ViewHandler pointer. It works only for builders that take the data alone.
    return JSONValue::from(build(call.data));
}

JSONValue vaultSummary(const ViewCall& call) {
    VaultSummaryValue summary{};
    summary.state = call.data.vaultState;
    // The id is set only when there is a vault; the state is the only part of this summary read
    // from the data.
    if (call.data.vaultState != VaultState::none) summary.vaultId = "01JVAULT000000000000000001";
    summary.personal = true;
    summary.local = false;
    summary.role = "owner";
    summary.autoLockMinutes = 5;
    summary.moreSections = {VaultSection::health, VaultSection::activity, VaultSection::trash,
                            VaultSection::settings};
    summary.passcodeLengths = {6, 8, 12};
    return JSONValue::from(summary);
}

JSONValue encryptionState(const ViewCall& call) {
    // Filled by position, so the values must stay in the order of the contract type's members.
    E2eeStateValue state{
        call.data.e2eeLock,
        call.data.approval,
        call.data.approvalCode,
        {E2eeUnlockMethod::approve, E2eeUnlockMethod::passphrase, E2eeUnlockMethod::recovery},
        "this Mac"};
    return JSONValue::from(state);
}

JSONValue foldersTree(const ViewCall& call) {
    return JSONValue::from(
        FoldersTreeValue{call.data.space, call.data.folders, call.data.tags, std::nullopt});
}

// Only the sidebar layout is answered; every other settings query is an unknown view.
JSONValue settingsQuery(const ViewCall& call) {
    const auto* inner = call.args["args"];
    // The test for a missing inner object must come before *inner is read; || stops at the first
    // true part.
    if (stringMember(call.args, "key") != "convex" || !inner ||
        stringMember(*inner, "fn") != "sidebarLayout.get")
        unknownView(call.name);
    return JSONValue(JSONValue::Object{{"data", call.data.sidebarLayout}});
}

// A request without an id is looked up under an empty id and takes noteMeta's ordinary path
// instead of failing.
JSONValue noteMetaView(const ViewCall& call) {
    return JSONValue::from(noteMeta(call.data, stringMember(call.args, "id").value_or("")));
}

// A missing or unknown view name falls back to today, and the reply carries the view that was
// really used.
JSONValue tasksList(const ViewCall& call) {
    auto view = fromRawValue<TaskViewName>(stringMember(call.args, "view").value_or(""))
                    .value_or(TaskViewName::today);
    auto rows = tasksInView(call.data, view);
    // The total counts tasks, not groups: two notes with three tasks each give 6.
    TasksValue value{view, {}, static_cast<std::int64_t>(rows.size())};
    for (auto& [noteId, tasks] : groupTasksByNote(rows)) {
        // Title and icon are copied out before tasks is moved into the group below. front() is
        // valid because each group holds at least one task.
        auto title = tasks.front().noteTitle;
        auto icon = tasks.front().noteIcon;
        value.groups.push_back(TaskGroup{noteId, TaskGroup::Kind::note, title, icon, std::move(tasks)});
    }
    // Plain < ignores the locale and letter case rules that the note list's title sort follows.
    // Groups with equal titles keep the order in which they were first seen.
    std::stable_sort(value.groups.begin(), value.groups.end(),
                     [](const TaskGroup& a, const TaskGroup& b) { return a.title < b.title; });
    return JSONValue::from(value);
}

JSONValue tasksCounts(const ViewCall& call) {
    // Counting through tasksInView keeps each number equal to the length of the matching
    // tasks.list. The views overlap, so one open task can count in inbox, today and all at once.
    auto count = [&](TaskViewName view) {
        return static_cast<std::int64_t>(tasksInView(call.data, view).size());
    };
    return JSONValue::from(TaskCounts{count(TaskViewName::inbox), count(TaskViewName::today),
                                      count(TaskViewName::upcoming), count(TaskViewName::all), 0});
}

JSONValue tasksRange(const ViewCall& call) {
    auto from = stringMember(call.args, "from").value_or("");
    // "~" sorts after digits, so a missing end leaves the range open for dates that start with a
    // digit.
    auto to = stringMember(call.args, "to").value_or("~");
    TasksRangeValue value;
    for (const auto& task : call.data.taskRows) {
        // A task without a due date counts as the empty text, so it is kept only when the range
        // has no lower bound. Both ends are inclusive, and done tasks are kept too.
        auto due = task.dueDate.value_or("");
        if (due >= from && due <= to) value.tasks.push_back(task);
    }
    return JSONValue::from(value);
}

JSONValue graph(const ViewCall&) {
    return JSONValue::from(demoGraph());
}

JSONValue calendarEvents(const ViewCall& call) {
    // Turning a double outside the 64-bit range into an integer is undefined, so both bounds go
    // through clampToInt64. A missing end means no upper limit.
    auto from = clampToInt64(numberMember(call.args, "from").value_or(0));
    auto to = numberMember(call.args, "to") ? clampToInt64(*numberMember(call.args, "to"))
                                            : std::numeric_limits<std::int64_t>::max();
    CalendarEventsValue value;
    // Keeps events that overlap the range, not just those inside it. An event from 10 to 20 is
    // kept for the range 15 to 30 but not for 20 to 30, as touching ends do not overlap.
    for (const auto& event : call.data.events)
        if (event.end > from && event.start < to) value.events.push_back(event);
    return JSONValue::from(value);
}

JSONValue homeStats(const ViewCall& call) {
    const auto& data = call.data;
    // Archived notes are counted here, unlike in the "All notes" row of the home view.
    auto notes = std::count_if(data.notes.begin(), data.notes.end(),
                               [](const NoteRow& note) { return !note.inTrash && note.kind != "template"; });
    auto open = std::count_if(data.taskRows.begin(), data.taskRows.end(),
                              [](const TaskRow& task) { return task.status == "open"; });
    // The second figure scales with the note count: 10 notes give 4120. Finished tasks are all
    // tasks minus the open ones, so any status other than "open" counts as finished.
    HomeStatsValue stats{notes,
                         notes * 412,
                         7,
                         static_cast<std::int64_t>(data.folders.size()),
                         static_cast<std::int64_t>(data.taskRows.size()) - open,
                         open,
                         {1, 0, 2, 1, 0, 3, 2},
                         false};
    return JSONValue::from(stats);
}

JSONValue homePrefs(const ViewCall& call) {
    return JSONValue::from(HomePrefsValue{call.data.homeLayout, call.data.pinnedNote});
}

JSONValue calendarsList(const ViewCall&) {
    return JSONValue::from(CalendarsValue{});
}

JSONValue notesMeta(const ViewCall& call) {
    NotesMetaValue value;
    // Repeated ids give repeated entries, and a request without ids gives an empty list.
    for (const auto& id : stringsMember(call.args, "ids").value_or(std::vector<std::string>{}))
        value.notes.push_back(noteBrief(call.data, id));
    return JSONValue::from(value);
}

JSONValue placesMovePreview(const ViewCall& call) {
    PlaceMovePreview preview{};
    preview.from = call.data.place;
    preview.destinations = {
        PlaceMoveDestination{"acct:work|personal", "Work account", "acct:work", "personal", false},
        PlaceMoveDestination{"library|personal", "On this Mac", "library", "personal", true}};
    // The destinations must be filled before this lookup. A value that is not among them leaves to
    // empty and fits unset.
    if (auto to = stringMember(call.args, "to")) {
        preview.to = destination(*to, preview.destinations);
        if (preview.to) preview.fits = true;
    }
    preview.folders = static_cast<std::int64_t>(call.data.folders.size());
    preview.notes = static_cast<std::int64_t>(call.data.notes.size());
    preview.everything = true;
    return JSONValue::from(preview);
}

JSONValue notificationsList(const ViewCall& call) {
    NotificationsValue value{};
    value.rows = call.data.notificationRows;
    // Counted from the same rows that are sent, so the number and the list cannot disagree.
    value.unread = std::count_if(value.rows.begin(), value.rows.end(),
                                 [](const NotificationRow& row) { return !row.read; });
    return JSONValue::from(value);
}

JSONValue search(const ViewCall& call) {
    auto text = stringMember(call.args, "text").value_or("");
    auto needle = folded(text);
    SearchValue value{text, {}, false};
    for (const auto& note : call.data.notes) {
        if (note.inTrash) continue;
        // Either field may match, and both sides are folded, so "PLAN" finds "plan". An empty
        // search text skips this test and returns every note outside the trash, in the data's
        // order.
        if (!needle.empty() && folded(note.title).find(needle) == std::string::npos &&
            folded(note.excerpt).find(needle) == std::string::npos)
            continue;
        SearchHit hit{};
        hit.id = note.id;
        hit.title = note.title;
        hit.icon = note.icon;
        hit.snippet = note.excerpt;
        hit.folder = note.folder;
        hit.updatedAt = note.updatedAt;
        hit.archived = note.archived;
        hit.kind = note.kind;
        // The same mark is sent whether the title or the excerpt matched.
        hit.matchIn = "text";
        value.hits.push_back(std::move(hit));
    }
    return JSONValue::from(value);
}

JSONValue foldersCards(const ViewCall& call) {
    // Malformed arguments fail here, before any card is built.
    auto cards = decodeArgs<FolderCardsArgs>(call);
    // Without a parentId this is empty and equals the empty parent of top-level folders, so the
    // reply holds the top level. With all set, the parent is not compared.
    auto parent = stringMember(call.args, "parentId");
    const auto visible = visibleNotes(call.data);
    FolderCardsValue value;
    for (const auto& folder : call.data.folders)
        if (cards.all.value_or(false) || folder.parentId == parent)
            value.folders.push_back(folderCard(call.data, folder, visible));
    return JSONValue::from(value);
}

// One page of the selected notes, as a list diff that replaces the whole list.
JSONValue notesListPage(const ViewCall& call) {
    // The whole list is filtered and sorted for each page, because total needs the full count.
    const auto rows = notesList(call.data, decodeArgs<NotesListArgs>(call));
    // Negative windows count as empty from the top; the end saturates instead of overflowing.
    const std::int64_t start = std::max<std::int64_t>(call.window ? call.window->start : 0, 0);
    // Without a window the page is the first 200 rows.
    const std::int64_t count = std::max<std::int64_t>(call.window ? call.window->count : 200, 0);
    const auto total = static_cast<std::int64_t>(rows.size());
    // A start past the end gives an empty page, while the reply still reports the start that was
    // asked for.
    const std::int64_t from = std::min(start, total);
    // With 250 rows, start 200 and count 100, only 50 remain, so the page ends at 250. Comparing
    // with the remainder avoids the sum from + count, which could overflow.
    const std::int64_t to = count > total - from ? total : from + count;
    JSONValue::Array order;
    JSONValue::Object upsert;
    for (auto i = from; i < to; ++i) {
        const auto& row = rows[static_cast<std::size_t>(i)];
        // order carries the sequence of ids and upsert the rows by id; a reader needs both to
        // rebuild the page.
        order.emplace_back(row.id);
        upsert.insert_or_assign(row.id, JSONValue::from(row));
    }
    return JSONValue(JSONValue::Object{
        {"reset", JSONValue(true)},
        {"total", JSONValue(static_cast<double>(total))},
        {"complete", JSONValue(true)},
        {"start", JSONValue(static_cast<double>(start))},
        {"order", JSONValue(std::move(order))},
        {"upsert", JSONValue(std::move(upsert))},
    });
}

// A new view needs a handler of the ViewHandler shape and a row here; lookup and viewNames both
// read this table.
const NamedHandler<ViewHandler> viewTable[] = {
    {"session", built<sessionValue>},
    {"vault.summary", vaultSummary},
    {"e2ee.state", encryptionState},
    {"places.list", built<placesValue>},
    {"home", built<homeValue>},
    {"folders.tree", foldersTree},
    {"sync.status", built<syncValue>},
    {"settings.query", settingsQuery},
    {"note.meta", noteMetaView},
    {"tasks.list", tasksList},
    {"tasks.counts", tasksCounts},
    {"tasks.range", tasksRange},
    {"graph", graph},
    {"calendars.events", calendarEvents},
    {"home.stats", homeStats},
    {"home.prefs", homePrefs},
    {"calendars.list", calendarsList},
    {"notes.meta", notesMeta},
    {"places.move.preview", placesMovePreview},
    {"notifications.list", notificationsList},
    {"search", search},
    {"folders.cards", foldersCards},
    {"notes.list", notesListPage},
};

} // namespace

// An unlisted name throws before any handler runs. The temporary ViewCall lives until the handler
// returns, and the result is handed back by value.
JSONValue DemoEngine::view(const std::string& name, const JSONValue& args,
                           const std::optional<ListWindow>& window) const {
    const auto* handler = findHandler(viewTable, name);
    if (!handler) unknownView(name);
    return (*handler)(ViewCall{data_, name, args, window});
}

std::vector<std::string_view> DemoEngine::viewNames() {
    return namesOf(viewTable);
}

} // namespace quorin
