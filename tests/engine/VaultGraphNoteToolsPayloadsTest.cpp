// The folder sharing, vault, encryption, graph, review, settings channel, note tools, note
// style, comment and text layout payloads: what each decodes from, what it writes back, where
// it fails.
#include "PayloadCases.hpp"

#include "engine/contract/ContractTypes.hpp"

using namespace quorin::contract;
using namespace quorin::contract::testing;

namespace {

// A required field fails as missing when left out, like views in GraphViewsValue, and as null when
// given null, like loses in NotesMoveCheckValue. The data of SettingsQueryValue accepts null as
// its value, yet SettingsRunResult fails without data, because there the key itself is required.
// Allowed texts match by letter case, so Editor, Open, Trash and Heading are refused. Integer
// fields refuse a fraction, as degree does with 2.5, while the coordinates of GraphNode take -3.5.
const PayloadCase cases[] = {
    // Folder sharing and shared folders.
    {"FolderShareGrant",
     R"({"profileId":"p","name":"N","role":"owner","guest":false,"isYou":true,"canChange":false})",
     R"({"profileId":"p","name":"N","email":null,"role":"owner","guest":false,"isYou":true,"canChange":false})"},
    {"FolderShareInviteArgs", R"({"folderId":"f","email":"e","role":"Editor"})",
     "!role: not a case of FolderShareInviteArgs.Role"},
    {"FolderSharingValue",
     R"({"folderId":"f","name":"F","yourAccess":"full","canManage":true,"youAreGuest":false,
        "personal":true,"noteCount":3,"people":[],"inherited":[]})",
     "!invites: missing"},
    {"SharedFolderRow", R"({"id":"f","name":"F","role":"editor","sharedBy":"A","sharedAt":1,"noteCount":2.5,
        "updatedAt":0.5,"inYourPlace":true})",
     "!noteCount: expected an integer"},
    {"NotesMoveCheckArgs", R"({"ids":[]})", R"({"ids":[],"folderId":null})"},
    {"NotesMoveCheckValue", R"({"gainCount":12,"loseCount":0,"gains":["a","b","c"],"loses":null})",
     "!loses: null"},
    // The vault.
    {"VaultSummaryValue", R"({"state":"none","personal":true,"local":true,"role":"owner","autoLockMinutes":5,
        "recoveryOutdated":false,"accessReviewDue":false,"custodiansNameCustodians":false,"moreSections":["files"],
        "passcodeLengths":[]})",
     R"({"state":"none","vaultId":null,"personal":true,"local":true,"role":"owner","autoLockMinutes":5,
        "locksAt":null,"recoveryToSave":null,"recoveryOutdated":false,"accessReviewDue":false,
        "custodiansNameCustodians":false,"moreSections":["files"],"passcodeLengths":[]})"},
    {"VaultSummaryValue", R"({"state":"Open","personal":true,"local":true,"role":"owner","autoLockMinutes":5,
        "recoveryOutdated":false,"accessReviewDue":false,"custodiansNameCustodians":false,"moreSections":[],
        "passcodeLengths":[]})",
     "!state: not a case of VaultState"},
    {"VaultItemsArgs", R"({"vaultId":"v","section":"passwords"})",
     R"({"vaultId":"v","section":"passwords"})"},
    {"VaultItemsArgs", R"({"vaultId":"v","section":"files","folderId":null})",
     R"({"vaultId":"v","section":"files","folderId":null})"},
    {"VaultItemsArgs", R"({"vaultId":"v","section":"Trash"})",
     "!section: not a case of VaultItemsArgs.Section"},
    {"VaultItemRow",
     R"({"id":"i","kind":"login","kindLabel":"Login","title":"T","detail":"d","revision":1,"updatedAt":2,
        "size":1.5})",
     "!size: expected an integer"},
    {"VaultActivityArgs", R"({"vaultId":"v","event":"item.","failedOnly":false})",
     R"({"vaultId":"v","event":"item.","failedOnly":false})"},
    {"VaultShareLink", R"({"id":"l","views":0,"maxViews":1,"expiresAt":null,"hasPassword":false})",
     "!expiresAt: null"},
    {"VaultSharePerson", R"({"id":"s","name":"N","canEdit":false,"expired":false,"expiresAt":null})",
     R"({"id":"s","name":"N","email":null,"canEdit":false,"expired":false,"expiresAt":null})"},
    {"VaultSetUpArgs", R"({"passcode":"1234"})", R"({"passcode":"1234"})"},
    {"VaultUnlockResult", R"({"status":"ok"})", R"({"status":"ok","until":null,"message":null})"},
    {"VaultUnlockResult", R"({"status":"ok","until":1.5})", "!until: expected an integer"},
    {"E2eeStateValue", R"({"state":"locked","approval":"idle","methods":["passkey"],"device":"d"})",
     "!methods[0]: not a case of E2eeUnlockMethod"},
    {"E2eeUnlockResult", R"({"status":"wrong","message":null})", R"({"status":"wrong","message":null})"},
    {"E2eeUnlockResult", R"({"status":"locked"})", "!status: not a case of E2eeUnlockStatus"},
    {"VaultItemSaveArgs", R"({"vaultId":"v","kind":"login","title":"T","values":{},"notes":""})",
     R"({"vaultId":"v","kind":"login","title":"T","values":{},"notes":""})"},
    {"VaultItemSaveArgs", R"({"vaultId":"v","kind":"login","title":"T","values":{"pin":1234},"notes":""})",
     "!values.pin: expected a string"},
    {"VaultRecordArgs", R"({"vaultId":"v","event":"folder.open","field":null})",
     R"({"vaultId":"v","event":"folder.open"})"},
    {"VaultTotpResult", R"({"secondsLeft":12})", R"({"code":null,"secondsLeft":12})"},
    {"VaultGenerateArgs", R"({"kind":"pin"})", "!kind: not a case of VaultGenerateArgs.Kind"},
    {"VaultFolderCreateArgs", R"({"vaultId":"v","folderId":null,"name":"n"})",
     R"({"vaultId":"v","name":"n"})"},
    {"VaultFolderCreateArgs", R"({"vaultId":"v","parentId":null,"name":"n"})",
     R"({"vaultId":"v","parentId":null,"name":"n"})"},
    {"VaultSettingsArgs", R"({"vaultId":"v","autoLockMinutes":null})", R"({"vaultId":"v"})"},
    {"VaultRoleArgs", R"({"vaultId":"v","profileId":"p","role":"owner"})",
     "!role: not a case of VaultRoleArgs.Role"},
    {"VaultLinkArgs", R"({"vaultId":"v","itemId":"i","maxViews":1,"lastsMs":3600000})",
     R"({"vaultId":"v","itemId":"i","maxViews":1,"lastsMs":3600000})"},
    // The graph and reviews.
    {"GraphArgs", R"({"center":"n"})", R"({"center":"n"})"},
    {"GraphNode",
     R"({"id":"n","kind":"note","label":"L","x":12,"y":-3.5,"degree":2,"tagIds":[],"bridge":false})",
     R"({"id":"n","kind":"note","label":"L","x":12,"y":-3.5,"degree":2,"folderId":null,"tagIds":[],"createdAt":null,
        "updatedAt":null,"cluster":null,"bridge":false})"},
    {"GraphNode",
     R"({"id":"n","kind":"note","label":"L","x":1,"y":1,"degree":2.5,"tagIds":[],"bridge":false})",
     "!degree: expected an integer"},
    {"GraphSaveViewArgs", R"({"name":"N","settings":"{}"})", R"({"name":"N","settings":"{}"})"},
    {"GraphTagResult", R"({"tagged":"3"})", "!tagged: expected an integer"},
    {"GraphViewsValue", R"({})", "!views: missing"},
    {"ReviewsArgs", R"({"noteId":"n"})", R"({"noteId":"n"})"},
    {"ReviewRateArgs", R"({"blockId":"b","rating":"meh"})",
     R"({"blockId":"b","rating":"meh","lastReview":null})"},
    {"ReviewsValue", R"({"found":true,"cards":[],"due":0,"new":0,"later":0,"total":0,"newPerDay":5})",
     "!hasCards: missing"},
    {"ReviewsValue",
     R"({"found":true,"cards":[],"due":0,"new":2,"later":0,"total":0,"hasCards":false,"newPerDay":0})",
     R"({"found":true,"cards":[],"due":0,"new":2,"later":0,"total":0,"hasCards":false,"noteTitle":null,"newPerDay":0})"},
    {"RecentViewedArgs", R"({"limit":8})", R"({"limit":8})"},
    {"RecentViewedRow", R"({"id":"n","title":"T","updatedAt":null})", "!updatedAt: null"},
    // The settings channel.
    {"SettingsQueryArgs", R"({"key":"ownAiKey"})", R"({"key":"ownAiKey"})"},
    {"SettingsQueryArgs", R"({"key":"Library"})", "!key: not a case of SettingsQueryKey"},
    {"SettingsRunArgs", R"({"key":"library.syncNow","args":{}})", R"({"key":"library.syncNow","args":{}})"},
    {"SettingsRunArgs", R"({"key":"library.sync"})", "!key: not a case of SettingsRunKey"},
    {"SettingsRunArgs", R"({"key":"convex.mutation","args":[]})", "!args: expected an object"},
    {"SettingsQueryValue", R"({"data":null})", R"({"data":null})"},
    {"SettingsRunResult", R"({})", "!data: missing"},
    // Note tools, style, comments and text layout.
    {"NoteOutlineItem", R"({"kind":"page","id":"b","text":"","level":1,"documentId":null})",
     R"({"kind":"page","id":"b","text":"","level":1,"documentId":null})"},
    {"NoteOutlineItem", R"({"kind":"Heading","id":"b","text":"","level":1})",
     "!kind: not a case of NoteOutlineItem.Kind"},
    {"NoteToolsThread",
     R"({"id":"t","anchor":"","author":"A","text":"","deleted":false,"replies":0,"status":"resolved",
        "unread":false,"lastActivityAt":0,"comments":[],"canResolve":true,"canDelete":false})",
     R"({"id":"t","blockId":null,"anchor":"","author":"A","avatarUrl":null,"text":"","deleted":false,"replies":0,
        "status":"resolved","resolvedBy":null,"unread":false,"lastActivityAt":0,"waiting":null,"comments":[],
        "canResolve":true,"canDelete":false})"},
    {"FindArgs", R"({"query":"q"})", R"({"query":"q"})"},
    {"FindArgs", R"({"query":"q","index":-1})", R"({"query":"q","index":-1})"},
    {"FindResult", R"({"query":"q","count":100,"current":0,"matches":[]})", "!truncated: missing"},
    {"BlockJumpArgs", R"({"blockId":null})", "!blockId: null"},
    {"NoteStyleSetArgs", R"({"id":"n"})", R"({"id":"n"})"},
    {"NoteStyleSetArgs", R"({"id":"n","sheet":null,"text":"ink"})",
     R"({"id":"n","sheet":null,"text":"ink"})"},
    {"NoteStyleSetArgs", R"({"id":"n","text":7})", "!text: expected a string"},
    {"NoteStyleTheme", R"({"id":"t","name":"T","locked":false})",
     R"({"id":"t","name":"T","thumb":null,"locked":false})"},
    {"CommentResolveArgs", R"({"threadId":"t","resolved":false})", R"({"threadId":"t","resolved":false})"},
    {"CommentReadArgs", R"({"threadId":"t"})", "!read: missing"},
    {"TextLayoutArgs",
     R"({"texts":[],"family":"sans","pxSize":13,"pxLineHeight":18,"weight":600,"pxWidth":200,
        "wrap":"balance"})",
     R"({"texts":[],"family":"sans","pxSize":13,"pxLineHeight":18,"weight":600,"pxWidth":200,"wrap":"balance"})"},
    {"TextLayoutArgs",
     R"({"texts":[],"family":"sans","pxSize":13,"pxLineHeight":18,"pxWidth":200,"wrap":"nowrap"})",
     "!wrap: not a case of TextLayoutArgs.Wrap"},
};

} // namespace

