// The catalog: every view, list view, command, editor command and event name, in the order of
// its name enumeration, found in the generated tables with nothing extra; the lookups; and the
// decoding of pushed events by name.
#include "engine/contract/ContractCatalog.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeindex>
#include <vector>

using namespace quorin::contract;

namespace {

// The wire names, each list in the order of its enumeration's cases.
const std::vector<std::string_view> viewNames{
    "session",
    "places.list",
    "home",
    "folders.tree",
    "sync.status",
    "note.meta",
    "trash.summary",
    "templates.builtIn",
    "folders.cards",
    "shared.list",
    "changes",
    "notifications.list",
    "search",
    "tasks.list",
    "tasks.counts",
    "tasks.range",
    "calendars.events",
    "calendars.list",
    "members",
    "task.parse",
    "account.details",
    "settings.account",
    "settings.general",
    "settings.appearance",
    "settings.notifications",
    "settings.ai",
    "settings.security",
    "sharing.get",
    "invite.preview",
    "ai.conversations",
    "ai.conversation",
    "ai.stream",
    "ai.capabilities",
    "places.move.preview",
    "notes.meta",
    "ai.research",
    "calendar.feed",
    "tasks.unscheduled",
    "files.urls",
    "recent",
    "device.storage",
    "support.topics",
    "changes.diff",
    "folderSharing.get",
    "shared.folders",
    "sharedFolder.open",
    "notes.moveCheck",
    "settings.query",
    "graph",
    "graph.views",
    "reviews",
    "recent.viewed",
    "vault.summary",
    "vault.items",
    "vault.folders",
    "vault.health",
    "vault.activity",
    "vault.people",
    "vault.shares",
    "e2ee.state",
    "note.style",
    "tags.index",
    "home.stats",
    "home.prefs",
};
const std::vector<std::string_view> listViewNames{
    "notes.list",
};
const std::vector<std::string_view> commandNames{
    "space.switch",
    "note.create",
    "note.star",
    "note.move",
    "note.archive",
    "note.trash",
    "note.restore",
    "note.hideFromRecent",
    "folder.create",
    "catchUp.run",
    "catchUp.clear",
    "engine.refresh",
    "toast.action",
    "gate.act",
    "note.deleteForever",
    "note.duplicate",
    "note.picture",
    "note.copyTo",
    "note.reorder",
    "note.showInRecent",
    "template.create",
    "trash.empty",
    "folder.rename",
    "folder.setColor",
    "folder.move",
    "folder.delete",
    "tag.update",
    "tag.delete",
    "changes.markSeen",
    "proposal.accept",
    "proposal.reject",
    "notification.markRead",
    "notification.markAllRead",
    "notification.remove",
    "invite.accept",
    "pageInvite.accept",
    "task.create",
    "task.update",
    "task.moveToNote",
    "calendar.add",
    "calendar.update",
    "calendar.remove",
    "calendar.refresh",
    "settings.update",
    "settings.setAiPref",
    "settings.setNotificationTopic",
    "settings.setNotificationEmails",
    "settings.removeAvatar",
    "session.revoke",
    "sharing.invite",
    "sharing.revoke",
    "sharing.cancelInvite",
    "sharing.setAccessMode",
    "publicLink.create",
    "publicLink.setTheme",
    "publicLink.revoke",
    "invite.acceptLink",
    "ai.send",
    "ai.stop",
    "ai.regenerate",
    "ai.edit",
    "ai.rename",
    "ai.pin",
    "ai.share",
    "ai.remove",
    "ai.saveAsNote",
    "ai.exportMarkdown",
    "ai.actions",
    "ai.memory",
    "notification.act",
    "places.move",
    "ai.researchCancel",
    "ai.researchSave",
    "ai.agentApprove",
    "ai.agentDiscard",
    "ai.agentUndo",
    "settings.setAvatar",
    "calendar.feedCreate",
    "calendar.feedRevoke",
    "calendar.feedWorkspaces",
    "device.keepAll",
    "device.download",
    "device.removeCopy",
    "device.removeFiles",
    "sharing.setRole",
    "invite.decline",
    "support.send",
    "folder.lock",
    "ai.generate",
    "ai.saveDraft",
    "folderSharing.invite",
    "folderSharing.setRole",
    "folderSharing.revoke",
    "folderSharing.cancelInvite",
    "folderInvite.accept",
    "review.rate",
    "graph.link",
    "graph.saveView",
    "graph.removeView",
    "graph.tag",
    "review.setNewPerDay",
    "settings.run",
    "vault.setUp",
    "vault.unlock",
    "vault.reset",
    "vault.finishPasscode",
    "vault.changePasscode",
    "vault.lock",
    "vault.recoverySaved",
    "vault.newRecoveryKey",
    "vault.requestReset",
    "vault.record",
    "vault.item.open",
    "vault.item.save",
    "vault.item.duplicate",
    "vault.item.remove",
    "vault.item.restore",
    "vault.item.history",
    "vault.item.restoreVersion",
    "vault.totp",
    "vault.generate",
    "vault.strength",
    "vault.folder.create",
    "vault.note.create",
    "vault.note.open",
    "vault.note.save",
    "vault.file.upload",
    "vault.file.open",
    "vault.trash.empty",
    "vault.settings.update",
    "vault.people.add",
    "vault.people.remove",
    "vault.people.setRole",
    "vault.people.reviewed",
    "vault.share.person",
    "vault.share.stop",
    "vault.link.create",
    "vault.link.revoke",
    "e2ee.unlock",
    "e2ee.approval.start",
    "e2ee.approval.cancel",
    "note.style.set",
    "note.theme.set",
    "comment.create",
    "comment.reply",
    "comment.resolve",
    "comment.read",
    "comment.deleteThread",
    "account.signOut",
    "text.layout",
    "workspace.create",
    "folder.setSidebarOrder",
    "inbox.open",
    "ai.settingsSearch",
    "home.setLayout",
    "home.setPinnedNote",
};
const std::vector<std::string_view> editorCommandNames{
    "note.prepare",
    "note.show",
    "note.close",
    "format",
    "format.set",
    "insert",
    "link",
    "undo",
    "redo",
    "indent",
    "outdent",
    "focus",
    "dismissKeyboard",
    "panel.open",
    "panel.close",
    "ai",
    "note.menu",
    "scrollToTop",
    "insets",
    "state",
    "web.show",
    "block.move",
    "block.duplicate",
    "focus.toggle",
    "note.lock",
    "block.jump",
    "task.toggle",
    "thread.open",
    "find",
    "find.clear",
};
const std::vector<std::string_view> eventNames{
    "engine.ready",     "gate.changed", "sync.status",  "place.changed", "toast",
    "navigate.request", "note.ready",   "note.meta",    "editor.state",  "editor.panel",
    "memory.relieved",  "note.tools",   "panes.change",
};

template <class E> std::vector<std::string_view> rawValues() {
    std::vector<std::string_view> out;
    for (auto value : allCases<E>())
        out.push_back(rawValue(value));
    return out;
}

std::set<std::string_view> keys(const EngineCatalog::Table& table) {
    std::set<std::string_view> out;
    for (const auto& [name, type] : table)
        out.insert(name);
    return out;
}

std::set<std::string_view> asSet(const std::vector<std::string_view>& names) {
    return {names.begin(), names.end()};
}

} // namespace

