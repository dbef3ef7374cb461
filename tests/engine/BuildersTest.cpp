// Catalog entries and their builders: names, kinds, and the argument records the builders fill,
// with optional values turned into patches that set or keep.
#include "engine/contract/ContractCatalog.hpp"

#include <gtest/gtest.h>

using namespace quorin::contract;

// These are settled while compiling, so a spec that loses its shape stops the build before a test
// runs. The negated ones show that the concepts tell the kinds apart and don't accept just any
// spec.
static_assert(EngineViewSpec<Views::Session>);
static_assert(EngineViewSpec<Views::TagsIndex>);
static_assert(EngineListSpec<ListViews::NotesList>);
static_assert(EngineCommandSpec<Commands::NoteStar>);
static_assert(EngineEditorSpec<EditorCommands::Undo>);
static_assert(!EngineCommandSpec<Views::Session>);
static_assert(!EngineEditorSpec<Commands::NoteStar>);
static_assert(!EngineViewSpec<ListViews::NotesList>);
static_assert(EngineRow<NoteRow>);
static_assert(std::is_same_v<Views::TasksUnscheduled::Value, TasksRangeValue>);
static_assert(std::is_same_v<EditorCommands::State::Result, EditorStateEvent>);
static_assert(std::is_same_v<Commands::VaultItemOpen::Args, VaultItemIdArgs>);
// The wire name is a constant of its own. It may hold dots that the type's name can't, or be a
// single camel-case word.
static_assert(Views::PlacesMovePreview::name == "places.move.preview");
static_assert(EditorCommands::DismissKeyboard::name == "dismissKeyboard");
static_assert(EditorCommands::ScrollToTop::name == "scrollToTop");
static_assert(Commands::E2eeApprovalStart::name == "e2ee.approval.start");

TEST(Builders, EmptyArgumentsEncodeAsAnEmptyObject) {
    // The first check compares records and the next ones the encoded text: having no arguments
    // must give "{}", not null or an empty string.
    EXPECT_EQ(views::session().args, EmptyArgs{});
    EXPECT_EQ(encode(views::session().args), "{}");
    EXPECT_EQ(encode(commands::engineRefresh().args), "{}");
    EXPECT_EQ(encode(editorCommands::findClear().args), "{}");
}

TEST(Builders, OptionalPatchParametersSetOrKeepAndNeverClear) {
    // A builder turns std::nullopt into a patch that keeps and a given value into one that sets.
    // The parent is left out here, and the call below sets it to "f".
    auto cards = views::foldersCards("s", std::nullopt, true).args;
    EXPECT_TRUE(cards.parentId.isKeep());
    EXPECT_EQ(cards.space, "s");
    EXPECT_EQ(cards.all, true);
    EXPECT_EQ(views::foldersCards(std::nullopt, "f", std::nullopt).args.parentId,
              Patch<std::string>::set("f"));
    EXPECT_TRUE(views::vaultItems("v", VaultItemsArgs::Section::files, std::nullopt).args.folderId.isKeep());

    auto create = commands::noteCreate(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt, std::nullopt)
                      .args;
    // Patch fields answer isKeep(), while the plain optionals checked on the next line are simply
    // empty. Both kinds leave their key out of the encoded object.
    EXPECT_TRUE(create.folderId.isKeep() && create.parentId.isKeep() && create.templateId.isKeep());
    EXPECT_FALSE(create.space || create.title || create.open || create.text);
    EXPECT_EQ(encode(create), "{}");
    // The builder has no argument that means "clear", so a caller who wants it assigns the field
    // afterwards. Clearing is written as null, which differs from a key that is left out.
    create.folderId = Patch<std::string>::clear();
    EXPECT_EQ(encode(create), R"({"folderId":null})");

    auto format =
        editorCommands::formatSet(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt)
            .args;
    // Three of the format's fields are checked as patches. The empty object below covers the rest,
    // since a field that set or cleared something would show up as a key.
    EXPECT_TRUE(format.textColor.isKeep() && format.highlight.isKeep() && format.decoration.isKeep());
    EXPECT_EQ(encode(format), "{}");
}

TEST(Builders, TaskUpdatesKeepWhatTheyDoNotName) {
    // The arguments go by position: the date is the fourth and the reminder the eighth. A shifted
    // parameter would put a value under another key and fail the comparison below.
    auto update = commands::taskUpdate("t1", std::nullopt, std::nullopt, "2026-10-24", std::nullopt,
                                       std::nullopt, std::nullopt, 1.5, std::nullopt, std::nullopt)
                      .args;
    EXPECT_EQ(update.dueDate, Patch<std::string>::set("2026-10-24"));
    EXPECT_TRUE(update.dueTime.isKeep());
    EXPECT_EQ(update.reminderAt, Patch<double>::set(1.5));
    // Parsed objects are compared rather than text, so the order of the keys plays no part. The id
    // is written although it isn't a patch.
    EXPECT_EQ(toJSON(update), Json::parse(R"({"id":"t1","dueDate":"2026-10-24","reminderAt":1.5})"));
    update.dueTime = Patch<std::string>::clear();
    EXPECT_EQ(toJSON(update)["dueTime"], Json(nullptr));

    auto kept = update;
    // Setting an empty string is a change of its own and not the same as keeping. Equality and the
    // hash must both see the difference.
    kept.repeat = Patch<std::string>::set("");
    EXPECT_NE(update, kept);
    EXPECT_NE(hashValue(update), hashValue(kept));
}

TEST(Builders, PlainOptionalsStayOptionalsAndValuesPassUnchanged) {
    // The missing colour is written as null here, unlike the patches above and the search options
    // below, whose keys are left out.
    EXPECT_EQ(encode(commands::folderSetColor("f", std::nullopt).args), R"({"color":null,"id":"f"})");
    // Negative and zero insets arrive as given, with no clamping and no reading of zero as absent.
    auto insets = editorCommands::insets(-2.5, 0).args;
    EXPECT_EQ(insets.top, -2.5);
    EXPECT_EQ(insets.bottom, 0);
    auto search = views::search("plan", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(encode(search.args), R"({"text":"plan"})");
    auto settings = commands::vaultSettingsUpdate("v", std::nullopt, false).args;
    // False is a value and is written, while the setting passed as std::nullopt is left out.
    EXPECT_EQ(toJSON(settings), Json::parse(R"({"vaultId":"v","custodiansNameCustodians":false})"));
    auto notes = listViews::notesList(std::nullopt, NotesListView::folder, "f", std::nullopt, std::nullopt,
                                      std::nullopt);
    // This compares text, so it also pins the order of the keys: "folderId" comes before "view",
    // although the view is passed first.
    EXPECT_EQ(encode(notes.args), R"({"folderId":"f","view":"folder"})");
}

TEST(Builders, SpecsCarryTheirArgumentsAndNothingElse) {
    // A spec can be made straight from its argument record, and the builder must give the same
    // arguments.
    Commands::NoteStar star(NoteStarArgs{.ids = {"a", "b"}, .starred = true});
    EXPECT_EQ(star.args, commands::noteStar({"a", "b"}, true).args);
    // The arguments stay open to change after the spec is built.
    star.args.starred = false;
    EXPECT_NE(star.args, commands::noteStar({"a", "b"}, true).args);
    // Equal sizes show that a spec adds no stored field, its name and its answer type being known
    // from the type alone.
    EXPECT_EQ(sizeof(Commands::NoteStar), sizeof(NoteStarArgs));
}
