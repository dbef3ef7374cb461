/*
 * Checks how a stored folder colour id becomes a colour: a current id is found directly, an
 * earlier name goes through the legacy table, and the rest falls back to sky. One table tries
 * single ids, and a last test walks the whole legacy table against the current colours.
 */
#include "design/FolderColor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace quorin;

namespace {

struct FolderCase {
    std::optional<std::string> id;
    std::string name;
};

class FolderIds : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderIds, ResolveToAColour) {
    const auto& c = GetParam();
    // The view points into the test parameter, which outlives the call; an absent id must stay
    // nullopt.
    EXPECT_EQ(FolderColor::resolve(c.id ? std::optional<std::string_view>(*c.id) : std::nullopt).name, c.name)
        << c.id.value_or("(none)");
}

// Matching is exact: a capital letter or a trailing space is enough to fall back to Sky.
INSTANTIATE_TEST_SUITE_P(
    Ids, FolderIds,
    testing::Values(FolderCase{"emerald", "Emerald"}, FolderCase{"red", "Red"}, FolderCase{"slate", "Slate"},
                    FolderCase{"irises", "Emerald"}, FolderCase{"amber-mint", "Sage"},
                    FolderCase{"wood-thrush", "Orange"}, FolderCase{"ultramarine", "Indigo"},
                    FolderCase{"Emerald", "Sky"}, FolderCase{"emerald ", "Sky"}, FolderCase{"Irises", "Sky"},
                    FolderCase{"", "Sky"}, FolderCase{"art-01", "Sky"}, FolderCase{std::nullopt, "Sky"}));

TEST(FolderColor, TheDefaultIsSky) {
    const FolderColor& fallback = FolderColor::resolve(std::nullopt);
    EXPECT_EQ(fallback.id, FolderColor::defaultId);
    EXPECT_EQ(fallback.color, (RGBA{119, 183, 223, 1}));
}

TEST(FolderColor, EveryEarlierNameMapsToACurrentColour) {
    const auto& legacy = QuorinTokens::legacyFolderColors();
    EXPECT_EQ(legacy.size(), 42u);
    const auto& colors = QuorinTokens::folderColors;
    for (const auto& [earlier, id] : legacy) {
        EXPECT_TRUE(std::any_of(colors.begin(), colors.end(), [&](const FolderColor& c) {
            return c.id == id;
        })) << earlier;
        // Being listed is not enough; resolve itself must also reach the mapped colour.
        EXPECT_EQ(FolderColor::resolve(earlier).id, id) << earlier;
    }
    EXPECT_FALSE(legacy.contains("emerald"));
    EXPECT_FALSE(legacy.contains("midnight"));
}

} // namespace