// Null is treated field by field. A null field in VaultRecordArgs and a null autoLockMinutes in
// VaultSettingsArgs are dropped on writing, while a null folderId in VaultItemsArgs and a null
// parentId in VaultFolderCreateArgs are kept. A failure inside a dictionary is reported under its
// key, so the number 1234 for pin in VaultItemSaveArgs gives values.pin. A field can look like an
// enumeration and still accept free text: ReviewRateArgs takes the rating meh, whereas
// VaultGenerateArgs refuses the kind pin.
TEST(VaultGraphNoteToolsPayloads, DecodeAndWriteBackAsTheirFamiliesSay) {
    // The first GraphNode row shows what the written JSON adds: eight keys go in and twelve come
    // out, with folderId, createdAt, updatedAt and cluster as null. A new optional field that is
    // written as null changes the expected text of its type's rows.
    expectPayloads(cases);
}

// Goes through three kinds of content: a dictionary of texts, an optional dictionary and a free
// JSON value. The decoded values are compared, not their JSON, so two inputs may be spelled
// differently and still be equal.
TEST(VaultGraphNoteToolsPayloads, DictionariesAndJSONValuesIgnoreOrderButNotContent) {
    const auto& save = typeNamed("VaultItemSaveArgs");
    // The keys a and b come in this order here and reversed below, with the same values, so their
    // order in the JSON is the one difference.
    auto a = save.decode(
        Json::parse(R"({"vaultId":"v","kind":"k","title":"t","values":{"a":"1","b":"2"},"notes":""})"));
    auto b = save.decode(
        Json::parse(R"({"vaultId":"v","kind":"k","title":"t","values":{"b":"2","a":"1"},"notes":""})"));
    EXPECT_TRUE(save.equals(a, b));
    // Equal values have to share a hash, so the hash must not depend on key order either;
    // otherwise a hashed container could keep both as separate entries.
    EXPECT_EQ(save.hash(a), save.hash(b));

    const auto& run = typeNamed("SettingsRunArgs");
    auto empty = run.decode(Json::parse(R"({"key":"library.syncNow","args":{}})"));
    auto none = run.decode(Json::parse(R"({"key":"library.syncNow"})"));
    // An empty args object and no args at all remain two values. If they compared equal, a change
    // from one to the other would go unnoticed, although the table above expects the empty object
    // to be written back.
    EXPECT_FALSE(run.equals(empty, none));

    // The data field takes numbers, texts and null alike, so equality here goes by the kind of
    // value and its content rather than by one declared type.
    const auto& value = typeNamed("SettingsQueryValue");
    auto one = value.decode(Json::parse(R"({"data":1})"));
    // 1 and 1.0 are one number in two spellings; equality must not depend on whether the parser
    // stored an integer or a floating-point value.
    EXPECT_TRUE(value.equals(one, value.decode(Json::parse(R"({"data":1.0})"))));
    // The text 1 is not the number 1: the two kinds are not converted into each other.
    EXPECT_FALSE(value.equals(one, value.decode(Json::parse(R"({"data":"1"})"))));
    // The two zeros differ in their sign bit but are equal under IEEE rules, as they are in the
    // contract's own number fields.
    EXPECT_TRUE(value.equals(value.decode(Json::parse(R"({"data":0.0})")),
                             value.decode(Json::parse(R"({"data":-0.0})"))));
}

