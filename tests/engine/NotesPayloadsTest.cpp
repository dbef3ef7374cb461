// The notes, folders, places, editor and event payloads: what each decodes from, what it
// writes back, and where it fails. Every row names a record, a JSON input and either the
// exact JSON the decoded record encodes to, or the decoding error.
#include "PayloadCases.hpp"

#include <string>

using namespace quorin::contract;
using namespace quorin::contract::testing;

namespace {

// Shared by the note row, its expected output and the CardStyle case, which uses it as both input
// and output. It is set from a literal before the table's dynamic initialisation starts, so row()
// and rowOut() can read it while the table is being built. The width, background, accent and card
// are plain text to the decoder and not a fixed set of cases: the NoteMeta case further down
// passes "w", "b", "a" and "c" for them and gets them back unchanged.
const char* const style =
    R"({"font":"system","width":"normal","background":"paper","accent":"ember","card":"plain"})";

// A note row with some members replaced or added.
std::string row(const char* changes = "{}") {
    // The base row leaves out "h" although the record requires it, so row() with no changes is
    // itself the case for "h: missing", and the other cases have to add it. It also leaves out
    // icon, preview, shape, folder and deletedAt, which are optional and come back as null in
    // rowOut(). The two times are chosen for their edges: createdAt is 0, which has to stay 0 and
    // not turn into null, and updatedAt is 1.5, which has to keep its fraction.
    auto json = Json::parse(std::string(R"({"id":"n1","title":"Plan","kind":"document","excerpt":"",)"
                                        R"("cover":{"kind":"none"},"style":)") +
                            style +
                            R"(,"starred":false,"createdAt":0,"updatedAt":1.5,"tags":[],"encrypted":false,)"
                            R"("archived":false,"inTrash":false,"sync":"saved"})");
    // The merge works on the top level: a member in the changes replaces the one in the base as a
    // whole, and a new one is added. Changing "tags" therefore swaps the entire array, and a
    // change to "style" would have to give all of its members. A null is stored as null and does
    // not delete the member, so this helper cannot make a row that lacks one of the base's
    // members. The changes must be a JSON object, since the library throws for anything else.
    json.update(Json::parse(changes));
    // Goes back to text because the other cases of the table give their input as JSON text too.
    return json.dump();
}

// What row() with "h" set to "n1-1" encodes to, and only that: the other changed rows in the table
// end in errors and need no output. It repeats the values of row() by hand and does not derive
// them, so a change to the base there has to be made here as well. Building it from the input
// would hide what the test is after, namely the members that the encoder adds.
std::string rowOut() {
    // Five members here were not in the base input: icon, preview, shape, folder and deletedAt.
    // The first case passes icon as null and leaves the other four out, and all five come back as
    // null, so for these members an absent value and a null decode to the same record.
    return std::string(
               R"({"id":"n1","title":"Plan","icon":null,"kind":"document","excerpt":"","preview":null,)"
               R"("shape":null,"cover":{"kind":"none"},"style":)") +
           style +
           R"(,"starred":false,"createdAt":0,"updatedAt":1.5,"folder":null,"tags":[],"encrypted":false,)"
           R"("archived":false,"inTrash":false,"deletedAt":null,"sync":"saved","h":"n1-1"})";
}

// An expectation that starts with an exclamation mark is an error: the member's path, a colon and
// the reason. The path starts at the record and counts array elements from 0, so "tags[0].color:
// missing" means the first tag has no color. Anything else is the JSON written back. One error is
// given even where two things are wrong: the SessionValue with the appearance "auto" also has an
// empty capabilities object, yet only the appearance is named. A text wrapped over several lines
// must break between JSON tokens, since JSON allows no raw line break inside a string.
const PayloadCase cases[] = {
    // Note rows and card looks.
    {"NoteRow", row(R"({"h":"n1-1","icon":null})"), rowOut()},
    {"NoteRow", row(), "!h: missing"},
    {"NoteRow", row(R"({"h":"x","sync":"Saved"})"), "!sync: not a case of SyncMark"},
    {"NoteRow", row(R"({"h":"x","starred":1})"), "!starred: expected a boolean"},
    {"NoteRow", row(R"({"h":"x","tags":[{"id":"t","name":"T"}]})"), "!tags[0].color: missing"},
    {"FolderChip", R"({"id":"f","name":"Work"})", R"({"id":"f","name":"Work","color":null})"},
    {"CardCover", R"({"kind":"color","value":"red, blue"})", R"({"kind":"color","value":"red, blue"})"},
    {"CardStyle", style, style},
    // Session, spaces and places.
    {"SessionValue",
     R"({"place":null,"mode":"local","profile":{"id":"p","name":"N","email":"e"},"spaces":[],"space":"personal",
        "online":true,"today":"2026-10-24","timeZone":"Nowhere/Zone","appearance":"dark",
        "capabilities":{"graph":true,"sharing":true,"changes":true,"workspaces":false,"ai":true,"purchases":false}})",
     R"({"place":null,"mode":"local","profile":{"id":"p","name":"N","email":"e","avatarUrl":null},"spaces":[],
        "space":"personal","online":true,"today":"2026-10-24","timeZone":"Nowhere/Zone","appearance":"dark",
        "capabilities":{"graph":true,"sharing":true,"changes":true,"workspaces":false,"ai":true,"purchases":false}})"},
    {"SessionValue",
     R"({"mode":"local","profile":{"id":"p","name":"N","email":"e"},"spaces":[],"space":"s","online":true,
        "today":"d","timeZone":"z","appearance":"auto","capabilities":{}})",
     "!appearance: not a case of SessionValue.Appearance"},
    {"Capabilities", R"({"graph":true,"sharing":true,"changes":true,"workspaces":true,"ai":true})",
     "!purchases: missing"},
    {"PlaceRow",
     R"({"id":"library","kind":"library","name":"On this device","workspaces":[],"unread":0,"reminders":0,"waiting":0})",
     R"({"id":"library","kind":"library","name":"On this device","email":null,"avatarUrl":null,"syncs":null,
        "workspaces":[],"unread":0,"reminders":0,"waiting":0})"},
    {"PlaceRow",
     R"({"id":"l","kind":"folder","name":"x","workspaces":[],"unread":0,"reminders":0,"waiting":0})",
     "!kind: not a case of PlaceRow.Kind"},
    {"PlaceRow", R"({"id":"l","kind":"library","name":"x","unread":0,"reminders":0,"waiting":0})",
     "!workspaces: missing"},
    {"PlacesValue", R"({"places":[]})", R"({"current":null,"places":[]})"},
    {"PlaceWorkspaceInfo", R"({"id":"w","name":"W"})",
     R"({"id":"w","name":"W","logoUrl":null,"planName":null})"},
    // Home and catch-up.
    {"HomeValue",
     R"({"space":"s","spaceName":"S","recents":[],"recentsLoaded":false,"catchUp":{"available":true,"state":"idle"},
        "rows":[],"starred":{"rows":[],"more":false},"folders":[],"tags":[]})",
     R"({"space":"s","spaceName":"S","recents":[],"recentsLoaded":false,
        "catchUp":{"available":true,"state":"idle","brief":null,"error":null},
        "rows":[],"starred":{"rows":[],"more":false},"folders":[],"tags":[]})"},
    {"HomeValue",
     R"({"space":"s","spaceName":"S","recents":[],"recentsLoaded":true,"catchUp":{"available":true,"state":"idle"},
        "rows":[{"id":"inbox","title":"Inbox","route":"/inbox"}],"starred":{"rows":[],"more":false},"folders":[],"tags":[]})",
     "!rows[0].id: not a case of HomeRow.Id"},
    {"CatchUpCard", R"({"available":true,"state":"done"})", "!state: not a case of CatchUpCard.State"},
    {"CatchUpCard", R"({"state":"idle"})", "!available: missing"},
    {"HomeRow", R"({"id":"notes","title":"Notes","count":null,"route":"/notes"})",
     R"({"id":"notes","title":"Notes","count":null,"route":"/notes"})"},
    {"HomeRow", R"({"id":"changes","title":"Changes","count":0,"route":"/changes"})",
     R"({"id":"changes","title":"Changes","count":0,"route":"/changes"})"},
    {"FolderCard",
     R"({"id":"f","name":"F","noteCount":2,"childCount":2,"childColors":[null,"green"],"updatedAt":0,"previews":[],
        "encrypted":false,"sync":"waiting","locked":false,"createdAt":0})",
     R"({"id":"f","name":"F","color":null,"parentId":null,"noteCount":2,"childCount":2,"childColors":[null,"green"],
        "updatedAt":0,"previews":[],"encrypted":false,"sync":"waiting","locked":false,"path":null,"createdAt":0})"},
    {"FolderPreview",
     R"({"title":"t","excerpt":"e","cover":{"kind":"art","value":"art-03"},"createdAt":1,"updatedAt":2,"kind":"document"})",
     R"({"title":"t","excerpt":"e","cover":{"kind":"art","value":"art-03"},"createdAt":1,"updatedAt":2,
        "style":null,"preview":null,"shape":null,"kind":"document"})"},
    // Folder tree and sync status.
    {"FoldersTreeValue", R"({"space":"s","folders":[],"tags":[]})",
     R"({"space":"s","folders":[],"tags":[],"sidebarOrder":null})"},
    {"FolderNode",
     R"({"id":"a","name":"A","color":null,"parentId":null,"depth":0,"rank":"m","childCount":0,"noteCount":null,
        "encrypted":false,"sync":"saved","locked":true})",
     R"({"id":"a","name":"A","color":null,"parentId":null,"depth":0,"rank":"m","childCount":0,"noteCount":null,
        "encrypted":false,"sync":"saved","locked":true})"},
    {"FoldersTreeValue",
     R"({"space":"s","tags":[],"folders":[{"id":"a","name":"A","depth":0,"rank":"m","childCount":0,
        "encrypted":false,"sync":"pending","locked":false}]})",
     "!folders[0].sync: not a case of SyncMark"},
    {"SyncStatusValue",
     R"({"state":"saved","label":"Saved","pending":0,"conflicts":0,"online":true,"authRequired":false,"spaces":[]})",
     R"({"state":"saved","label":"Saved","pending":0,"conflicts":0,"online":true,"authRequired":false,"spaces":[]})"},
    {"SyncStatusValue",
     R"({"state":"ready","label":"","pending":0,"conflicts":0,"online":true,"authRequired":false,"spaces":[]})",
     "!state: not a case of SyncState"},
    {"SpaceSyncInfo", R"({"space":"s","state":"ready","have":3})",
     R"({"space":"s","state":"ready","have":3,"total":null})"},
    {"SpaceSyncInfo", R"({"space":"s","state":"paused","have":3})",
     "!state: not a case of SpaceSyncInfo.State"},
    // Note meta, the notes list and space switching.
    {"NoteMeta",
     R"({"id":"n","found":false,"title":"","kind":"document","breadcrumbs":[{"id":"p","title":""}],"starred":false,
        "access":"full","canEdit":true,"encrypted":false,"archived":false,"inTrash":false,"cover":{"kind":"none"},
        "style":{"font":"serif","width":"w","background":"b","accent":"a","card":"c"},"sync":"saved"})",
     R"({"id":"n","found":false,"title":"","icon":null,"kind":"document","space":null,"folder":null,
        "breadcrumbs":[{"id":"p","title":"","icon":null}],"starred":false,"access":"full","canEdit":true,
        "encrypted":false,"archived":false,"inTrash":false,"cover":{"kind":"none"},
        "style":{"font":"serif","width":"w","background":"b","accent":"a","card":"c"},"sync":"saved"})"},
    {"NotesListArgs", R"({"view":"all"})", R"({"view":"all"})"},
    {"NotesListArgs", R"({"view":"folder","folderId":"f","tagId":null})",
     R"({"view":"folder","folderId":"f"})"},
    {"NotesListArgs", R"({"view":"template"})", "!view: not a case of NotesListView"},
    {"NotesListArgs", R"({"view":"archived"})", "!view: not a case of NotesListView"},
    {"NotesListArgs", R"({"view":"templates","sort":"manual"})", R"({"view":"templates","sort":"manual"})"},
    {"SpaceSwitchArgs", R"({})", "!space: missing"},
    // Note commands.
    {"NoteCreateArgs", R"({})", R"({})"},
    {"NoteCreateArgs", R"({"folderId":null})", R"({"folderId":null})"},
    {"NoteCreateArgs", R"({"templateId":"meeting","title":"Meeting"})",
     R"({"templateId":"meeting","title":"Meeting"})"},
    {"NoteMoveArgs", R"({"ids":["a"]})", R"({"ids":["a"],"folderId":null})"},
    {"NoteReorderArgs", R"({"id":"n","view":"all"})", R"({"id":"n","afterId":null,"view":"all"})"},
    {"GateActArgs", R"({"action":"continue"})", R"({"action":"continue"})"},
    {"GateActArgs", R"({"action":"unlock","values":{"passphrase":"x"}})",
     R"({"action":"unlock","values":{"passphrase":"x"}})"},
    {"NoteCopyToArgs", R"({"ids":[]})", "!space: missing"},
    {"NoteCopyToArgs", R"({"ids":[],"space":"w","folderId":null})",
     R"({"ids":[],"space":"w","folderId":null})"},
    {"BulkResult", R"({"done":["a"],"skipped":2,"queued":false})",
     R"({"done":["a"],"skipped":2,"queued":false})"},
    {"NoteIdsArgs", R"({"ids":[]})", R"({"ids":[]})"},
    // Folders, tags, templates and the trash.
    {"FolderCreateArgs", R"({"name":"x"})", R"({"name":"x"})"},
    {"FolderCreateArgs", R"({"name":"x","parentId":null,"color":"orange"})",
     R"({"name":"x","parentId":null,"color":"orange"})"},
    {"FolderSetColorArgs", R"({"id":"f"})", R"({"id":"f","color":null})"},
    {"TagUpdateArgs", R"({"id":"t","name":"N"})", R"({"id":"t","name":"N"})"},
    {"FolderMoveArgs", R"({"id":"f"})", R"({"id":"f","parentId":null,"afterId":null})"},
    {"FolderSidebarOrderArgs", R"({})", R"({"ids":null})"},
    {"FolderSidebarOrderArgs", R"({"ids":[],"space":"s"})", R"({"ids":[],"space":"s"})"},
    {"TrashEmptyResult", R"({"deleted":0,"skipped":0,"continuing":true})",
     R"({"deleted":0,"skipped":0,"continuing":true})"},
    {"TrashEmptyResult", R"({"deleted":0,"skipped":0})", "!continuing: missing"},
    {"BuiltInTemplatesValue", R"({"templates":[{"key":"k","name":"N","icon":"i"}]})",
     "!templates[0].description: missing"},
    // Editor command arguments.
    {"NoteShowArgs", R"({"id":"n"})", R"({"id":"n"})"},
    {"NoteShowArgs", R"({"id":"n","focus":true})", R"({"id":"n","focus":true})"},
    {"NoteShowArgs", R"({"id":"n","panes":["a","b"],"sizes":[0.5,0.5],"tabs":[{"id":"a","title":"A"}]})",
     R"({"id":"n","panes":["a","b"],"sizes":[0.5,0.5],"tabs":[{"id":"a","title":"A"}]})"},
    {"LinkArgs", R"({})", R"({"href":null})"},
    {"LinkArgs", R"({"href":null})", R"({"href":null})"},
    {"FormatSetArgs", R"({})", R"({})"},
    {"FormatSetArgs", R"({"textColor":null})", R"({"textColor":null})"},
    {"FormatSetArgs", R"({"highlight":null})", R"({"highlight":null})"},
    {"FormatSetArgs", R"({"decoration":3})", "!decoration: expected a string"},
    {"FormatSetArgs", R"({"textStyle":"heading","group":"card","calloutTone":"danger","align":"justify"})",
     R"({"textStyle":"heading","group":"card","calloutTone":"danger","align":"justify"})"},
    {"AiArgs", R"({"action":"ask"})", R"({"action":"ask"})"},
    {"AiArgs", R"({"action":"close"})", "!action: not a case of AiArgs.Action"},
    {"NoteMenuArgs", R"({"action":"moveToVault"})", R"({"action":"moveToVault"})"},
    {"NoteMenuArgs", R"({"action":"MoveToVault"})", "!action: not a case of NoteMenuAction"},
    {"InsetsArgs", R"({"top":6})", "!bottom: missing"},
    {"InsetsArgs", R"({"top":-1.5,"bottom":0})", R"({"top":-1.5,"bottom":0})"},
    {"FormatArgs", R"({})", R"({})"},
    {"FormatArgs", R"({"block":"heading2","mark":"strike"})", R"({"block":"heading2","mark":"strike"})"},
    {"NoteShownResult", R"({"id":"n"})", "!ready: missing"},
    // Editor state and panel events.
    {"EditorStateEvent",
     R"({"focused":false,"canEdit":true,"block":"codeBlock","marks":[],"link":false,"undo":false,"redo":false,
        "focus":false,"locked":false,"canLock":true})",
     R"({"noteId":null,"focused":false,"canEdit":true,"block":"codeBlock","marks":[],"link":false,"undo":false,
        "redo":false,"focus":false,"locked":false,"canLock":true,"format":null,"menu":null})"},
    {"EditorStateEvent",
     R"({"focused":false,"canEdit":true,"block":"p","marks":["bold","glow"],"link":false,"undo":false,"redo":false,
        "focus":false,"locked":false,"canLock":true})",
     "!marks[1]: not a case of EditorMark"},
    {"EditorFormatState", R"({"align":"justify","group":"page","blockTools":false})",
     R"({"textStyle":null,"textColor":null,"highlight":null,"align":"justify","group":"page","decoration":null,
        "calloutTone":null,"codeLanguage":null,"blockTools":false})"},
    {"EditorFormatState", R"({"align":"justify","group":"page"})", "!blockTools: missing"},
    {"EditorFormatState", R"({"align":"left","group":"sheet","blockTools":true})",
     "!group: not a case of EditorFormatState.Group"},
    {"NoteMenuState",
     R"({"actions":["readImages"],"related":true,"showingEditors":false,"readImages":3,"readingImages":true})",
     R"({"actions":["readImages"],"related":true,"showingEditors":false,"readImages":3,"readingImages":true})"},
    {"EditorPanelEvent", R"({})", R"({"panel":null})"},
    {"EditorPanelEvent", R"({"panel":"ai"})", R"({"panel":"ai"})"},
    // Panes, drawn notes and memory.
    {"PanesChangeEvent", R"({"action":"sizes"})", R"({"action":"sizes"})"},
    {"PanesChangeEvent", R"({"action":"sizes","sizes":null})", R"({"action":"sizes","sizes":null})"},
    {"PanesChangeEvent", R"({"action":"sizes","sizes":[0.4,0.6]})",
     R"({"action":"sizes","sizes":[0.4,0.6]})"},
    {"PanesChangeEvent", R"({"action":"sizes","sizes":[]})", R"({"action":"sizes","sizes":[]})"},
    {"PanesChangeEvent", R"({"action":"move","from":1})", R"({"action":"move","from":1})"},
    {"PanesChangeEvent", R"({"action":"split"})", "!action: not a case of PanesChangeEvent.Action"},
    {"PanesChangeEvent", R"({"action":"sizes","sizes":"wide"})", "!sizes: expected an array"},
    {"MemoryRelievedEvent", R"({})", "!dropped: missing"},
    {"MemoryRelievedEvent", R"({"dropped":[]})", R"({"dropped":[]})"},
    {"NoteReadyEvent", R"({"id":"n","title":""})", R"({"id":"n","title":""})"},
    // Engine ready and the gate.
    {"GateChangedEvent", R"({"title":"","message":"","busy":false,"actions":[],"fields":[]})",
     R"({"gate":null,"title":"","message":"","busy":false,"actions":[],"fields":[],"progress":null,"migration":null,
        "deviceLimit":null,"e2ee":null,"onboarding":null,"error":null})"},
    {"GateChangedEvent",
     R"({"gate":"brandNewGate","title":"","message":"","busy":true,"actions":[],"fields":[]})",
     R"({"gate":"brandNewGate","title":"","message":"","busy":true,"actions":[],"fields":[],"progress":null,
        "migration":null,"deviceLimit":null,"e2ee":null,"onboarding":null,"error":null})"},
    {"GateChangedEvent",
     R"({"title":"","message":"","busy":false,"fields":[],"actions":[{"id":"a","label":"A","style":"loud","enabled":true}]})",
     "!actions[0].style: not a case of GateAction.Style"},
    {"GateProgress", R"({"done":1,"label":"Copying"})", R"({"done":1,"total":null,"label":"Copying"})"},
    {"GateProgress", R"({"done":1,"total":0,"label":"Copying"})",
     R"({"done":1,"total":0,"label":"Copying"})"},
    {"E2eeGateInfo", R"({"view":"v","methodsAdded":[]})", "!methods: missing"},
    {"E2eeGateInfo", R"({"view":"v","methods":["passkey"],"methodsAdded":[]})",
     R"({"space":null,"spaceName":null,"view":"v","methods":["passkey"],"approval":null,"approvalCode":null,
        "setupStep":null,"recoveryKey":null,"methodsAdded":[]})"},
    {"OnboardingGateInfo",
     R"({"step":"s","index":0,"total":3,"useCases":[],"useCaseOptions":[{"id":"x"}],"noteStyle":"n",
        "noteStyleOptions":[],"appearance":"a","aiEnabled":true})",
     "!useCaseOptions[0].label: missing"},
    {"MigrationSummary",
     R"({"direction":"export","phase":"p","notes":1,"folders":2,"tags":3,"files":4,"fileBytes":5,"fits":true,
        "existingNotes":0,"writable":true,"versions":false})",
     R"({"direction":"export","phase":"p","notes":1,"folders":2,"tags":3,"files":4,"fileBytes":5,
        "availableBytes":null,"fits":true,"existingNotes":0,"writable":true,"versions":false})"},
    {"EngineReadyEvent", R"({"protocol":1,"revision":38})", R"({"place":null,"protocol":1,"revision":38})"},
    // Folder cards and the tags index.
    {"FolderCardsArgs", R"({})", R"({})"},
    {"FolderCardsArgs", R"({"parentId":null})", R"({"parentId":null})"},
    {"FolderCardsArgs", R"({"all":true,"parentId":"f"})", R"({"all":true,"parentId":"f"})"},
    {"FolderCardsArgs", R"({"parentId":5})", "!parentId: expected a string"},
    {"TagIndexRow", R"({"id":"t","name":"T","color":"c","documentCount":0,"createdAt":2})",
     R"({"id":"t","name":"T","color":"c","documentCount":0,"createdAt":2})"},
    {"TagsIndexValue", R"({"tags":[{"id":"t","name":"T","color":"c","documentCount":0}]})",
     "!tags[0].createdAt: missing"},
    // Shared, changes and notifications.
    {"SharedRow",
     R"({"id":"s","title":"T","excerpt":"","sharedBy":"Ann","role":"owner-ish","sharedAt":1,"updatedAt":2,
        "encrypted":false,"h":"s-2"})",
     R"({"id":"s","title":"T","excerpt":"","icon":null,"sharedBy":"Ann","workspaceName":null,"ownerName":null,
        "role":"owner-ish","sharedAt":1,"updatedAt":2,"encrypted":false,"h":"s-2"})"},
    {"SharedRow",
     R"({"id":"s","title":"T","excerpt":"","sharedBy":"Ann","role":"editor","sharedAt":1,"updatedAt":2,"encrypted":false})",
     "!h: missing"},
    {"ProposalRow", R"({"id":"p","title":"T","sourceName":"App","summary":"S","createdAt":1})",
     R"({"id":"p","noteId":null,"title":"T","sourceName":"App","summary":"S","createdAt":1,"problem":null})"},
    {"NotificationRow",
     R"({"id":"x","kind":"brand-new","title":"T","body":"","at":0,"read":false,"count":1})",
     R"({"id":"x","kind":"brand-new","title":"T","body":"","at":0,"read":false,"route":null,"actorName":null,
        "actorAvatarUrl":null,"noteId":null,"noteTitle":null,"count":1,"inviteId":null,"pageInviteId":null,
        "folderId":null,"folderInviteId":null,"fileId":null})"},
    {"NotificationMarkArgs", R"({"ids":[],"read":false})", R"({"ids":[],"read":false})"},
    // Search.
    {"SearchArgs", R"({"text":"plan"})", R"({"text":"plan"})"},
    {"SearchArgs", R"({"text":"plan","scope":"meaning"})", "!scope: not a case of SearchArgs.Scope"},
    {"SearchArgs",
     R"({"text":"p","scope":"everywhere","limit":40,"updatedAfter":1700000000000,"includeArchived":true})",
     R"({"text":"p","scope":"everywhere","limit":40,"updatedAfter":1700000000000,"includeArchived":true})"},
    {"SearchHit",
     R"({"id":"n","title":"T","snippet":"","updatedAt":1,"archived":false,"kind":"document","matchIn":"file","page":3})",
     R"({"id":"n","title":"T","icon":null,"snippet":"","folder":null,"updatedAt":1,"archived":false,
        "kind":"document","space":null,"spaceName":null,"matchIn":"file","blockId":null,"page":3})"},
    {"SearchValue",
     R"({"text":"p","meaningAvailable":false,"hits":[{"id":"n","title":"T","snippet":"","updatedAt":1,
        "archived":false,"kind":"document"}]})",
     "!hits[0].matchIn: missing"},
    {"SearchValue", R"({"text":"p","hits":[],"meaningAvailable":false})",
     R"({"text":"p","hits":[],"meaningAvailable":false})"},
};

} // namespace

