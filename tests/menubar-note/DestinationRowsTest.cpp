/*
 * Checks how a query and a set of spaces turn into the picker's rows. A query with text is scored
 * against drafts and folder names and gives one ranked list without sections; a blank one gives
 * recent destinations followed by the contents of one space. Scoring is tested first, since the
 * ranking tests build on its numbers. Folders are flat lists whose order and depth tell which one
 * contains which.
 */
#include "menubar-note/DestinationRows.hpp"

#include "tests/menubar-note/NoteTesting.hpp"

#include <gtest/gtest.h>

namespace quorin::testing {
namespace {

using Kind = DestinationRow::Kind;

TEST(DestinationRows, MatchScoresByPrefixWordPrefixAndSubstring) {
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
        std::optional<int> score;
    };
    // Each token adds to the score: 30 where the text starts with it, 20 at the start of a later
    // word, 5 inside a word. The 30 goes to the first token alone, so "pro", "pla" gives 30 + 20
    // on "Project Plans" but "pla", "pro" gives 20 + 20. One token that matches nowhere voids the
    // whole match.
    const std::vector<Case> cases = {
        {"Work drafts", {"wo"}, 30},
        {"Our work drafts", {"wo"}, 20},
        {"Framework drafts", {"wo"}, 5},
        {"Framework", {"wo", "xyz"}, std::nullopt},
        {"Project Plans", {"pro", "pla"}, 50},
        {"Project Plans", {"pla", "pro"}, 40},
        {"Road-trip", {"trip"}, 20},
        {"ÉTÉ plans", {"été"}, 30},
        {"Notes 2026", {"20"}, 20},
        {"Anything", {}, 0},
    };
    for (const auto& test : cases)
        EXPECT_EQ(matchScore(test.text, test.tokens), test.score) << test.text;
}

TEST(DestinationRows, SearchListsDraftsOnlyForStrongMatchesAndRanksFolders) {
    // The deep Wonders is listed ahead of the top one, so it takes the depth penalty to put it
    // behind. "Framework drafts" scores 5 and gets no row, while the folder Framework gets one
    // with the same 5.
    const std::vector<NoteSpace> spaces = {
        space("w", "Work", true, {{"deep", "Wonders", 2}, {"top", "Wonders", 0}}),
        space("o", "Our work", true),
        space("f", "Framework", true, {{"fw", "Framework", 0}}),
        space("ro", "Work archive", false, {{"old", "Wonderful", 0}}),
    };
    const auto rows = destinationRows(spaces, std::nullopt, "wo", {});
    std::vector<std::string> ids;
    for (const auto& row : rows)
        ids.push_back(row.id());
    // Work drafts 30, Wonders 30 - 0, Wonders 30 - 2, Our work drafts 20, Framework folder 5; the
    // read-only space's rows come last whatever their scores.
    EXPECT_EQ(ids, (std::vector<std::string>{"|w|drafts", "|w|top", "|w|deep", "|o|drafts", "|f|fw",
                                             "|ro|drafts", "|ro|old"}));
    EXPECT_EQ(rows[0].path, "Work");
    EXPECT_EQ(rows[2].path, "Work");
    EXPECT_EQ(rows[2].depth, 2);
    EXPECT_FALSE(rows[5].enabled);
    EXPECT_EQ(rows[0].section, std::nullopt);
}

TEST(DestinationRows, SearchKeepsTheSixtyBest) {
    std::vector<NoteFolder> folders;
    // Depths run 0, 1, 2 and round again, which gives 24, 23 and 23 folders scoring 30, 29 and 28.
    // After 47 rows 13 places are left for depth 2: indexes 2, 5 and so on up to 38.
    for (int index = 0; index < 70; ++index)
        folders.push_back({"f" + std::to_string(index), "Plan " + std::to_string(index), index % 3});
    const auto rows = searchRows({space("s", "Space", true, folders)}, {"plan"});
    ASSERT_EQ(rows.size(), searchRowLimit);
    // 24 folders at depth 0, 23 at depth 1, then the first 13 of depth 2 in list order.
    for (std::size_t index = 0; index < rows.size(); ++index)
        EXPECT_EQ(rows[index].depth, index < 24 ? 0 : index < 47 ? 1 : 2) << rows[index].title;
    EXPECT_EQ(rows[47].title, "Plan 2");
    EXPECT_EQ(rows.back().title, "Plan 38");
}

TEST(DestinationRows, BlankQueryBrowsesRecentThenTheSpace) {
    const auto home = space("h", "Home", true, {{"a", "Alpha", 0}, {"b", "Beta", 1}});
    const auto team = space("t", "Team", true, {{"c", "Gamma", 0}});
    const auto readOnly = space("r", "Read only", false, {{"x", "X", 0}});
    const std::vector<NoteSpace> spaces = {home, team, readOnly};
    // The deleted folder, the read-only space and the unknown space are dropped, and the old names
    // in the fourth entry give way to current ones. Alpha, the fourth usable entry, is missing
    // from the result, so dropped entries do not use up the three places.
    const std::vector<NoteDestination> recent = {{"h", "Home", "gone", "Deleted"},
                                                 {"r", "Read only", "x", "X"},
                                                 {"gone", "Gone", std::nullopt, std::nullopt},
                                                 {"t", "Old team", "c", "Old gamma"},
                                                 draftsOf(home),
                                                 folderIn(home, home.folders[1]),
                                                 folderIn(home, home.folders[0])};
    const auto rows = destinationRows(spaces, std::string("t"), "   ", recent);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (DestinationRow{
                           {"t", "Team", "c", "Gamma"}, Kind::folder, "Gamma", "Team", 0, true, "Recent"}));
    EXPECT_EQ(rows[1], (DestinationRow{draftsOf(home), Kind::drafts, "Drafts", "Home", 0, true, "Recent"}));
    // A recent row stands outside its tree, so it has depth 0 and spells out its parents in the
    // path.
    EXPECT_EQ(rows[2], (DestinationRow{folderIn(home, home.folders[1]), Kind::folder, "Beta",
                                       "Home \u203A Alpha", 0, true, "Recent"}));
    EXPECT_EQ(rows[3],
              (DestinationRow{draftsOf(team), Kind::drafts, "Drafts", std::nullopt, 0, true, "Team"}));
    EXPECT_EQ(rows[4], (DestinationRow{folderIn(team, team.folders[0]), Kind::folder, "Gamma", std::nullopt,
                                       0, true, "Team"}));
    // The section leads the id, which keeps Gamma under Recent apart from Gamma under Team.
    EXPECT_EQ(rows[3].id(), "Team|t|drafts");
}

TEST(DestinationRows, BrowsingFallsBackToTheFirstSpaceAndShowsReadOnlyRowsDisabled) {
    const auto readOnly = space("r", "Read only", false, {{"x", "X", 1}});
    const auto rows = destinationRows({readOnly, space("h", "Home")}, std::string("missing"), "", {});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].section, "Read only");
    EXPECT_FALSE(rows[0].enabled);
    EXPECT_EQ(rows[1].depth, 1);
    EXPECT_FALSE(rows[1].enabled);
    EXPECT_EQ(destinationRows({readOnly}, std::nullopt, "", {}).size(), 2u);
    // Recent destinations give no rows when there are no spaces to look them up in.
    EXPECT_TRUE(destinationRows({}, std::nullopt, "", {draftsOf(readOnly)}).empty());
}

} // namespace
} // namespace quorin::testing