TEST(Catalog, NameEnumerationsHoldExactlyTheNamesInOrder) {
    EXPECT_EQ(rawValues<ViewName>(), viewNames);
    EXPECT_EQ(rawValues<ListViewName>(), listViewNames);
    EXPECT_EQ(rawValues<CommandName>(), commandNames);
    EXPECT_EQ(rawValues<EditorCommandName>(), editorCommandNames);
    EXPECT_EQ(rawValues<EventName>(), eventNames);
}

TEST(Catalog, EveryTableHoldsEveryNameOfItsKindAndNothingElse) {
    struct Case {
        const char* table;
        const EngineCatalog::Table& entries;
        const std::vector<std::string_view>& names;
    };
    const Case cases[] = {
        {"viewArgs", EngineCatalog::viewArgs(), viewNames},
        {"viewValues", EngineCatalog::viewValues(), viewNames},
        {"listArgs", EngineCatalog::listArgs(), listViewNames},
        {"listRows", EngineCatalog::listRows(), listViewNames},
        {"commandArgs", EngineCatalog::commandArgs(), commandNames},
        {"commandResults", EngineCatalog::commandResults(), commandNames},
        {"editorArgs", EngineCatalog::editorArgs(), editorCommandNames},
        {"editorResults", EngineCatalog::editorResults(), editorCommandNames},
        {"events", EngineCatalog::events(), eventNames},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(c.entries.size(), c.names.size());
        EXPECT_EQ(keys(c.entries), asSet(c.names));
    }
    EXPECT_EQ(viewNames.size(), 64u);
    EXPECT_EQ(commandNames.size(), 156u);
    EXPECT_EQ(editorCommandNames.size(), 30u);
    EXPECT_EQ(eventNames.size(), 13u);
}