// Optional members come in three families. Some are written as null when absent: a FolderChip
// without a color gets "color":null. Some are left out, even if the input had null: NotesListArgs
// drops its null tagId. Some keep the difference: NoteCreateArgs writes {} for {} and a null
// folderId for a null one. One record can mix them: FolderSidebarOrderArgs turns {} into
// {"ids":null} and does not mention the space. A new optional member needs a case with it absent
// and one with it null to show which family it is in.
TEST(NotesPayloads, DecodeAndWriteBackAsTheirFamiliesSay) {
    // Closed sets of cases match exactly, including capitals: "MoveToVault" fails where
    // "moveToVault" passes. Sets with similar names differ: "ready" is a state of SpaceSyncInfo
    // but not of SyncState. Other members look like such sets but are open text, so unknown values
    // pass through: the gate "brandNewGate", the notification kind "brand-new" and the role
    // "owner-ish". Zero and empty are values of their own: a GateProgress total of 0 stays 0 while
    // a missing one becomes null, and PanesChangeEvent writes absent, null and empty sizes in
    // three different ways.
    expectPayloads(cases);
}

// The table shows that both forms are written back as they came, but two records could still
// compare equal while doing so. This test looks at the decoded records themselves. It matters
// wherever arguments serve as a key: if the two were equal, an entry made for one form would be
// found for the other.
TEST(NotesPayloads, KeepAndClearStayApartThoughTheyAskForTheSameFolders) {
    // The entry found by name brings its own decode, equals and hash, so the test works on decoded
    // values without naming the C++ type. Both values have to come from this same entry, because
    // its equals and hash are meant for the values that its own decode returns.
    const auto& type = typeNamed("FolderCardsArgs");
    // With no member given, parentId stays absent. The table has the same input and expects {}
    // back.
    auto keep = type.decode(Json::parse("{}"));
    // Here parentId is present and null, a state of its own beside absent and a folder's id. A
    // number in its place is a decoding error, as the table's case with 5 shows.
    auto clear = type.decode(Json::parse(R"({"parentId":null})"));
    // Equality has to compare whether parentId was given as well as what it holds. Comparing only
    // the folder id would find none on either side and call the two equal, although one encodes to
    // {} and the other to {"parentId":null}.
    EXPECT_FALSE(type.equals(keep, clear));
    // This asks for more than a hash owes, since unequal values may share one. It holds only if
    // the hash mixes in whether the member was present: a hash that skips absent and null members
    // alike would give the same number for both, and every lookup would then have to fall back on
    // equals.
    EXPECT_NE(type.hash(keep), type.hash(clear));
}
