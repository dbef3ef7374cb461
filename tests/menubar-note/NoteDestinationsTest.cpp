/*
 * Checks the functions that work on a note's destination, which is a space and perhaps a folder in
 * it; without a folder it means the space's drafts. A destination carries the names it had when it
 * was chosen. Resolving therefore looks up its ids in the loaded spaces, takes over the present
 * names, and gives nothing when the target is gone or read-only. The other functions turn
 * destinations and folders into labels, breadcrumbs and JSON.
 */
#include "menubar-note/NoteDestinations.hpp"

#include "tests/menubar-note/NoteTesting.hpp"

#include <gtest/gtest.h>

namespace quorin::testing {
namespace {

// The number in each folder is its depth, so Acme at 1 lies inside Clients at 0. The flag says
// whether the space can take notes.
const NoteSpace work = space("ws", "Work", true, {{"f1", "Clients", 0}, {"f2", "Acme", 1}});
const NoteSpace archive = space("arc", "Archive", false, {{"f9", "Old", 0}});

TEST(NoteDestinations, LabelJoinsSpaceAndFolderOrDrafts) {
    // Acme's parent, Clients, is left out: a label names the space and the folder itself, while
    // folderPath() gives the way there.
    EXPECT_EQ(label(folderIn(work, work.folders[1])), "Work \u203A Acme");
    EXPECT_EQ(label(draftsOf(work)), "Work \u203A Drafts");
    EXPECT_EQ(label(personalDrafts()), "Personal \u203A Drafts");
}

// Ids decide, not names: "f2" stored as "Acme Ltd" comes back as "Acme". A deleted folder doesn't
// turn into its space's drafts, and "f9" is refused although it exists, because its space is
// read-only.
TEST(NoteDestinations, ResolvingFollowsRenamesAndDropsWhatIsGone) {
    struct Case {
        const char* name;
        NoteDestination stored;
        std::optional<NoteDestination> expected;
    };
    const std::vector<Case> cases = {
        {"drafts with the space's new name", {"ws", "Old name", std::nullopt, std::nullopt}, draftsOf(work)},
        {"folder with its new name", {"ws", "Work", "f2", "Acme Ltd"}, folderIn(work, work.folders[1])},
        {"folder deleted", {"ws", "Work", "gone", "Gone"}, std::nullopt},
        {"space gone", {"nowhere", "Nowhere", std::nullopt, std::nullopt}, std::nullopt},
        {"space read-only", {"arc", "Archive", "f9", "Old"}, std::nullopt},
        {"read-only drafts", draftsOf(archive), std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(resolved(test.stored, {work, archive}), test.expected) << test.name;
}

// The folders are a flat list in tree order. Going back from Child (depth 2), Parent (1) is taken,
// Deep (2) and Other (1) are passed over because they aren't shallower than 1, and Top (0) ends
// the walk. The folder itself isn't part of its path.
TEST(NoteDestinations, BreadcrumbWalksBackToTheNearestShallowerFolders) {
    const auto home = space("h", "Home", true,
                            {{"top", "Top", 0},
                             {"other", "Other", 1},
                             {"deep", "Deep", 2},
                             {"parent", "Parent", 1},
                             {"child", "Child", 2},
                             {"second", "Second", 0}});
    EXPECT_EQ(folderPath(home, "child"), "Home \u203A Top \u203A Parent");
    EXPECT_EQ(folderPath(home, "deep"), "Home \u203A Top \u203A Other");
    EXPECT_EQ(folderPath(home, "second"), "Home");
    EXPECT_EQ(folderPath(home, "top"), "Home");
    // No folder, or an id that the space doesn't have, gives the space's name alone and no error.
    EXPECT_EQ(folderPath(home, std::nullopt), "Home");
    EXPECT_EQ(folderPath(home, "missing"), "Home");
}

TEST(NoteDestinations, JsonWritesFolderKeysOnlyWhenPresentAndReadsBack) {
    EXPECT_EQ(destinationJson(draftsOf(work)), json::Json::parse(R"({"space":"ws","spaceName":"Work"})"));
    const auto folder = folderIn(work, work.folders[0]);
    EXPECT_EQ(destinationFromJson(destinationJson(folder)), folder);
    // A null folder id reads as no folder, whereas the number 7 below is an error.
    EXPECT_EQ(destinationFromJson(json::Json::parse(R"({"space":"ws","spaceName":"Work","folderId":null})")),
              draftsOf(work));
    for (const auto* bad : {R"({"spaceName":"Work"})", R"({"space":1,"spaceName":"Work"})",
                            R"({"space":"ws","spaceName":"Work","folderId":7})", R"([])"})
        EXPECT_THROW(destinationFromJson(json::Json::parse(bad)), std::invalid_argument) << bad;
}

} // namespace
} // namespace quorin::testing
