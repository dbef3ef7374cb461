// The views the demo answers, computed from its data; views never change it.
#include "demo-engine/DemoEngine.hpp"

#include "demo-engine/DemoArgs.hpp"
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

[[noreturn]] void failView(std::string code, std::string message) {
    throw EngineFailure::engine(EngineError{std::move(code), std::move(message), std::nullopt});
}

[[noreturn]] void unknownView(const std::string& name) {
    failView("unknown_view", std::string(texts::noViewNamed) + name + ".");
}

// The failure names the view only: argument values may be anything the sender typed.
template <class Args> Args decodeArgs(const JSONValue& args, const std::string& name) {
    try {
        return args.decode<Args>();
    } catch (const DecodeError&) {
        failView("invalid_args", std::string(texts::badViewArguments) + name + " are not valid.");
    }
}

std::string folded(const std::string& text) {
    gchar* lower = g_utf8_casefold(text.c_str(), -1);
    std::string result(lower);
    g_free(lower);
    return result;
}

std::vector<PlaceMoveDestination> moveDestinations() {
    return {PlaceMoveDestination{"acct:work|personal", "Work account", "acct:work", "personal", false},
            PlaceMoveDestination{"library|personal", "On this Mac", "library", "personal", true}};
}

JSONValue notesListPage(const std::vector<NoteRow>& rows, const std::optional<ListWindow>& window) {
    // Negative windows count as empty from the top; the end saturates instead of overflowing.
    const std::int64_t start = std::max<std::int64_t>(window ? window->start : 0, 0);
    const std::int64_t count = std::max<std::int64_t>(window ? window->count : 200, 0);
    const auto total = static_cast<std::int64_t>(rows.size());
    const std::int64_t from = std::min(start, total);
    const std::int64_t to = count > total - from ? total : from + count;
    JSONValue::Array order;
    JSONValue::Object upsert;
    for (auto i = from; i < to; ++i) {
        const auto& row = rows[static_cast<std::size_t>(i)];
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

} // namespace

JSONValue DemoEngine::view(const std::string& name, const JSONValue& args,
                           const std::optional<ListWindow>& window) const {
    const auto& data = data_;
    if (name == "session") return JSONValue::from(sessionValue(data));
    if (name == "vault.summary") {
        VaultSummaryValue summary{};
        summary.state = data.vaultState;
        if (data.vaultState != VaultState::none) summary.vaultId = "01JVAULT000000000000000001";
        summary.personal = true;
        summary.local = false;
        summary.role = "owner";
        summary.autoLockMinutes = 5;
        summary.moreSections = {VaultSection::health, VaultSection::activity, VaultSection::trash,
                                VaultSection::settings};
        summary.passcodeLengths = {6, 8, 12};
        return JSONValue::from(summary);
    }
    if (name == "e2ee.state") {
        E2eeStateValue state{
            data.e2eeLock,
            data.approval,
            data.approvalCode,
            {E2eeUnlockMethod::approve, E2eeUnlockMethod::passphrase, E2eeUnlockMethod::recovery},
            "this Mac"};
        return JSONValue::from(state);
    }
    if (name == "places.list") return JSONValue::from(placesValue(data));
    if (name == "home") return JSONValue::from(homeValue(data));
    if (name == "folders.tree")
        return JSONValue::from(FoldersTreeValue{data.space, data.folders, data.tags, std::nullopt});
    if (name == "sync.status") return JSONValue::from(syncValue(data));
    if (name == "settings.query") {
        const auto* inner = args["args"];
        if (stringMember(args, "key") == "convex" && inner &&
            stringMember(*inner, "fn") == "sidebarLayout.get")
            return JSONValue(JSONValue::Object{{"data", data.sidebarLayout}});
        unknownView(name);
    }
    if (name == "note.meta") return JSONValue::from(noteMeta(data, stringMember(args, "id").value_or("")));
    if (name == "tasks.list") {
        auto view =
            fromRawValue<TaskViewName>(stringMember(args, "view").value_or("")).value_or(TaskViewName::today);
        auto rows = tasksInView(data, view);
        TasksValue value{view, {}, static_cast<std::int64_t>(rows.size())};
        for (auto& [noteId, tasks] : groupTasksByNote(rows)) {
            auto title = tasks.front().noteTitle;
            auto icon = tasks.front().noteIcon;
            value.groups.push_back(TaskGroup{noteId, TaskGroup::Kind::note, title, icon, std::move(tasks)});
        }
        std::stable_sort(value.groups.begin(), value.groups.end(),
                         [](const TaskGroup& a, const TaskGroup& b) { return a.title < b.title; });
        return JSONValue::from(value);
    }
    if (name == "tasks.counts") {
        auto count = [&](TaskViewName view) {
            return static_cast<std::int64_t>(tasksInView(data, view).size());
        };
        return JSONValue::from(TaskCounts{count(TaskViewName::inbox), count(TaskViewName::today),
                                          count(TaskViewName::upcoming), count(TaskViewName::all), 0});
    }
    if (name == "tasks.range") {
        auto from = stringMember(args, "from").value_or("");
        auto to = stringMember(args, "to").value_or("~");
        TasksRangeValue value;
        for (const auto& task : data.taskRows) {
            auto due = task.dueDate.value_or("");
            if (due >= from && due <= to) value.tasks.push_back(task);
        }
        return JSONValue::from(value);
    }
    if (name == "graph") return JSONValue::from(demoGraph());
    if (name == "calendars.events") {
        auto from = clampToInt64(numberMember(args, "from").value_or(0));
        auto to = numberMember(args, "to") ? clampToInt64(*numberMember(args, "to"))
                                           : std::numeric_limits<std::int64_t>::max();
        CalendarEventsValue value;
        for (const auto& event : data.events)
            if (event.end > from && event.start < to) value.events.push_back(event);
        return JSONValue::from(value);
    }
    if (name == "home.stats") {
        auto notes = std::count_if(data.notes.begin(), data.notes.end(), [](const NoteRow& note) {
            return !note.inTrash && note.kind != "template";
        });
        auto open = std::count_if(data.taskRows.begin(), data.taskRows.end(),
                                  [](const TaskRow& task) { return task.status == "open"; });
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
    if (name == "home.prefs") return JSONValue::from(HomePrefsValue{data.homeLayout, data.pinnedNote});
    if (name == "calendars.list") return JSONValue::from(CalendarsValue{});
    if (name == "notes.meta") {
        NotesMetaValue value;
        for (const auto& id : stringsMember(args, "ids").value_or(std::vector<std::string>{}))
            value.notes.push_back(noteBrief(data, id));
        return JSONValue::from(value);
    }
    if (name == "places.move.preview") {
        PlaceMovePreview preview{};
        preview.from = data.place;
        preview.destinations = moveDestinations();
        if (auto to = stringMember(args, "to")) {
            preview.to = destination(*to, preview.destinations);
            if (preview.to) preview.fits = true;
        }
        preview.folders = static_cast<std::int64_t>(data.folders.size());
        preview.notes = static_cast<std::int64_t>(data.notes.size());
        preview.everything = true;
        return JSONValue::from(preview);
    }
    if (name == "notifications.list") {
        NotificationsValue value{};
        value.rows = data.notificationRows;
        value.unread = std::count_if(value.rows.begin(), value.rows.end(),
                                     [](const NotificationRow& row) { return !row.read; });
        return JSONValue::from(value);
    }
    if (name == "search") {
        auto text = stringMember(args, "text").value_or("");
        auto needle = folded(text);
        SearchValue value{text, {}, false};
        for (const auto& note : data.notes) {
            if (note.inTrash) continue;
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
            hit.matchIn = "text";
            value.hits.push_back(std::move(hit));
        }
        return JSONValue::from(value);
    }
    if (name == "folders.cards") {
        auto cards = decodeArgs<FolderCardsArgs>(args, name);
        auto parent = stringMember(args, "parentId");
        const auto visible = visibleNotes(data);
        FolderCardsValue value;
        for (const auto& folder : data.folders)
            if (cards.all.value_or(false) || folder.parentId == parent)
                value.folders.push_back(folderCard(data, folder, visible));
        return JSONValue::from(value);
    }
    if (name == "notes.list")
        return notesListPage(notesList(data, decodeArgs<NotesListArgs>(args, name)), window);
    unknownView(name);
}

} // namespace quorin