TEST(Catalog, TablesMapNamesToTheirRecordTypes) {
    auto type = [](const EngineCatalog::Table& table, std::string_view name) { return table.at(name).type; };
    EXPECT_EQ(type(EngineCatalog::commandArgs(), "note.star"), std::type_index(typeid(NoteStarArgs)));
    EXPECT_EQ(type(EngineCatalog::commandResults(), "note.star"), std::type_index(typeid(BulkResult)));
    EXPECT_EQ(type(EngineCatalog::commandArgs(), "vault.item.open"),
              std::type_index(typeid(VaultItemIdArgs)));
    EXPECT_EQ(type(EngineCatalog::commandResults(), "vault.item.open"),
              std::type_index(typeid(VaultItemValue)));
    EXPECT_EQ(type(EngineCatalog::viewValues(), "tasks.range"), std::type_index(typeid(TasksRangeValue)));
    EXPECT_EQ(type(EngineCatalog::viewValues(), "tasks.unscheduled"),
              std::type_index(typeid(TasksRangeValue)));
    EXPECT_EQ(type(EngineCatalog::viewValues(), "tags.index"), std::type_index(typeid(TagsIndexValue)));
    EXPECT_EQ(type(EngineCatalog::listRows(), "notes.list"), std::type_index(typeid(NoteRow)));
    EXPECT_EQ(type(EngineCatalog::editorResults(), "state"), std::type_index(typeid(EditorStateEvent)));
    EXPECT_EQ(type(EngineCatalog::events(), "editor.state"), std::type_index(typeid(EditorStateEvent)));
    EXPECT_EQ(EngineCatalog::commandArgs().at("engine.refresh").name, "EmptyArgs");

    for (const char* notACommand : {"notes.list", "Note.star", "note.Star", "note.star "})
        EXPECT_FALSE(EngineCatalog::commandArgs().contains(notACommand)) << notACommand;
}

TEST(Catalog, CommandsSharingArgumentsAnswerWithTheirOwnResults) {
    const std::pair<const char*, const char*> results[] = {
        {"note.trash", "BulkResult"},          {"note.restore", "BulkResult"},
        {"note.deleteForever", "BulkResult"},  {"note.hideFromRecent", "HiddenResult"},
        {"note.showInRecent", "HiddenResult"}, {"changes.markSeen", "OkResult"},
    };
    for (const auto& [name, result] : results) {
        EXPECT_EQ(EngineCatalog::commandArgs().at(name).name, "NoteIdsArgs") << name;
        EXPECT_EQ(EngineCatalog::commandResults().at(name).name, result) << name;
    }
    std::set<std::string_view> empty;
    for (const auto& [name, type] : EngineCatalog::commandArgs())
        if (type.name == "EmptyArgs") empty.insert(name);
    EXPECT_EQ(empty, (std::set<std::string_view>{
                         "engine.refresh", "notification.markAllRead", "settings.removeAvatar",
                         "calendar.feedRevoke", "device.download", "device.removeFiles",
                         "e2ee.approval.start", "e2ee.approval.cancel", "account.signOut"}));
}

TEST(Catalog, TableEntriesCodeTheirRecords) {
    const auto& type = EngineCatalog::commandArgs().at("note.star");
    auto args = type.decode(Json::parse(R"({"ids":["a"],"starred":true})"));
    EXPECT_EQ(std::any_cast<const NoteStarArgs&>(args).ids, std::vector<std::string>{"a"});
    EXPECT_EQ(type.encode(args), Json::parse(R"({"ids":["a"],"starred":true})"));
    EXPECT_THROW(type.decode(Json::parse(R"({"ids":["a"]})")), DecodeError);
}

TEST(Catalog, IdentityOfTheContract) {
    EXPECT_EQ(EngineContract::protocolVersion, 1);
    EXPECT_EQ(EngineContract::revision, 38);
    EXPECT_EQ(EngineContract::schemaHash, "3f67f4dc");
    EXPECT_EQ(EngineContract::messageHandler, "quorinEngine");
    EXPECT_EQ(EngineContract::engineGlobal, "__quorinEngine");
    EXPECT_EQ(EngineContract::markerGlobal, "__quorinNativeChrome");
    EXPECT_EQ(EngineContract::bigPayloadBytes, 262144);
    EXPECT_EQ(EngineContract::maxWindowRows, 1000);
    EXPECT_EQ(EngineContract::recommendedOverscan, 100);
    EXPECT_EQ(std::vector<std::string_view>(EngineContract::features.begin(), EngineContract::features.end()),
              (std::vector<std::string_view>{"windowed-lists", "row-hashes", "content-only",
                                             "editor-commands", "catch-up"}));
}

TEST(NameEnumerations, ConstructOnlyFromTheExactWireName) {
    EXPECT_EQ(fromRawValue<ViewName>("session"), ViewName::session);
    for (const char* text : {"Session", "session ", "", " session"})
        EXPECT_FALSE(fromRawValue<ViewName>(text)) << text;
    EXPECT_EQ(fromRawValue<ListViewName>("notes.list"), ListViewName::notesList);
    EXPECT_FALSE(fromRawValue<ListViewName>("notes"));
    EXPECT_EQ(rawValue(ViewName::tagsIndex), viewNames[61]);
    EXPECT_EQ(rawValue(CommandName::folderMove), commandNames[24]);
    EXPECT_EQ(rawValue(CommandName::folderDelete), commandNames[25]);
    EXPECT_EQ(rawValue(CommandName::folderSetSidebarOrder), commandNames[151]);
    EXPECT_EQ(rawValue(CommandName::e2eeApprovalStart), "e2ee.approval.start");
    EXPECT_EQ(rawValue(CommandName::vaultItemRestoreVersion), "vault.item.restoreVersion");
}

