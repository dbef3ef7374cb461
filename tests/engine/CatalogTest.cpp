// The catalog against the contract's tables, the data the build generates it from: every
// view, list view, command, editor command and event of the tables, in the order of its name
// enumeration, bound to the records the tables name, with nothing extra; the lookups; and the
// decoding of pushed events by name.
#include "engine/contract/ContractCatalog.hpp"
#include "engine/contract/ContractGoldens.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

using namespace quorin::contract;

namespace {

// QUORIN_TEST_FIXTURES is tests/engine/fixtures.
const std::filesystem::path tablesFolder =
    std::filesystem::path(QUORIN_TEST_FIXTURES).parent_path().parent_path().parent_path() / "engine" /
    "contract" / "tables";

// One catalog line of a table: "view", "list", "command" or "editor" with its place, wire
// name, argument record and answer record, or "event" with its place, wire name and payload.
struct Entry {
    // The first word of the line, which namesOf and tableDifferences use to pick the entries of
    // one kind.
    std::string kind;
    // The number after the kind. It decides the order within that kind, whatever the order of the
    // lines or files.
    int place = 0;
    std::string wire;
    // Empty for events, which have no arguments.
    std::string args;
    // The record of the view's value, the list's row or the command's result. For an event it is
    // the payload, so one field serves all kinds in tableDifferences.
    std::string answer;
};

struct CatalogData {
    // Entries of all kinds together, in the order they were read. namesOf sorts them by place.
    std::vector<Entry> entries;
    // The declaration order of the decoded event's cases.
    std::vector<std::string> eventOrder;
};

// Reads the catalog lines of one table's text; the records, enumerations and constants it
// may also hold are not the catalog's.
void readTable(const std::string& text, CatalogData& data) {
    std::istringstream lines(text);
    std::string line;
    // True while the lines being read belong to an "eventOrder" block, whose names may run on over
    // indented lines.
    bool inEventOrder = false;
    while (std::getline(lines, line)) {
        std::istringstream tokens(line);
        // Words are split at any run of whitespace, so the tables may line up their columns
        // freely.
        std::vector<std::string> words{std::istream_iterator<std::string>(tokens), {}};
        // Blank lines and comments are passed over before inEventOrder is touched, so they don't
        // end an event order they stand in. The test for empty also guards words[0] and line[0]
        // below.
        if (words.empty() || words[0].starts_with("#")) continue;
        const bool indented = line[0] == ' ' || line[0] == '\t';
        // An indented line continues the block above it. Unless that block is the event order, it
        // belongs to something the catalog doesn't use.
        if (indented) {
            if (inEventOrder) data.eventOrder.insert(data.eventOrder.end(), words.begin(), words.end());
            continue;
        }
        // Each unindented line starts a new block, which also ends a running event order.
        inEventOrder = words[0] == "eventOrder";
        if (inEventOrder) {
            // Names may follow "eventOrder" on its own line, so everything after the first word is
            // taken.
            data.eventOrder.insert(data.eventOrder.end(), words.begin() + 1, words.end());
        } else if (words[0] == "event" && words.size() == 4) {
            // An event line has four words and the other kinds have five, because an event has no
            // argument record. std::stoi throws if the place isn't a number, which fails the test.
            data.entries.push_back({words[0], std::stoi(words[1]), words[2], "", words[3]});
        } else if (std::set<std::string>{"view", "list", "command", "editor"}.contains(words[0]) &&
                   words.size() == 5) {
            data.entries.push_back({words[0], std::stoi(words[1]), words[2], words[3], words[4]});
        }
    }
}

std::string fileText(const std::filesystem::path& path) {
    // A file that can't be opened reads as an empty text. It then adds no entries, and the
    // comparisons report its names as missing from the tables.
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Every table's text by its file name.
std::map<std::string, std::string> tableTexts() {
    // The map orders the files by name, since a directory iterator promises no order. Keeping the
    // texts apart lets a test change one table before catalogOf reads them.
    std::map<std::string, std::string> texts;
    for (const auto& file : std::filesystem::directory_iterator(tablesFolder))
        if (file.path().extension() == ".table")
            texts[file.path().filename().string()] = fileText(file.path());
    return texts;
}

CatalogData catalogOf(const std::map<std::string, std::string>& texts) {
    // All tables feed one CatalogData, so it doesn't matter which file holds which kind.
    CatalogData data;
    for (const auto& [file, text] : texts)
        readTable(text, data);
    return data;
}

// The wire names of one kind, in the order of their places.
std::vector<std::string> namesOf(const CatalogData& data, std::string_view kind) {
    // Pointers into the caller's data, used only within this call, spare copying each entry.
    std::vector<const Entry*> entries;
    for (const auto& entry : data.entries)
        if (entry.kind == kind) entries.push_back(&entry);
    // The sort is stable, so entries that share a place stay in the order they were read and the
    // result is the same on each run.
    std::ranges::stable_sort(entries, {}, &Entry::place);
    std::vector<std::string> names;
    for (const auto* entry : entries)
        names.push_back(entry->wire);
    return names;
}

template <class E> std::vector<std::string> rawValues() {
    // The wire names as the build knows them, in the order in which allCases lists the
    // enumeration.
    std::vector<std::string> out;
    for (auto value : allCases<E>())
        out.emplace_back(rawValue(value));
    return out;
}

// Each name enumeration against the names of its kind in the tables.
std::vector<std::string> orderDifferences(const CatalogData& data) {
    // Each kind's word in the tables is paired with the names of the enumeration built for it.
    const std::pair<const char*, std::vector<std::string>> enumerations[] = {
        {"view", rawValues<ViewName>()},       {"list", rawValues<ListViewName>()},
        {"command", rawValues<CommandName>()}, {"editor", rawValues<EditorCommandName>()},
        {"event", rawValues<EventName>()},
    };
    std::vector<std::string> differences;
    for (const auto& [kind, cases] : enumerations) {
        auto names = namesOf(data, kind);
        // The loop runs to the end of the longer list, so a name added or lost at the end is
        // reported against "(none)". One name inserted in the middle shifts the rest, and each
        // later place is then reported as well.
        for (std::size_t i = 0; i < std::max(names.size(), cases.size()); ++i) {
            auto table = i < names.size() ? names[i] : "(none)";
            auto built = i < cases.size() ? cases[i] : "(none)";
            if (table != built)
                differences.push_back(std::string(kind) + " " + std::to_string(i + 1) + ": the tables name " +
                                      table + ", the build " + built);
        }
    }
    return differences;
}

// Each lookup table of the catalog against the records the tables bind to each name.
std::vector<std::string> tableDifferences(const CatalogData& data) {
    struct Lookup {
        const char* table;
        // A reference to the catalog's own table, which is not copied.
        const EngineCatalog::Table& entries;
        const char* kind;
        // A pointer to the member of Entry that holds the expected record. It lets one loop check
        // argument tables and answer tables alike.
        std::string Entry::*record;
    };
    const Lookup lookups[] = {
        {"viewArgs", EngineCatalog::viewArgs(), "view", &Entry::args},
        {"viewValues", EngineCatalog::viewValues(), "view", &Entry::answer},
        {"listArgs", EngineCatalog::listArgs(), "list", &Entry::args},
        {"listRows", EngineCatalog::listRows(), "list", &Entry::answer},
        {"commandArgs", EngineCatalog::commandArgs(), "command", &Entry::args},
        {"commandResults", EngineCatalog::commandResults(), "command", &Entry::answer},
        {"editorArgs", EngineCatalog::editorArgs(), "editor", &Entry::args},
        {"editorResults", EngineCatalog::editorResults(), "editor", &Entry::answer},
        {"events", EngineCatalog::events(), "event", &Entry::answer},
    };
    std::vector<std::string> differences;
    for (const auto& lookup : lookups) {
        // What the tables ask for: each name of this kind with the name of its record.
        std::map<std::string, std::string> want;
        for (const auto& entry : data.entries)
            if (entry.kind == lookup.kind) want[entry.wire] = entry.*lookup.record;
        // What the build holds. The type's name is compared here, and the type behind it is
        // checked by TablesMapNamesToTheirRecordTypes.
        std::map<std::string, std::string> built;
        for (const auto& [name, type] : lookup.entries)
            built[std::string(name)] = std::string(type.name);
        // This direction finds names that are absent or bound to another record. The loop after it
        // finds names only the build has, so together they leave no room for extras.
        for (const auto& [name, record] : want)
            if (!built.contains(name))
                differences.push_back(std::string(lookup.table) + " lacks " + name);
            else if (built[name] != record)
                differences.push_back(std::string(lookup.table) + " binds " + name + " to " + built[name] +
                                      ", the tables to " + record);
        for (const auto& [name, record] : built)
            if (!want.contains(name))
                differences.push_back(std::string(lookup.table) + " has " + name + " too");
    }
    return differences;
}

// "panes.change" is the case panesChange.
std::string caseOf(std::string_view wire) {
    // A dot is dropped and the next letter raised, so "e2ee.approval.start" becomes
    // e2eeApprovalStart. Capitals already in the name stay, and a name without dots comes out
    // unchanged.
    std::string out;
    bool upper = false;
    for (char c : wire) {
        if (c == '.') {
            upper = true;
            continue;
        }
        // std::toupper is defined only for values an unsigned char can hold, hence the cast before
        // the call.
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

// Each event of the tables, decoded from its payload's smallest form, against the place of its
// case in the event order and its name.
std::vector<std::string> eventDifferences(const CatalogData& data) {
    // The goldens are indexed by record name, because an event's table entry names its payload
    // record and not the event.
    std::map<std::string_view, const RecordGolden*> goldens;
    for (const auto& golden : contractGoldens())
        goldens[golden.name] = &golden;
    std::vector<std::string> differences;
    for (const auto& entry : data.entries) {
        if (entry.kind != "event") continue;
        auto order = std::ranges::find(data.eventOrder, caseOf(entry.wire));
        auto golden = goldens.find(entry.answer);
        // Both iterators are used below, so an event that lacks either is reported and left there.
        if (order == data.eventOrder.end() || golden == goldens.end()) {
            differences.push_back(entry.wire + " has no case in the event order or no payload record");
            continue;
        }
        auto payload = Json::parse(golden->second->minimal);
        // decode takes a pointer to the payload, because an event may also arrive without one.
        auto event = EngineEvent::decode(entry.wire, &payload);
        // The case's number must equal the zero-based position of its name in the event order.
        // "panes.change" is case 6, so it has to be the seventh name there.
        if (static_cast<std::ptrdiff_t>(event.kind()) != order - data.eventOrder.begin())
            differences.push_back(entry.wire + " decodes as case " +
                                  std::to_string(static_cast<int>(event.kind())));
        if (event.name() != entry.wire)
            differences.push_back(entry.wire + " is named " + std::string(event.name()));
    }
    // The unknown case stands after the known ones, so its number is also their count. A case in
    // the order but not in the build, or the other way round, shows here.
    if (data.eventOrder.size() != static_cast<std::size_t>(EngineEvent::Case::unknown))
        differences.push_back("the event order has " + std::to_string(data.eventOrder.size()) + " cases");
    return differences;
}

// Comparing with an empty list, rather than asking whether the result is empty, makes a failing
// test print the differences themselves.
const std::vector<std::string> none;

} // namespace

TEST(Catalog, NameEnumerationsHoldExactlyTheNamesOfTheTablesInOrder) {
    const auto data = catalogOf(tableTexts());
    EXPECT_EQ(orderDifferences(data), none);
    // The comparison above would still pass if tables and build lost the same name together. The
    // fixed counts notice that, and they have to be raised when the contract grows.
    EXPECT_EQ(allCases<ViewName>().size(), 64u);
    EXPECT_EQ(allCases<ListViewName>().size(), 1u);
    EXPECT_EQ(allCases<CommandName>().size(), 156u);
    EXPECT_EQ(allCases<EditorCommandName>().size(), 30u);
    EXPECT_EQ(allCases<EventName>().size(), 13u);
}

TEST(Catalog, EveryTableHoldsEveryNameOfItsKindBoundToTheRecordsOfTheTables) {
    EXPECT_EQ(tableDifferences(catalogOf(tableTexts())), none);
}

TEST(Catalog, EveryEventOfTheTablesDecodesAsItsCaseInTheEventOrder) {
    EXPECT_EQ(eventDifferences(catalogOf(tableTexts())), none);
}

// This tests the checks themselves: one wrong letter in a table has to come out as a difference,
// or the empty results above would prove little.
TEST(Catalog, AChangedWireNameInTheTablesShowsAsADifference) {
    auto texts = tableTexts();
    auto& commands = texts.at("commands.table");
    // The spaces on both sides keep the search from stopping inside a longer name. They are part
    // of the 11 characters replaced, so the line still splits into the same words.
    auto at = commands.find(" note.star ");
    ASSERT_NE(at, std::string::npos);
    commands.replace(at, 11, " note.starr ");
    const auto data = catalogOf(texts);
    // Only one place differs, because the name was changed and not removed, so the commands after
    // it keep their positions.
    EXPECT_EQ(orderDifferences(data),
              std::vector<std::string>{"command 3: the tables name note.starr, the build note.star"});
    // The lookup tables go by name, so the change shows twice in each: the new name is missing and
    // the old one is extra. The argument table comes first, as in the list of lookups.
    EXPECT_EQ(
        tableDifferences(data),
        (std::vector<std::string>{"commandArgs lacks note.starr", "commandArgs has note.star too",
                                  "commandResults lacks note.starr", "commandResults has note.star too"}));
}

TEST(Catalog, TablesMapNamesToTheirRecordTypes) {
    // The C++ types are compared here, not the names of records as in tableDifferences.
    auto type = [](const EngineCatalog::Table& table, std::string_view name) { return table.at(name).type; };
    EXPECT_EQ(type(EngineCatalog::commandArgs(), "note.star"), std::type_index(typeid(NoteStarArgs)));
    EXPECT_EQ(type(EngineCatalog::commandResults(), "note.star"), std::type_index(typeid(BulkResult)));
    EXPECT_EQ(type(EngineCatalog::commandArgs(), "vault.item.open"),
              std::type_index(typeid(VaultItemIdArgs)));
    EXPECT_EQ(type(EngineCatalog::commandResults(), "vault.item.open"),
              std::type_index(typeid(VaultItemValue)));
    // Two views share one value record, so a record doesn't tell which view it came from.
    EXPECT_EQ(type(EngineCatalog::viewValues(), "tasks.range"), std::type_index(typeid(TasksRangeValue)));
    EXPECT_EQ(type(EngineCatalog::viewValues(), "tasks.unscheduled"),
              std::type_index(typeid(TasksRangeValue)));
    EXPECT_EQ(type(EngineCatalog::viewValues(), "tags.index"), std::type_index(typeid(TagsIndexValue)));
    EXPECT_EQ(type(EngineCatalog::listRows(), "notes.list"), std::type_index(typeid(NoteRow)));
    EXPECT_EQ(type(EngineCatalog::editorResults(), "state"), std::type_index(typeid(EditorStateEvent)));
    EXPECT_EQ(type(EngineCatalog::events(), "editor.state"), std::type_index(typeid(EditorStateEvent)));
    EXPECT_EQ(EngineCatalog::commandArgs().at("engine.refresh").name, "EmptyArgs");

    // The name of a list, two changes of case and a trailing space: names match exactly or not at
    // all.
    for (const char* notACommand : {"notes.list", "Note.star", "note.Star", "note.star "})
        EXPECT_FALSE(EngineCatalog::commandArgs().contains(notACommand)) << notACommand;
}

TEST(Catalog, CommandsSharingArgumentsAnswerWithTheirOwnResults) {
    // The six commands take the same NoteIdsArgs but give three kinds of result, so a result can't
    // be worked out from the argument record.
    const std::pair<const char*, const char*> results[] = {
        {"note.trash", "BulkResult"},          {"note.restore", "BulkResult"},
        {"note.deleteForever", "BulkResult"},  {"note.hideFromRecent", "HiddenResult"},
        {"note.showInRecent", "HiddenResult"}, {"changes.markSeen", "OkResult"},
    };
    for (const auto& [name, result] : results) {
        EXPECT_EQ(EngineCatalog::commandArgs().at(name).name, "NoteIdsArgs") << name;
        EXPECT_EQ(EngineCatalog::commandResults().at(name).name, result) << name;
    }
    // Gathers the commands without arguments from the whole table, so one that gains or loses its
    // arguments changes the set.
    std::set<std::string_view> empty;
    for (const auto& [name, type] : EngineCatalog::commandArgs())
        if (type.name == "EmptyArgs") empty.insert(name);
    EXPECT_EQ(empty, (std::set<std::string_view>{
                         "engine.refresh", "notification.markAllRead", "settings.removeAvatar",
                         "calendar.feedRevoke", "device.download", "device.removeFiles",
                         "e2ee.approval.start", "e2ee.approval.cancel", "account.signOut"}));
}

TEST(Catalog, TableEntriesCodeTheirRecords) {
    // An entry codes a record whose type the caller knows only by name: decode gives a std::any
    // and encode takes one back.
    const auto& type = EngineCatalog::commandArgs().at("note.star");
    auto args = type.decode(Json::parse(R"({"ids":["a"],"starred":true})"));
    // The cast throws if the entry had decoded into another record type, so it checks the type
    // along with the value.
    EXPECT_EQ(std::any_cast<const NoteStarArgs&>(args).ids, std::vector<std::string>{"a"});
    EXPECT_EQ(type.encode(args), Json::parse(R"({"ids":["a"],"starred":true})"));
    // "starred" is required, and leaving it out is an error instead of a default of false.
    EXPECT_THROW(type.decode(Json::parse(R"({"ids":["a"]})")), DecodeError);
}

TEST(Catalog, IdentityOfTheContract) {
    // These values are written out by hand, so a change to the contract's identity fails here
    // until the test is changed with it. The order of the features counts too, since they are
    // compared as a list.
    EXPECT_EQ(EngineContract::protocolVersion, 1);
    EXPECT_EQ(EngineContract::revision, 38);
    EXPECT_EQ(EngineContract::schemaHash, "3f67f4dc");
    EXPECT_EQ(EngineContract::messageHandler, "quorinEngine");
    EXPECT_EQ(EngineContract::engineGlobal, "__quorinEngine");
    EXPECT_EQ(EngineContract::markerGlobal, "__quorinNativeChrome");
    // 262144 bytes are 256 × 1024.
    EXPECT_EQ(EngineContract::bigPayloadBytes, 262144);
    EXPECT_EQ(EngineContract::maxWindowRows, 1000);
    EXPECT_EQ(EngineContract::recommendedOverscan, 100);
    EXPECT_EQ(std::vector<std::string_view>(EngineContract::features.begin(), EngineContract::features.end()),
              (std::vector<std::string_view>{"windowed-lists", "row-hashes", "content-only",
                                             "editor-commands", "catch-up"}));
}

TEST(NameEnumerations, ConstructOnlyFromTheExactWireName) {
    EXPECT_EQ(fromRawValue<ViewName>("session"), ViewName::session);
    // Another case, a space on either side or an empty text gives no value. Nothing is trimmed or
    // folded.
    for (const char* text : {"Session", "session ", "", " session"})
        EXPECT_FALSE(fromRawValue<ViewName>(text)) << text;
    EXPECT_EQ(fromRawValue<ListViewName>("notes.list"), ListViewName::notesList);
    EXPECT_FALSE(fromRawValue<ListViewName>("notes"));
    // allCases is indexed from 0, so this is the 62nd of the 64 views.
    EXPECT_EQ(allCases<ViewName>()[61], ViewName::tagsIndex);
    EXPECT_EQ(rawValue(ViewName::tagsIndex), "tags.index");
    // Zero-based places, so 24 is the 25th command. The messages of orderDifferences count from 1
    // and would call it 25.
    const std::tuple<std::size_t, CommandName, std::string_view> commands[] = {
        {24, CommandName::folderMove, "folder.move"},
        {25, CommandName::folderDelete, "folder.delete"},
        {151, CommandName::folderSetSidebarOrder, "folder.setSidebarOrder"},
    };
    for (const auto& [place, command, name] : commands) {
        EXPECT_EQ(allCases<CommandName>()[place], command) << name;
        EXPECT_EQ(rawValue(command), name);
    }
    EXPECT_EQ(rawValue(CommandName::e2eeApprovalStart), "e2ee.approval.start");
    EXPECT_EQ(rawValue(CommandName::vaultItemRestoreVersion), "vault.item.restoreVersion");
}

TEST(NameEnumerations, CodeAsBareStrings) {
    EXPECT_EQ(decode<ViewName>(R"("places.move.preview")"), ViewName::placesMovePreview);
    // Only the second dot is missing, and that is enough to fail. Unlike fromRawValue, which
    // answers nothing, decoding throws.
    EXPECT_THROW(decode<ViewName>(R"("places.movepreview")"), DecodeError);
    // A number is refused as well, so a case can't be sent by its position.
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

    // One letter too many makes the event unknown, not an error. Its name and whole payload are
    // kept, so an event this build doesn't know still gets through.
    auto unknown = EngineEvent::decode("editor.states", &data);
    ASSERT_EQ(unknown.kind(), EngineEvent::Case::unknown);
    EXPECT_EQ(unknown.name(), "editor.states");
    EXPECT_EQ(std::get<UnknownEvent>(unknown.payload()).data, fromJSON<JSONValue>(data));

    // Without a payload, an unknown event holds null as its data.
    auto bare = EngineEvent::decode("brand.new", nullptr);
    EXPECT_TRUE(std::get<UnknownEvent>(bare.payload()).data.isNull());
}

TEST(EngineEvents, AKnownNameWithABadOrMissingPayloadFails) {
    // "split" is not an action the payload accepts. The name is known, so the event fails instead
    // of turning into an unknown one.
    auto bad = Json::parse(R"({"action":"split"})");
    EXPECT_THROW(EngineEvent::decode("panes.change", &bad), DecodeError);
    EXPECT_THROW(EngineEvent::decode("memory.relieved", nullptr), DecodeError);
    // EXPECT_THROW doesn't hand over the exception, so the call is made again to read the path.
    // The path starts at "data" and leads to the field that failed.
    try {
        EngineEvent::decode("panes.change", &bad);
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.path, "data.action");
    }
}

TEST(EngineEvents, CasesFollowTheirOwnDeclarationOrder) {
    auto data = Json::parse(R"({"action":"join","note":"n2"})");
    auto event = EngineEvent::decode("panes.change", &data);
    // The number comes from the event order that eventDifferences checks, so code that stores or
    // compares it depends on that order. The 13 known cases are 0 to 12, which leaves 13 for
    // unknown.
    EXPECT_EQ(static_cast<int>(event.kind()), 6);
    EXPECT_EQ(event.name(), "panes.change");
    EXPECT_EQ(static_cast<int>(EngineEvent::Case::unknown), 13);
    // Empty lists and an empty title are valid values, so the payload decodes although it has
    // nothing to show.
    auto tools = Json::parse(R"({"noteId":"n","title":"","trail":[],"outline":[],"tasks":[],"attachments":[],
        "links":[],"comments":{"available":true,"loaded":true,"canComment":true,"threads":[]},"pages":[],
        "pagesTruncated":false,"readOnly":false})");
    EXPECT_EQ(EngineEvent::decode("note.tools", &tools).kind(), EngineEvent::Case::noteTools);
}

TEST(EngineEvents, AToastWhoseUndoNamesNoCommandFailsWhole) {
    // The arguments of the undo carry more than note.star takes, among it a nested null. They must
    // come back unchanged, as they are kept as JSON and not decoded into the command's record.
    auto known = Json::parse(R"({"message":"Starred","tone":"success",
        "undo":{"command":"note.star","args":{"ids":["a"],"starred":false,"n":[1,{"x":null}]}}})");
    auto event = EngineEvent::decode("toast", &known);
    const auto& undo = *std::get<ToastEvent>(event.payload()).undo;
    EXPECT_EQ(undo.command, CommandName::noteStar);
    EXPECT_EQ(toJSON(undo)["args"], known["undo"]["args"]);
    // An action that isn't sent stays empty, even when there is an undo.
    EXPECT_FALSE(std::get<ToastEvent>(event.payload()).action);

    // "note.unstar" is not a command. The whole toast fails, so it is never shown with its undo
    // silently dropped.
    auto unknown = Json::parse(R"({"message":"x","tone":"info","undo":{"command":"note.unstar","args":{}}})");
    EXPECT_THROW(EngineEvent::decode("toast", &unknown), DecodeError);
    // The command is known here, but its arguments must be an object, and a list is refused.
    auto notAnObject =
        Json::parse(R"({"message":"x","tone":"info","undo":{"command":"note.star","args":[1]}})");
    EXPECT_THROW(EngineEvent::decode("toast", &notAnObject), DecodeError);
    // The tone is checked as strictly as the command, even in a toast without an undo.
    auto badTone = Json::parse(R"({"message":"x","tone":"warning"})");
    EXPECT_THROW(EngineEvent::decode("toast", &badTone), DecodeError);
}
