// Drops of notes and folders onto folders, and folders moved in the outline, against the demo
// engine's folder tree: what is refused before sending, what is sent in which order, and what the
// person is told.
#include "screens/ListSelection.hpp"

#include "tests/screens/FrameTesting.hpp"

#include <unicode/uloc.h>

#include <gtest/gtest.h>

namespace quorin {
namespace {

using contract::JSONValue;
using testing::FrameTest;
using Strings = std::vector<std::string>;

// Each test starts from this fixture's own window, transport and demo engine, and reads results
// from two places: the commands recorded by the transport and the toasts on the frame.
class FrameMovesTest : public FrameTest {
  protected:
    // ICU's default locale is process-wide, and the counts in the toasts are grouped by it. Fixing
    // it here keeps "1,200" from depending on the machine. The status must start as U_ZERO_ERROR
    // because ICU calls do nothing when handed a failed one.
    FrameMovesTest() {
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault("en_US", &status);
    }
    Strings toastTexts() const {
        Strings texts;
        for (const auto& toast : frame->toasts())
            texts.push_back(toast.message);
        return texts;
    }
    // The ids of the folder.move and note.move commands, in the order they were sent.
    Strings moves() const {
        // This walks the whole log, not just what came since the last call, so a test that makes
        // several drops has to cut out its own part.
        Strings sent;
        for (const auto& request : transport->sent()) {
            // A request without a name becomes nullopt, which equals neither string below, so it
            // is skipped.
            const auto name = request["name"] ? request["name"]->string() : std::nullopt;
            // Folder moves go out one command for each folder and are logged by id. Notes travel
            // together, so only their count is logged: "notes 3" is one command with three ids.
            if (name == "folder.move") sent.push_back("folder " + *(*request["args"])["id"]->string());
            if (name == "note.move")
                sent.push_back("notes " + std::to_string((*request["args"])["ids"]->array()->size()));
        }
        return sent;
    }
    static NoteDragItem drag(Strings notes, Strings folders = {}) {
        NoteDragItem item;
        item.notes = std::move(notes);
        // The list was taken by value, so moving the ids out empties only this function's copy.
        for (auto& id : folders)
            item.folders.push_back(FolderRef{std::move(id), "", std::nullopt});
        return item;
    }
};

TEST_F(FrameMovesTest, DropsOfNotesAndFoldersMoveFoldersFirstAndSayWhatMoved) {
    struct Case {
        const char* name;
        std::vector<NoteDragItem> items;
        Strings sent;
        Strings told;
    };
    const auto a = note(0), b = note(1), c = note(2);
    // In the fourth case fld_projects lies inside fld_work, so it is carried along and the refusal
    // counts 1 folder, not 2. A folder already in the target causes neither a command nor a toast,
    // and an unknown one is left out silently. When a drop is partly refused, the refusal is told
    // before the success. The id from folders.at(2) is read while the table is built, before any
    // drop can reorder the tree.
    const std::vector<Case> cases = {
        {"three notes", {drag({a, b}), drag({c})}, {"notes 3"}, {"Moved 3 notes to Projects"}},
        {"folders and a note",
         {drag({a}, {"fld_trips"}), drag({}, {"fld_reading"})},
         {"folder fld_trips", "folder fld_reading", "notes 1"},
         {"Moved 2 folders and 1 note to Projects"}},
        {"a folder onto itself",
         {drag({a}, {"fld_projects"})},
         {"notes 1"},
         {"1 folder couldn\u2019t move. A folder can't go inside itself.", "Moved 1 note to Projects"}},
        {"only refused folders, one carried by the other",
         {drag({}, {"fld_work"}), drag({}, {"fld_projects"})},
         {},
         {"1 folder couldn\u2019t move. A folder can't go inside one of its own folders."}},
        {"a folder already there", {drag({}, {engine->data().folders.at(2).id})}, {}, {}},
        {"an unknown folder",
         {drag({}, {"fld_recipes"}), drag({}, {"fld_unknown"})},
         {"folder fld_recipes"},
         {"Moved 1 folder to Projects"}},
    };
    for (const auto& each : cases) {
        const auto before = transport->sent().size();
        frame->moveItems(each.items, "fld_projects", "Projects");
        settle();
        Strings sent;
        const auto all = moves();
        // The log grows over all cases, so the expected number of entries is taken from its end.
        // After the second case it holds 4 entries with 3 expected, so the tail starts at 1. The
        // min keeps the offset from going negative when too few were sent.
        const auto earlier = static_cast<std::ptrdiff_t>(all.size()) -
                             static_cast<std::ptrdiff_t>(std::min(all.size(), each.sent.size()));
        // Without this check a drop that sent nothing would be compared with an earlier case's
        // commands: the third case expects "notes 1", which is also how the second one ended.
        if (transport->sent().size() > before) sent.assign(all.begin() + earlier, all.end());
        EXPECT_EQ(sent, each.sent) << each.name;
        EXPECT_EQ(toastTexts(), each.told) << each.name;
        // Each dismissal replaces the list, so walk a copy.
        const auto shown = frame->toasts();
        for (const auto& toast : shown)
            frame->dismissToast(toast.id);
        run(client->command(contract::commands::engineRefresh()));
        settle();
    }
}

TEST_F(FrameMovesTest, LargeCountsAreGroupedAsTheLocaleWrites) {
    // The count has to pass 999 for a group separator to appear at all.
    Strings many;
    for (int i = 0; i < 1200; ++i)
        many.push_back("doc_" + std::to_string(i));
    frame->moveItems({drag(many)}, "fld_trips", "Trips");
    settle();
    EXPECT_EQ(toastTexts(), Strings{"Moved 1,200 notes to Trips"});
}

TEST_F(FrameMovesTest, AFailureStopsTheDropWhereItHappened) {
    // The engine lost the second folder; the window's tree still lists it.
    auto& folders = engine->mutableData().folders;
    // Erasing straight from the engine's data sends the window no command result, so the drop
    // passes the check made before sending and fails only at the engine.
    std::erase_if(folders, [](const contract::FolderNode& folder) { return folder.id == "fld_reading"; });
    frame->moveItems({drag({note(0)}, {"fld_trips", "fld_reading", "fld_recipes"})}, "fld_projects",
                     "Projects");
    settle();
    // fld_trips succeeds and fld_reading is refused, after which neither fld_recipes nor the note
    // is sent. The only toast is the failure; the folder that did move is not announced.
    EXPECT_EQ(moves(), (Strings{"folder fld_trips", "folder fld_reading"}));
    EXPECT_EQ(toastTexts(), Strings{"That folder is gone."});
    EXPECT_EQ(engine->data().folders.at(0).id, "fld_work");
    const auto trips = std::find_if(engine->data().folders.begin(), engine->data().folders.end(),
                                    [](const auto& folder) { return folder.id == "fld_trips"; });
    // An assert rather than an expect, since the next line dereferences the iterator.
    ASSERT_NE(trips, engine->data().folders.end());
    EXPECT_EQ(trips->parentId, "fld_projects");
}

TEST_F(FrameMovesTest, OutlineMovesAreCheckedAgainstTheTree) {
    // Looks the id up by name because newFolder's result is not used here. The first match wins,
    // and an empty string means none.
    const auto named = [&](const std::string& name) {
        for (const auto& folder : engine->data().folders)
            if (folder.name == name) return folder.id;
        return std::string();
    };
    const auto launch = engine->data().folders.at(2).id;
    // Each creation must settle before the next, as the parent's id is read from the engine's
    // data.
    frame->newFolder("Deeper", launch, false);
    settle();
    frame->newFolder("Deepest", named("Deeper"), false);
    settle();
    const auto deepest = named("Deepest");
    // An empty id would turn the "too deep" case into a move to some other target.
    ASSERT_FALSE(deepest.empty());

    struct Case {
        const char* name;
        std::string folder;
        std::optional<std::string> into;
        std::optional<std::string> told;
    };
    // Deepest sits on level 5 (fld_work, fld_projects, launch, Deeper, Deepest), so fld_trips
    // would land on level 6. In the outline, a move into a subfolder gets the same wording as a
    // move into itself, unlike a drop.
    const std::vector<Case> cases = {
        {"itself", "fld_work", "fld_work", "A folder can't go inside itself."},
        {"its own subfolder", "fld_work", launch, "A folder can't go inside itself."},
        {"too deep", "fld_trips", deepest, "Folders nest up to 5 levels."},
    };
    for (const auto& each : cases) {
        const auto before = transport->sent().size();
        frame->moveFolder(each.folder, each.into, std::nullopt);
        settle();
        // The count covers requests of every kind, so a refused move must not reach the engine at
        // all.
        EXPECT_EQ(transport->sent().size(), before) << each.name;
        ASSERT_FALSE(frame->toasts().empty()) << each.name;
        // Toasts are not dismissed between these cases, so only the newest one belongs to this
        // move.
        EXPECT_EQ(frame->toasts().back().message, each.told) << each.name;
        EXPECT_EQ(frame->toasts().back().tone, FrameToast::Tone::error) << each.name;
    }

    frame->moveFolder("fld_recipes", std::nullopt, std::string("fld_work"));
    settle();
    // An absent parent or sibling is sent as an explicit null, not left out. The comparison is on
    // text, so the order of the keys matters too.
    EXPECT_EQ(lastSent("folder.move"), R"({"afterId":"fld_work","id":"fld_recipes","parentId":null})");
    frame->moveFolder("fld_recipes", std::string("fld_trips"), std::nullopt);
    settle();
    EXPECT_EQ(lastSent("folder.move"), R"({"afterId":null,"id":"fld_recipes","parentId":"fld_trips"})");
}

TEST(FolderMovePlanTest, SortsFoldersIntoMovedUnchangedAndRefused) {
    // a > b > c, d > e, f > g > h, and a folder that names itself as parent.
    const std::vector<FolderRules::Link> links = {
        {"a", std::nullopt}, {"b", "a"}, {"c", "b"}, {"d", std::nullopt}, {"e", "d"},
        {"f", std::nullopt}, {"g", "f"}, {"h", "g"}, {"self", "self"},
    };
    using Problem = FolderRules::Problem;
    using Refused = std::vector<std::pair<std::string, Problem>>;
    struct Case {
        const char* name;
        Strings ids;
        std::optional<std::string> into;
        Strings move;
        Strings unchanged;
        Refused refused;
    };
    // Into b (level 2), d brings e and reaches level 4, which fits. e is carried by d and x is not
    // in the links, so neither appears in any list; c already has b as parent. Into c (level 3),
    // the three levels of f would reach 6. The folder that is its own parent must not trap the
    // walk up the tree.
    const std::vector<Case> cases = {
        {"moved, carried, unknown, already there",
         {"d", "e", "x", "c", "self"},
         "b",
         {"d", "self"},
         {"c"},
         {}},
        {"too deep and into itself",
         {"f", "c"},
         "c",
         {},
         {},
         {{"f", Problem::depth}, {"c", Problem::selfTarget}}},
        {"into its own subfolder", {"a"}, "c", {}, {}, {{"a", Problem::descendant}}},
        {"to the top level", {"b", "d"}, std::nullopt, {"b"}, {"d"}, {}},
    };
    for (const auto& each : cases) {
        const auto plan = ListSelection::planFolderMoves(links, each.ids, each.into);
        EXPECT_EQ(plan.move, each.move) << each.name;
        EXPECT_EQ(plan.unchanged, each.unchanged) << each.name;
        EXPECT_EQ(plan.refused, each.refused) << each.name;
    }
    // The planner's wording ends in "deep", while the outline's toast for the same limit does not.
    EXPECT_EQ(FolderRules::message(Problem::depth), "Folders nest up to 5 levels deep.");
}

} // namespace
} // namespace quorin