// Pins the cases that allCases lists, so that adding, removing or moving one shows up here.
// SettingsRunKey is held by its size and both ends, VaultState by its ends, and the later
// enumerations by a case at a known index.
TEST(VaultGraphNoteToolsPayloads, EnumerationsListTheirCasesInOrder) {
    // Comparing with 26u keeps both sides unsigned, as size() is. The number goes up by one with
    // each case added to the enumeration.
    EXPECT_EQ(allCases<SettingsRunKey>().size(), 26u);
    EXPECT_EQ(rawValue(allCases<SettingsRunKey>().front()), "library.syncNow");
    // A case appended after convex.action fails this line as well as the size check.
    EXPECT_EQ(rawValue(allCases<SettingsRunKey>().back()), "convex.action");
    EXPECT_EQ(allCases<SettingsQueryKey>().size(), 5u);
    EXPECT_EQ(rawValue(allCases<VaultState>().front()), "none");
    EXPECT_EQ(rawValue(allCases<VaultState>().back()), "open");
    EXPECT_EQ(allCases<NoteMenuAction>().size(), 14u);
    // The index counts from zero, so this is the tenth of the 14 cases.
    EXPECT_EQ(rawValue(allCases<NoteMenuAction>()[9]), "delete");
    // The C++ name has a trailing underscore because delete is a keyword; the wire text stays
    // plain.
    EXPECT_EQ(NoteMenuAction::delete_, allCases<NoteMenuAction>()[9]);
    EXPECT_EQ(rawValue(allCases<E2eeUnlockStatus>()[3]), "rateLimited");
    // An enumeration nested in a record goes through the same two functions as one that stands
    // alone.
    EXPECT_EQ(rawValue(allCases<VaultGenerateArgs::Kind>()[1]), "passphrase");
}
