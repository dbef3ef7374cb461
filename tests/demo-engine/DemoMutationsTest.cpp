// The demo's data operations on their own: seeding, bulk results, folder ranks and the rebuild
// of the folder tree.
#include "demo-engine/DemoMutations.hpp"
#include "demo-engine/DemoSeed.hpp"

#include "engine/contract/Coding.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::demo;
using contract::FolderNode;

namespace {

// Fills the fields by position, so it depends on their order in FolderNode. The numbers start at
// 0, which means that any other depth or child count in a result was worked out by the code under
// test.
FolderNode node(std::string id, std::optional<std::string> parent, std::string rank) {
    return FolderNode{std::move(id),
                      "",
                      std::nullopt,
                      std::move(parent),
                      0,
                      std::move(rank),
                      0,
                      std::nullopt,
                      false,
                      contract::SyncMark::saved,
                      false};
}

// Counts on across the whole test run (H1, H2 and so on), so no hash is handed out twice.
std::string hashes() {
    static int next = 0;
    return "H" + std::to_string(++next);
}

} // namespace

TEST(DemoSeed, TheSameNowGivesTheSameDataAndALaterNowShiftsEveryStamp) {
    DemoData a, b, later;
    seed(a, 1792821600);
    seed(b, 1792821600);
    // One hour later. The seed takes seconds while the stamps are in milliseconds, so updatedAt
    // must differ by 3600 * 1000 = 3600000.
    seed(later, 1792821600 + 3600);
    EXPECT_EQ(contract::encode(contract::JSONValue::from(a.notes)),
              contract::encode(contract::JSONValue::from(b.notes)));
    for (std::size_t i = 0; i < a.notes.size(); ++i) {
        EXPECT_DOUBLE_EQ(later.notes[i].updatedAt - a.notes[i].updatedAt, 3600000);
        // Notes are created 20 days before their last update: 20 * 86400000 ms.
        EXPECT_DOUBLE_EQ(a.notes[i].updatedAt - a.notes[i].createdAt, 1728000000);
    }
    // Due dates are the exception: they are the same for both times.
    for (std::size_t i = 0; i < a.taskRows.size(); ++i)
        EXPECT_EQ(later.taskRows[i].dueDate, a.taskRows[i].dueDate);
    // The hash is the note's id and a millisecond stamp one hour before now: 1792821600000 -
    // 3600000.
    EXPECT_EQ(a.notes[0].h, "doc_kyoto-1792818000000");
    EXPECT_TRUE(a.notes[10].archived);
    EXPECT_TRUE(a.notes[11].inTrash);
}

TEST(DemoMutations, BulkResultsCountTheIdsThatNameNoNote) {
    DemoData data;
    seed(data, 1792821600);
    auto result = bulkResult(data, {"doc_kyoto", "gone", "doc_ideas"}).decode<contract::BulkResult>();
    EXPECT_EQ(result.done, (std::vector<std::string>{"doc_kyoto", "doc_ideas"}));
    // An unknown id is only counted; the known ones keep the order in which they were asked for.
    EXPECT_EQ(result.skipped, 1);
    EXPECT_FALSE(result.queued);
    // Being offline alone marks the result as queued, even with no ids at all.
    data.online = false;
    EXPECT_TRUE(bulkResult(data, {}).decode<contract::BulkResult>().queued);
}

TEST(DemoMutations, SetFolderWithoutAChipEmptiesTheFolderAndRenewsTheHash) {
    DemoData data;
    seed(data, 1792821600);
    // A copy, since setFolder replaces the hash in place.
    auto before = data.notes[0].h;
    setFolder(data, std::nullopt, {"doc_kyoto"}, hashes);
    // Folder counts are brought up to date by this separate step, which must follow the move.
    recountFolderNotes(data);
    EXPECT_FALSE(data.notes[0].folder);
    EXPECT_NE(data.notes[0].h, before);
    EXPECT_EQ(findFolder(data, "fld_trips")->noteCount, 1);
}

TEST(DemoMutations, RanksBetweenAndBeforeTheirNeighbours) {
    auto n = node("x", std::nullopt, "n");
    auto m = node("y", std::nullopt, "m");
    auto a = node("z", std::nullopt, "a");
    // The rank before a neighbour is "m" if that sorts below it, else "0". "m" is not below "m"
    // itself, so both m and a get "0".
    EXPECT_EQ(rankBefore(n), "m");
    EXPECT_EQ(rankBefore(m), "0");
    EXPECT_EQ(rankBefore(a), "0");
    EXPECT_EQ(rankBetween("a", nullptr), "am");
    auto b = node("b", std::nullopt, "b");
    EXPECT_EQ(rankBetween("a", &b), "am");
    auto am = node("am", std::nullopt, "am");
    // Appending "m" to "a" would give the upper neighbour's own rank, so "0" is appended instead:
    // "a" < "a0" < "am".
    EXPECT_EQ(rankBetween("a", &am), "a0");
    EXPECT_TRUE(isAfterRank(b, std::nullopt));
    // The comparison is strict, so an equal rank is not after; with no rank to compare, every
    // folder is.
    EXPECT_FALSE(isAfterRank(b, std::string("b")));
    EXPECT_TRUE(isAfterRank(b, std::string("a")));
}

TEST(DemoMutations, TheRebuildDropsUnreachableFoldersAndSetsDepths) {
    // Only folders reachable from the top level survive: loop is its own parent and orphan's
    // parent doesn't exist. child is listed before root to show that input order doesn't matter,
    // and first precedes root because rank "a" sorts below "b".
    std::vector<FolderNode> folders{node("child", "root", "a"), node("loop", "loop", "a"),
                                    node("root", std::nullopt, "b"), node("first", std::nullopt, "a"),
                                    node("orphan", "gone", "a")};
    auto flat = flattenFolders(folders);
    std::vector<std::pair<std::string, std::int64_t>> shape;
    for (const auto& folder : flat)
        shape.emplace_back(folder.id, folder.depth);
    EXPECT_EQ(shape,
              (std::vector<std::pair<std::string, std::int64_t>>{{"first", 0}, {"root", 0}, {"child", 1}}));
    EXPECT_EQ(flat[1].childCount, 1);
}

TEST(DemoMutations, DescendantsAreFoundUpTheTree) {
    DemoData data;
    seed(data, 1792821600);
    // The folder to test comes first and the possible ancestor second; swapping them changes the
    // answer, as the third check shows.
    EXPECT_TRUE(isSelfOrDescendant(data, "fld_launch", "fld_work"));
    EXPECT_TRUE(isSelfOrDescendant(data, "fld_work", "fld_work"));
    EXPECT_FALSE(isSelfOrDescendant(data, "fld_work", "fld_launch"));
    EXPECT_FALSE(isSelfOrDescendant(data, "fld_trips", "fld_work"));
}
