// Checks on the whole table. Its key count, order and fill steps are the data files' own checks
// (check_rows.py), which StyleDataFiles carries over to the table. Those that need every third
// skip until all three data files are in; the others hold for whatever part is present.
#include "StyleTestSupport.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace quorin;
using namespace quorin::testing_styles;

namespace {

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave the helper and let the test run on.
#define NEEDS_ALL_THIRDS()                                                                                   \
    if (!hasAllThirds()) GTEST_SKIP() << "needs all three thirds"

// A key without a dot is its own first segment: find answers npos, and substr then takes the whole
// of "card". The result is a view into the key, not a copy.
std::string_view firstSegment(std::string_view key) {
    return key.substr(0, key.find('.'));
}

TEST(WholeTable, RowsByFirstSegment) {
    NEEDS_ALL_THIRDS();
    std::map<std::string_view, int> counts;
    for (auto key : WebStyles::keys())
        ++counts[firstSegment(key)];
    // The counts add up to 941 rows. Comparing whole maps also fails on a first segment that isn't
    // listed here.
    const std::map<std::string_view, int> expected{
        {"acct", 15},     {"ai", 87},    {"button", 17},   {"card", 3},       {"chip", 1},
        {"dialog", 6},    {"frame", 48}, {"gates", 73},    {"input", 1},      {"kbd", 1},
        {"menu", 9},      {"more", 74},  {"notes", 96},    {"notetools", 40}, {"phone", 174},
        {"planner", 139}, {"select", 3}, {"settings", 91}, {"vault", 63}};
    EXPECT_EQ(counts, expected);
}

TEST(WholeTable, KeysAreShortDottedLowerCasePaths) {
    std::set<std::string_view> camel;
    std::set<std::string_view> oneSegment;
    for (auto key : WebStyles::keys()) {
        EXPECT_GE(key.size(), 3u) << key;
        EXPECT_LE(key.size(), 33u) << key;
        // Segments are the dots plus one, so "notes.index.newFolder" has three.
        const auto segments = std::ranges::count(key, '.') + 1;
        EXPECT_LE(segments, 5) << key;
        if (segments == 1) oneSegment.insert(key);
        for (char c : key) {
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        (c >= 'A' && c <= 'Z'))
                << key;
            if (c >= 'A' && c <= 'Z') camel.insert(key);
        }
    }
    // This asks whether the camel-case keys found are among these two, which also holds when only
    // some thirds are present. std::ranges::includes needs both sides sorted, and sets are.
    EXPECT_TRUE(std::ranges::includes(
        std::set<std::string_view>{"notes.index.newFolder", "notes.section.seeAll"}, camel));
    // A plain return keeps the checks above as a passed test, where a skip would hide them. With
    // all thirds in, the size of two turns the subset check into an exact one.
    if (!hasAllThirds()) return;
    EXPECT_EQ(camel.size(), 2u);
    EXPECT_EQ(oneSegment, (std::set<std::string_view>{"card", "chip", "input", "kbd"}));
}

TEST(WholeTable, PageRowsCoverTheReferencePage) {
    for (const auto* key : {"frame.html", "frame.window"}) {
        // rowOf records a failure for a missing key and answers an empty row, so the loop can go
        // on to the other page row.
        const auto& row = rowOf(key);
        for (const auto* half : {&row.light, &row.dark}) {
            EXPECT_EQ(half->x, 0) << key;
            EXPECT_EQ(half->y, 0) << key;
            EXPECT_EQ(half->width, 1280) << key;
            EXPECT_EQ(half->height, 820) << key;
        }
    }
}

TEST(WholeTable, EveryRowHasALineHeightAndAKnownWeight) {
    std::set<double> weights;
    for (auto key : WebStyles::keys()) {
        const auto& row = rowOf(key);
        for (const auto* half : {&row.light, &row.dark}) {
            EXPECT_TRUE(half->lineHeight.has_value()) << key;
            weights.insert(half->fontWeight);
        }
    }
    // A partial table may lack some of the weights, so only an unknown one fails here. The exact
    // set is asked for once all thirds are present.
    EXPECT_TRUE(std::ranges::includes(std::set<double>{400, 500, 550, 600, 700}, weights));
    if (hasAllThirds()) {
        EXPECT_EQ(weights, (std::set<double>{400, 500, 550, 600, 700}));
    }
}

TEST(WholeTable, FontFamilies) {
    NEEDS_ALL_THIRDS();
    // Each row counts twice, once for its light half and once for its dark one, so 76 means halves
    // and not rows.
    std::map<WebFontFamily, int> halves;
    for (auto key : WebStyles::keys()) {
        ++halves[rowOf(key).light.family];
        ++halves[rowOf(key).dark.family];
    }
    EXPECT_EQ(halves[WebFontFamily::display], 76);
    EXPECT_EQ(halves[WebFontFamily::mono], 4);
    // Indexing a map adds a zero for a family that was never counted, so this passes when no half
    // uses it.
    EXPECT_EQ(halves[WebFontFamily::system], 0);
}

TEST(WholeTable, TenTwoStopGradientHalvesAllTopToBottom) {
    int gradients = 0;
    for (auto key : WebStyles::keys()) {
        const auto& row = rowOf(key);
        for (const auto* half : {&row.light, &row.dark}) {
            // Most of the checks below need a gradient to read, so a half without one is passed
            // over before the optional is dereferenced.
            if (!half->gradient) continue;
            ++gradients;
            EXPECT_EQ(half->gradient->angle, 180) << key;
            EXPECT_EQ(half->gradient->stops.size(), 2u) << key;
        }
    }
    if (hasAllThirds()) {
        EXPECT_EQ(gradients, 10);
    }
}

TEST(WholeTable, PhoneRows) {
    NEEDS_ALL_THIRDS();
    int phone = 0;
    int repeats = 0;
    for (auto key : WebStyles::keys()) {
        if (!key.starts_with("phone.")) continue;
        ++phone;
        // The six characters of "phone." are cut off, so "phone.ai.answer" is looked for as
        // "ai.answer". The binary search relies on keys() being sorted.
        if (std::ranges::binary_search(WebStyles::keys(), key.substr(6))) ++repeats;
    }
    EXPECT_EQ(phone, 174);
    // The other 82 of the 174 phone rows have no plain row of the same name.
    EXPECT_EQ(repeats, 92);
    EXPECT_NE(WebStyles::find("phone.ai.answer"), WebStyles::find("ai.answer"));
    // The fallback test of findPhoneLook relies on this key being absent.
    EXPECT_EQ(WebStyles::find("phone.acct.caps"), nullptr);
}

TEST(WholeTable, HalvesThatDifferBeyondColours) {
    NEEDS_ALL_THIRDS();
    // Both halves end at the same right edge: 448.31 + 44.86 and 442.86 + 50.31 are both 493.17.
    // The dark text is wider and starts further left.
    const auto& age = rowOf("notes.folder.age");
    EXPECT_EQ(age.light.x, 448.31);
    EXPECT_EQ(age.light.width, 44.86);
    EXPECT_EQ(age.dark.x, 442.86);
    EXPECT_EQ(age.dark.width, 50.31);
    const auto& danger = WebStyles::named("button.danger.md");
    // The shadow lists differ in length, so code that pairs light and dark layers can't assume a
    // partner for each.
    EXPECT_EQ(danger.light.shadows.size(), 4u);
    EXPECT_EQ(danger.dark.shadows.size(), 3u);
}

} // namespace
