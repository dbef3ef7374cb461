/*
 * Fills a DemoData with a small, connected library laid out around a given moment. The helpers
 * turn short argument lists into full rows, and seed assigns whole collections, so whatever those
 * held before is replaced. Offsets are in seconds and are scaled to milliseconds when a row is
 * made. Rows refer to one another by repeated ids, titles and icons that nothing here checks, so a
 * change to a note or folder has to be carried through its chips, tasks and notifications. Folder
 * counts are worked out last, from the finished notes.
 */
#include "demo-engine/DemoSeed.hpp"

#include "demo-engine/DemoMutations.hpp"
#include "demo-engine/DemoTexts.hpp"
#include "demo-engine/DemoValues.hpp"

#include <cmath>

namespace quorin::demo {

using namespace contract;

namespace {

// In milliseconds, because it is taken from updatedAt after that has been scaled.
constexpr double twentyDays = 1728000000;

std::string str(std::string_view text) {
    return std::string(text);
}

// Filled by position in the table below, so the order of the fields matters. The defaults let an
// entry stop early, and most entries leave out the last ones.
struct NoteSeed {
    std::string id;
    std::string title;
    std::optional<std::string> icon = std::nullopt;
    std::optional<FolderChip> folder = std::nullopt;
    bool ideasTag = false;
    bool starred = false;
    // The key of a themed cover; without one the note gets the cover kind "none".
    std::optional<std::string> theme = std::nullopt;
    // Seconds from now to the last update, negative for the past: -3600 is an hour ago.
    double offset = 0;
    std::string excerpt;
    std::optional<std::vector<PreviewLine>> preview = std::nullopt;
    bool serif = false;
    std::string kind = "document";
};

// With now = 1800000000, an offset of -3600 gives updatedAt 1799996400000 and createdAt
// 1798268400000, twenty days earlier. Notes start neither archived nor in the trash; seed sets
// those flags afterwards.
NoteRow noteFrom(const NoteSeed& seed, double now) {
    NoteRow note{};
    note.id = seed.id;
    note.title = seed.title;
    note.icon = seed.icon;
    note.kind = seed.kind;
    note.excerpt = seed.excerpt;
    note.preview = seed.preview;
    note.cover = seed.theme ? CardCover{"theme", seed.theme} : CardCover{"none", std::nullopt};
    note.style = defaultStyle();
    if (seed.serif) note.style.font = "serif";
    note.starred = seed.starred;
    note.updatedAt = (now + seed.offset) * 1000;
    note.createdAt = note.updatedAt - twentyDays;
    note.folder = seed.folder;
    if (seed.ideasTag) note.tags = {TagChip{"tag_ideas", "ideas", "marigold"}};
    note.encrypted = false;
    note.archived = false;
    note.inTrash = false;
    note.sync = SyncMark::saved;
    // Built from the id and the update time, so the same now gives the same text. The cast to an
    // integer keeps a decimal part out of it.
    note.h = note.id + "-" + std::to_string(static_cast<std::int64_t>(std::trunc(note.updatedAt)));
    return note;
}

PreviewLine line(std::string type, std::string text) {
    PreviewLine preview{};
    preview.t = std::move(type);
    preview.x = std::move(text);
    return preview;
}

PreviewLine heading(std::string text, std::int64_t level) {
    auto preview = line("heading", std::move(text));
    preview.l = level;
    return preview;
}

PreviewLine todo(std::string text, bool checked) {
    auto preview = line("todo", std::move(text));
    preview.c = checked;
    return preview;
}

// The values go in by position and must follow the field order of FolderNode. Depth and child
// count are given by hand, so they have to agree with the parent ids of the other rows.
FolderNode folder(std::string id, std::string name, std::optional<std::string> color,
                  std::optional<std::string> parent, std::int64_t depth, std::string rank,
                  std::int64_t children, SyncMark sync) {
    return FolderNode{std::move(id),
                      std::move(name),
                      std::move(color),
                      std::move(parent),
                      depth,
                      std::move(rank),
                      children,
                      std::nullopt,
                      false,
                      sync,
                      false};
}

// The note's title and icon are copied into the row, not looked up. Overdue is also passed in and
// not derived from the due date.
TaskRow task(std::string id, std::string noteId, std::string noteTitle, std::optional<std::string> icon,
             std::string title, std::string status, std::optional<std::string> due,
             std::optional<std::string> time, bool overdue, double updatedAt) {
    TaskRow row{};
    row.id = std::move(id);
    row.noteId = std::move(noteId);
    row.noteTitle = std::move(noteTitle);
    row.noteIcon = std::move(icon);
    row.title = std::move(title);
    row.status = std::move(status);
    row.dueDate = std::move(due);
    row.dueTime = std::move(time);
    row.updatedAt = updatedAt;
    row.overdue = overdue;
    return row;
}

// Here at is already in milliseconds; the calls below scale their offsets first.
NotificationRow notification(std::string id, std::string kind, std::string title, std::string body, double at,
                             bool read, std::string route, std::optional<std::string> actor,
                             std::optional<std::string> noteId, std::optional<std::string> noteTitle,
                             std::int64_t count) {
    NotificationRow row{};
    row.id = std::move(id);
    row.kind = std::move(kind);
    row.title = std::move(title);
    row.body = std::move(body);
    row.at = at;
    row.read = read;
    row.route = std::move(route);
    row.actorName = std::move(actor);
    row.noteId = std::move(noteId);
    row.noteTitle = std::move(noteTitle);
    row.count = count;
    return row;
}

} // namespace

// Takes now in seconds. Calling it again lays the same library out around the new moment.
void seed(DemoData& data, double now) {
    const auto first = str(texts::firstCollaborator);
    const auto second = str(texts::secondCollaborator);
    const auto launch = str(texts::launchFolderId);
    auto at = [now](double offset) { return (now + offset) * 1000; };
    // Calendar events take whole milliseconds as integers, while the other rows keep a double.
    auto eventAt = [now](double offset) {
        return static_cast<std::int64_t>(std::trunc((now + offset) * 1000));
    };

    // The first event starts 25 minutes after now and lasts an hour; the second starts after four
    // hours and also lasts one.
    data.events = {
        CalendarEvent{"evt_1", str(texts::workCalendarId), "Work", "accent", "Design review", "Studio", "",
                      eventAt(1500), eventAt(5100), false},
        CalendarEvent{"evt_2", "cal_home", "Home", "moss", "Run with " + second, "", "", eventAt(14400),
                      eventAt(18000), false},
    };

    // Ranks order siblings only, so "a" can appear at each level. The roots run from "a" to "d",
    // and one folder is left waiting to sync while the rest are saved.
    data.folders = {
        folder("fld_work", "Work", "orange", std::nullopt, 0, "a", 1, SyncMark::saved),
        folder("fld_projects", "Projects", std::nullopt, "fld_work", 1, "a", 1, SyncMark::saved),
        folder(launch, "Launch 1.1", "violet", "fld_projects", 2, "a", 0, SyncMark::saved),
        folder("fld_trips", "Trips", "green", std::nullopt, 0, "b", 0, SyncMark::saved),
        folder("fld_reading", "Reading", "amber", std::nullopt, 0, "c", 0, SyncMark::waiting),
        folder("fld_recipes", "Recipes", "coral", std::nullopt, 0, "d", 0, SyncMark::saved),
    };
    data.tags = {TagRow{"tag_ideas", "ideas", "amber"}, TagRow{"tag_people", "people", "violet"}};

    // Chips repeat the id, name and color of the folder rows above. The recount matches them by id
    // alone, so a wrong name or color would go unnoticed there.
    const FolderChip trips{"fld_trips", "Trips", "green"};
    const FolderChip work{"fld_work", "Work", "orange"};
    // The order matters: two notes are picked out by position after the table is turned into rows.
    // Among the entries are a note with no title, one of kind "template", and some with no folder,
    // icon or preview.
    const std::vector<NoteSeed> seeds{
        {"doc_kyoto", "Kyoto in November", "\U0001F5FA\uFE0F", trips, true, true, "art-03", -3600,
         "Book the ryokan, rail pass, the moss garden.",
         std::vector<PreviewLine>{heading("Kyoto in November", 1), todo("Book the ryokan", true),
                                  todo("Rail pass", false)}},
        {"doc_launch", "Launch plan", "\U0001F680", FolderChip{launch, "Launch 1.1", "violet"}, false, true,
         std::nullopt, -7200, "Native frame, contract, TestFlight, notarized build.",
         std::vector<PreviewLine>{heading("Milestones", 2), line("bulleted", "M1: vertical slice"),
                                  line("bulleted", "M2: every screen native")}},
        {"doc_standup", "Standup notes", std::nullopt, work, false, false, std::nullopt, -18000,
         "Mac frame tabs and sidebar; Home screens; engine views."},
        {"doc_books", "Books to read", "\U0001F4DA", FolderChip{"fld_reading", "Reading", "amber"}, false,
         false, "art-12", -93600, "The Dispossessed, Piranesi, A Psalm for the Wild-Built.",
         std::vector<PreviewLine>{line("numbered", "The Dispossessed"), line("numbered", "Piranesi")}, true},
        {"doc_bread", "Sourdough", "\U0001F35E", FolderChip{"fld_recipes", "Recipes", "coral"}, false, false,
         "art-21", -180000, "Levain at 9, mix at 1, bake at 7."},
        {"doc_ideas", "Ideas", std::nullopt, std::nullopt, true, false, std::nullopt, -28800,
         "A folder card that peeks; a calmer sync status."},
        {"doc_meeting", "Meeting with " + first, std::nullopt, work, false, false, std::nullopt, -108000,
         "Pricing, the 30% margin rule, per-seat plans."},
        {"doc_untitled", "", std::nullopt, std::nullopt, false, false, std::nullopt, -259200, ""},
        {"doc_lisbon", "Lisbon weekend", "\U0001F1F5\U0001F1F9", trips, false, false, "art-07", -720000,
         "Trams, tiles, past\u00e9is."},
        {"tpl_weekly", "Weekly review", std::nullopt, std::nullopt, false, false, std::nullopt, -1440000,
         "What went well, what to change.", std::nullopt, false, "template"},
        {"doc_old", "Old roadmap", std::nullopt, work, false, false, std::nullopt, -3240000,
         "Superseded by the native plan."},
        {"doc_trash", "Scratch", std::nullopt, std::nullopt, false, false, std::nullopt, -360000, ""},
    };
    data.notes.clear();
    for (const auto& seed : seeds)
        data.notes.push_back(noteFrom(seed, now));
    // Positions 10 and 11 are doc_old and doc_trash. An entry added ahead of them shifts both, and
    // these indexes must move with it.
    data.notes[10].archived = true;
    data.notes[11].inTrash = true;

    // All the tasks share one update time, two hours before now.
    const double taskTime = at(-7200);
    const std::string kyoto = "Kyoto in November", launchPlan = "Launch plan", bread = "Sourdough";
    const std::string map = "\U0001F5FA\uFE0F", rocket = "\U0001F680", loaf = "\U0001F35E";
    // Due dates are measured against texts::today, not now: t1 and t6 fall on that day, and t3 on
    // the day before, so it is marked overdue. t7 is earlier still but done, so it is not. The
    // note id "inbox" of t5 matches no seeded note.
    data.taskRows = {
        task("t1", "doc_kyoto", kyoto, map, "Book the ryokan", "open", "2026-10-24", "10:00", false,
             taskTime),
        task("t2", "doc_kyoto", kyoto, map, "Rail pass", "open", "2026-10-28", std::nullopt, false, taskTime),
        task("t3", "doc_launch", launchPlan, rocket, "Send the Mac frame screenshots", "open", "2026-10-23",
             std::nullopt, true, taskTime),
        task("t4", "doc_launch", launchPlan, rocket, "TestFlight build for the owner", "open", "2026-10-30",
             std::nullopt, false, taskTime),
        task("t5", "inbox", "Inbox", std::nullopt, "Call " + first + " about pricing", "open", std::nullopt,
             std::nullopt, false, taskTime),
        task("t6", "doc_bread", bread, loaf, str(texts::breadChore), "open", "2026-10-24", "21:00", false,
             taskTime),
        task("t7", "doc_bread", bread, loaf, "Order flour", "done", "2026-10-20", std::nullopt, false,
             taskTime),
    };

    // Newest first, from half an hour to fifty hours ago, with just the last one read. A route to
    // a note is "/d/" followed by its id; the share has no note and leads to "/shared". The count
    // of 2 in n2 repeats the number in its title.
    data.notificationRows = {
        notification("n1", "mention", first + " mentioned you in Launch plan",
                     "Can you check the Mac frame screenshots?", at(-1800), false, "/d/doc_launch", first,
                     "doc_launch", launchPlan, 1),
        notification("n2", "comment", "2 new comments on Kyoto in November", "", at(-10800), false,
                     "/d/doc_kyoto", second, "doc_kyoto", kyoto, 2),
        notification("n3", "share", second + " shared Reading list with you", "", at(-108000), false,
                     "/shared", second, std::nullopt, std::nullopt, 1),
        notification("n4", "reminder", "Book the ryokan", "Due today", at(-180000), true, "/d/doc_kyoto",
                     std::nullopt, "doc_kyoto", kyoto, 1),
    };

    // Has to follow the archive and trash flags, which decide what counts. fld_work comes to 2, as
    // doc_old is archived, and fld_projects to 0, as the launch note belongs to the folder inside
    // it.
    recountFolderNotes(data);
}

} // namespace quorin::demo