TEST(NameEnumerations, CodeAsBareStrings) {
    EXPECT_EQ(decode<ViewName>(R"("places.move.preview")"), ViewName::placesMovePreview);
    EXPECT_THROW(decode<ViewName>(R"("places.movepreview")"), DecodeError);
    EXPECT_THROW(decode<ViewName>("3"), DecodeError);
    EXPECT_EQ(encode(EditorCommandName::dismissKeyboard), R"("dismissKeyboard")");
    EXPECT_EQ(encode(EventName::panesChange), R"("panes.change")");
}

TEST(EngineEvents, KnownNamesDecodeTheirPayload) {
    auto data = Json::parse(R"({"focused":true,"canEdit":true,"block":"p","marks":["bold"],"link":false,
        "undo":true,"redo":false,"focus":false,"locked":false,"canLock":true})");
    auto event = EngineEvent::decode("editor.state", &data);
    ASSERT_EQ(event.kind(), EngineEvent::Case::editorState);
    EXPECT_EQ(std::get<EditorStateEvent>(event.payload()).marks, std::vector<EditorMark>{EditorMark::bold});
    EXPECT_EQ(event.name(), "editor.state");

    auto unknown = EngineEvent::decode("editor.states", &data);
    ASSERT_EQ(unknown.kind(), EngineEvent::Case::unknown);
    EXPECT_EQ(unknown.name(), "editor.states");
    EXPECT_EQ(std::get<UnknownEvent>(unknown.payload()).data, fromJSON<JSONValue>(data));

    auto bare = EngineEvent::decode("brand.new", nullptr);
    EXPECT_TRUE(std::get<UnknownEvent>(bare.payload()).data.isNull());
}

TEST(EngineEvents, AKnownNameWithABadOrMissingPayloadFails) {
    auto bad = Json::parse(R"({"action":"split"})");
    EXPECT_THROW(EngineEvent::decode("panes.change", &bad), DecodeError);
    EXPECT_THROW(EngineEvent::decode("memory.relieved", nullptr), DecodeError);
    try {
        EngineEvent::decode("panes.change", &bad);
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.path, "data.action");
    }
}

TEST(EngineEvents, CasesFollowTheirOwnDeclarationOrder) {
    auto data = Json::parse(R"({"action":"join","note":"n2"})");
    auto event = EngineEvent::decode("panes.change", &data);
    EXPECT_EQ(static_cast<int>(event.kind()), 6);
    EXPECT_EQ(event.name(), "panes.change");
    EXPECT_EQ(static_cast<int>(EngineEvent::Case::unknown), 13);
    auto tools = Json::parse(R"({"noteId":"n","title":"","trail":[],"outline":[],"tasks":[],"attachments":[],
        "links":[],"comments":{"available":true,"loaded":true,"canComment":true,"threads":[]},"pages":[],
        "pagesTruncated":false,"readOnly":false})");
    EXPECT_EQ(EngineEvent::decode("note.tools", &tools).kind(), EngineEvent::Case::noteTools);
}

TEST(EngineEvents, AToastWhoseUndoNamesNoCommandFailsWhole) {
    auto known = Json::parse(R"({"message":"Starred","tone":"success",
        "undo":{"command":"note.star","args":{"ids":["a"],"starred":false,"n":[1,{"x":null}]}}})");
    auto event = EngineEvent::decode("toast", &known);
    const auto& undo = *std::get<ToastEvent>(event.payload()).undo;
    EXPECT_EQ(undo.command, CommandName::noteStar);
    EXPECT_EQ(toJSON(undo)["args"], known["undo"]["args"]);
    EXPECT_FALSE(std::get<ToastEvent>(event.payload()).action);

    auto unknown = Json::parse(R"({"message":"x","tone":"info","undo":{"command":"note.unstar","args":{}}})");
    EXPECT_THROW(EngineEvent::decode("toast", &unknown), DecodeError);
    auto notAnObject =
        Json::parse(R"({"message":"x","tone":"info","undo":{"command":"note.star","args":[1]}})");
    EXPECT_THROW(EngineEvent::decode("toast", &notAnObject), DecodeError);
    auto badTone = Json::parse(R"({"message":"x","tone":"warning"})");
    EXPECT_THROW(EngineEvent::decode("toast", &badTone), DecodeError);
}
