// The task, calendar, account, settings, sharing, invitation, assistant, home, move, research,
// storage and draft payloads: what each decodes from, what it writes back, where it fails.
#include "PayloadCases.hpp"

using namespace quorin::contract;
using namespace quorin::contract::testing;

namespace {

// Holds seven fields of a TaskRow and leaves out nine: noteIcon, dueDate, dueTime, priority,
// assigneeId, assigneeName, reminderAt, repeat and completedAt. The table expects all nine back as
// null, so the written object has sixteen keys. Giving one of them a value here changes the
// expected text in the table too.
const char* const taskRow = R"({"id":"t","noteId":"n","noteTitle":"N","title":"Call","status":"someday",
    "updatedAt":5,"overdue":false})";

// Each row gives a type name, the JSON to decode and the expected result. A leading exclamation
// mark means a failure, given as path and reason; otherwise it is the JSON written back. An absent
// field can stay absent, like dueDate in TaskUpdateArgs, or become null, like dueDate in TaskRow.
// A given null can be kept, as dueTime is, or dropped, as force is in AgentUndoArgs. The ending of
// a type name does not settle this: HomeSetLayoutArgs writes a null layout for an empty object.
const PayloadCase cases[] = {
    // Tasks.
    {"TaskUpdateArgs", R"({"id":"t"})", R"({"id":"t"})"},
    {"TaskUpdateArgs", R"({"id":"t","dueDate":"2026-10-25","dueTime":null})",
     R"({"id":"t","dueDate":"2026-10-25","dueTime":null})"},
    {"TaskUpdateArgs", R"({"id":"t","dueTime":900})", "!dueTime: expected a string"},
    {"TaskUpdateArgs", R"({"id":"t","priority":"none","reminderAt":null})",
     R"({"id":"t","priority":"none","reminderAt":null})"},
    {"TaskCreateArgs", R"({"text":"x","priority":"none"})",
     "!priority: not a case of TaskCreateArgs.Priority"},
    {"TaskRow", taskRow,
     R"({"id":"t","noteId":"n","noteTitle":"N","noteIcon":null,"title":"Call","status":"someday","dueDate":null,
        "dueTime":null,"priority":null,"assigneeId":null,"assigneeName":null,"reminderAt":null,"repeat":null,
        "completedAt":null,"updatedAt":5,"overdue":false})"},
    {"TasksValue", R"({"view":"today","total":0,"groups":[{"id":"g","kind":"week","title":"","tasks":[]}]})",
     "!groups[0].kind: not a case of TaskGroup.Kind"},
    {"TasksListArgs", R"({"view":"mine"})", R"({"view":"mine"})"},
    {"TasksListArgs", R"({"view":"later"})", "!view: not a case of TaskViewName"},
    {"TaskCounts", R"({"inbox":1,"today":2,"upcoming":3,"all":4,"completed":5})", "!mine: missing"},
    {"TaskMoveArgs", R"({"id":"t"})", R"({"id":"t"})"},
    // Calendars and members.
    {"CalendarUpdateArgs", R"({"id":"c","visible":false})", R"({"id":"c","visible":false})"},
    {"CalendarAddArgs", R"({"url":"https://x"})", R"({"url":"https://x"})"},
    {"CalendarSubscription",
     R"({"id":"c","name":"W","url":"u","color":"moss","visible":true,"loading":false})",
     R"({"id":"c","name":"W","url":"u","color":"moss","visible":true,"lastFetchedAt":null,"lastError":null,
        "eventCount":null,"loading":false})"},
    {"CalendarEvent",
     R"({"id":"e","calendarId":"c","calendarName":"W","color":"moss","title":"T","description":"",
        "start":0,"end":1,"allDay":true})",
     "!location: missing"},
    {"MemberRow", R"({"id":"m","name":"N","email":"e","role":"admin"})", "!isYou: missing"},
    // Account and settings.
    {"AccountDetails", R"({"profile":{"id":"p","name":"N","email":"e"},"spaces":[]})",
     R"({"profile":{"id":"p","name":"N","email":"e","avatarUrl":null},"plan":null,"storage":null,
        "devicesActive":null,"deviceLimit":null,"spaces":[]})"},
    {"AccountDetails",
     R"({"profile":{"id":"p","name":"N","email":"e"},"spaces":[{"id":"s","kind":"team","name":"S","role":"r"}]})",
     "!spaces[0].kind: not a case of AccountSpace.Kind"},
    {"StorageInfo", R"({"usedBytes":5,"limitBytes":null})", R"({"usedBytes":5,"limitBytes":null})"},
    {"PlanInfo", R"({"tier":"pro","id":"p","paid":true,"trialing":false})", "!ai: missing"},
    {"SettingsUpdateArgs", R"({})", R"({})"},
    {"NotificationEmailsArgs", R"({"digest":"daily"})", R"({"digest":"daily"})"},
    {"NotificationEmailsArgs", R"({"digest":"weekly"})",
     "!digest: not a case of NotificationEmailsArgs.Digest"},
    {"AiPrefArgs", R"({"key":"webResearch","on":false})", R"({"key":"webResearch","on":false})"},
    {"SecuritySettings", R"({"sessions":[],"passkeys":[],"methods":[]})",
     R"({"sessions":[],"twoFactor":null,"passkeys":[],"methods":[]})"},
    {"AppearanceSettings", R"({"appearance":"auto","editorZoom":1,"editorZooms":[]})",
     "!appearance: not a case of AppearanceSettings.Appearance"},
    {"NotificationSettings", R"({"topics":[],"digest":"weekly","productEmail":true})",
     R"({"topics":[],"digest":"weekly","productEmail":true})"},
    // Page sharing and invitations.
    {"PublicLinkCreateArgs", R"({"noteId":"n","theme":"docs"})", R"({"noteId":"n","theme":"docs"})"},
    {"PublicLinkRow", R"({"id":"l","tokenHint":"ab","expired":false,"hasPassword":false,"allowIndexing":false,
        "theme":"note","viewCount":0,"createdAt":1,"encrypted":false})",
     R"({"id":"l","tokenHint":"ab","expiresAt":null,"expired":false,"hasPassword":false,"allowIndexing":false,
        "theme":"note","viewCount":0,"createdAt":1,"encrypted":false})"},
    {"SharingValue",
     R"({"noteId":"n","accessMode":"restricted","yourAccess":"full","canManage":true,"canShare":true,
        "youAreGuest":false,"ownerName":"O","people":[],"invites":[],"publicLinksAvailable":true,"encrypted":false})",
     "!links: missing"},
    {"AccessModeArgs", R"({"noteId":"n","mode":"personal"})", "!mode: not a case of AccessModeArgs.Mode"},
    {"WebShowArgs", R"({"page":"settings.connectedApps"})", R"({"page":"settings.connectedApps"})"},
    {"WebShowArgs", R"({"page":"settingsConnectedApps"})", "!page: not a case of WebPage"},
    {"InvitePreview", R"({"valid":true,"kind":"page","emailMatches":false})",
     R"({"valid":true,"kind":"page","inviterName":null,"name":null,"roleLabel":null,"emailMatches":false})"},
    {"InviteTokenAcceptResult", R"({})", R"({"noteId":null,"space":null,"folderId":null})"},
    {"InviteDeclineArgs", R"({"kind":"folder","inviteId":"i"})", R"({"kind":"folder","inviteId":"i"})"},
    {"ShareRoleArgs", R"({"noteId":"n","profileId":"p","role":"owner"})",
     "!role: not a case of ShareRoleArgs.Role"},
    // The assistant.
    {"ChatConversationsArgs", R"({"search":"plan"})", R"({"search":"plan"})"},
    {"ChatSendArgs", R"({"text":"hi","mode":"research","web":false})",
     R"({"text":"hi","mode":"research","web":false})"},
    {"ChatSendArgs", R"({"text":"hi","mode":"chat"})", "!mode: not a case of ChatSendArgs.Mode"},
    {"ChatContextArgs", R"({"kind":"notes"})", "!ids: missing"},
    {"ChatSendResult", R"({"conversationId":"c"})", R"({"conversationId":"c","messageId":null})"},
    {"ChatAction", R"({"type":"createFolder","title":"F"})",
     R"({"type":"createFolder","title":"F","markdown":null,"noteId":null,"folderId":null,"folderName":null})"},
    {"ChatMessage", R"({"id":"m","role":"assistant","text":"","status":"done","live":false,"webCitations":[],
        "suggestions":[],"attachments":[],"actions":[],"agentSteps":[],"agentMore":false,"createdAt":0})",
     "!citations: missing"},
    {"ChatMessage", R"({"id":"m","role":"system","text":"","status":"done","live":false,"citations":[],
        "webCitations":[],"suggestions":[],"attachments":[],"actions":[],"agentSteps":[],"agentMore":false,"createdAt":0})",
     "!role: not a case of ChatMessage.Role"},
    {"ChatConversationValue", R"({"found":false,"messages":[]})",
     R"({"found":false,"conversation":null,"messages":[]})"},
    {"ChatSaveArgs", R"({"conversationId":"c"})", R"({"conversationId":"c"})"},
    // Home, moves, research, storage, changes and drafts.
    {"HomeSetLayoutArgs", R"({})", R"({"layout":null})"},
    {"HomeSetPinnedNoteArgs", R"({})", R"({"noteId":null})"},
    {"HomePrefsValue", R"({})", R"({"layout":null,"pinnedNote":null})"},
    {"HomeStatsValue",
     R"({"notes":1,"words":2,"images":3,"folders":4,"tasksDone":5,"tasksOpen":3.5,"week":[],"capped":false})",
     "!tasksOpen: expected an integer"},
    {"HomeLayout", R"({"order":["stats"]})", "!hidden: missing"},
    {"PlaceMovePreviewArgs", R"({})", R"({})"},
    {"PlaceMoveArgs", R"({"to":"library|personal","copy":true,"versions":true})",
     R"({"to":"library|personal","copy":true,"versions":true})"},
    {"PlaceMovePreview", R"({"from":"Work","destinations":[],"folders":0,"notes":0,"everything":true})",
     R"({"from":"Work","destinations":[],"to":null,"folders":0,"notes":0,"everything":true,"fits":null})"},
    {"BlockMoveArgs", R"({"dir":"UP"})", "!dir: not a case of BlockMoveArgs.Dir"},
    {"AgentUndoArgs", R"({"runId":"r","force":null})", R"({"runId":"r"})"},
    {"AgentUndoArgs", R"({"runId":"r","force":"everything"})", "!force: not a case of AgentUndoArgs.Force"},
    {"ResearchStep", R"({"kind":"k","label":"L","status":"running"})",
     R"({"kind":"k","label":"L","status":"running","count":null})"},
    {"FileLink", R"({"sealed":false})",
     R"({"url":null,"filename":null,"mimeType":null,"size":null,"sealed":false})"},
    {"FileLink", R"({"sealed":true,"palette":null})",
     R"({"url":null,"filename":null,"mimeType":null,"size":null,"sealed":true,"palette":null})"},
    {"FileLink", R"({"url":"u"})", "!sealed: missing"},
    {"FileUrlsValue",
     R"({"urls":{"f1":{"sealed":false,"palette":{"paper":"#fff","ink":"#000","paperDark":"#111","inkDark":"#eee"}}}})",
     R"({"urls":{"f1":{"url":null,"filename":null,"mimeType":null,"size":null,"sealed":false,
        "palette":{"paper":"#fff","ink":"#000","paperDark":"#111","inkDark":"#eee"}}}})"},
    {"RecentArgs", R"({"limit":6})", R"({"limit":6})"},
    {"DeviceRemoveCopyArgs", R"({})", R"({})"},
    {"DeviceStorageValue", R"({"keepAll":false,"available":true,"spaces":[]})", "!waiting: missing"},
    {"ChangeDiffBlock", R"({"id":"b","change":"same","t":"paragraph","x":"","parts":null})",
     R"({"id":"b","change":"same","t":"paragraph","x":"","who":null,"at":null})"},
    {"AiSaveDraftArgs", R"({"kind":"note","title":"T","text":"","folderId":null})",
     R"({"kind":"note","title":"T","text":"","folderId":null})"},
    {"SupportSendResult", R"({})", R"({"number":null})"},
};

} // namespace

// A set of allowed texts belongs to one type and field. The priority none is accepted by
// TaskUpdateArgs but refused by TaskCreateArgs, and a weekly digest is accepted by
// NotificationSettings but refused by NotificationEmailsArgs. A failure inside a list carries the
// index from zero, so a bad kind in the first task group is reported at groups[0].kind. Fractions
// are refused where an integer is wanted, as with 3.5 for tasksOpen.
TEST(TasksAccountSharingPayloads, DecodeAndWriteBackAsTheirFamiliesSay) {
    // Break one field per failing row: a failure names a single path, so with two broken fields
    // the expected text would depend on which one is read first. FileLink needs several rows
    // because its fields differ: an absent url comes back as null, an absent palette stays absent,
    // a null palette is kept, and an absent sealed fails.
    expectPayloads(cases);
}

// Decodes the same two options, a and b, once in each order and expects unequal values. The
// comparison of a list therefore has to go position by position; comparing the options as a set
// would call these two equal.
TEST(TasksAccountSharingPayloads, OrderInsideListsCounts) {
    // Looks the type up by its contract name, the same kind of name that opens a table row. The
    // entry offers decode and equals, so the test handles the decoded values without naming their
    // C++ type.
    const auto& type = typeNamed("SettingsAskArgs");
    // Option a stands first here. The query, keys, titles and sections match those of the other
    // value, so position is the one difference that equals can find.
    auto ab = type.decode(Json::parse(R"({"query":"q","options":[{"key":"a","title":"A","section":"S"},
        {"key":"b","title":"B","section":"S"}]})"));
    // The same options with b first. A changed title or section here would let the test pass for
    // the wrong reason, since the values would then differ in content as well.
    auto ba = type.decode(Json::parse(R"({"query":"q","options":[{"key":"b","title":"B","section":"S"},
        {"key":"a","title":"A","section":"S"}]})"));
    // Lists differ in this from dictionaries, which compare equal whatever the order of their
    // keys. Just the inequality is asserted, because unequal values are allowed to share a hash.
    EXPECT_FALSE(type.equals(ab, ba));
}
