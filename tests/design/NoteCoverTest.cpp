/*
 * Checks how note covers compare and hash, which of them lead to an art theme, and how font type
 * names are read. The covers go through a table of pairs that tests equality and, for equal pairs,
 * the hash. Separate tests then show that the kind of cover counts as well as its content.
 */
#include "design/NoteCover.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace quorin;

namespace {

// One opaque pixel is enough to give two boxes different pictures under the same id.
ui::Image solid(std::uint8_t red) {
    const std::vector<std::uint8_t> rgba{red, 0, 0, 255};
    return ui::Image::fromRgba(1, 1, rgba);
}

struct CoverPair {
    const char* name;
    NoteCover a;
    NoteCover b;
    bool equal;
};

class CoverEquality : public testing::TestWithParam<CoverPair> {};

TEST_P(CoverEquality, AgreesWithItsHash) {
    const auto& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal) << c.name;
    // Hashes are compared only for equal covers, since unequal ones may collide without breaking
    // any rule.
    if (c.equal) {
        EXPECT_EQ(std::hash<NoteCover>{}(c.a), std::hash<NoteCover>{}(c.b)) << c.name;
    }
}

const RGBA red{255, 0, 0, 1};
const RGBA blue{0, 0, 255, 1};

// Colours compare channel by channel, alpha included, and a gradient's order matters. Plain is a
// kind of its own, so it differs even from a fully transparent colour.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CoverEquality,
    testing::Values(
        CoverPair{"plain", NoteCover::plain(), NoteCover::plain(), true},
        CoverPair{"same theme", NoteCover::art("art-03"), NoteCover::art("art-03"), true},
        CoverPair{"theme ids compare exactly", NoteCover::art("art-3"), NoteCover::art("art-03"), false},
        CoverPair{"theme against file with one string", NoteCover::art("k"), NoteCover::file("k"), false},
        CoverPair{"same file", NoteCover::file("cover/1"), NoteCover::file("cover/1"), true},
        CoverPair{"flat colours", NoteCover::color(red), NoteCover::color(red), true},
        CoverPair{"one channel apart", NoteCover::color(red), NoteCover::color({255, 0, 0, 0.99}), false},
        CoverPair{"second present against absent", NoteCover::color(red, red), NoteCover::color(red), false},
        CoverPair{"same gradient", NoteCover::color(red, blue), NoteCover::color(red, blue), true},
        CoverPair{"gradient turned round", NoteCover::color(red, blue), NoteCover::color(blue, red), false},
        // Boxes compare by id only, whatever picture they hold.
        CoverPair{"same box id", NoteCover::image({"p", solid(10)}), NoteCover::image({"p", solid(200)}),
                  true},
        CoverPair{"other box id", NoteCover::image({"p", solid(10)}), NoteCover::image({"q", solid(10)}),
                  false},
        CoverPair{"plain against colour", NoteCover::plain(), NoteCover::color({0, 0, 0, 0}), false}));

TEST(NoteCoverTest, HashFeedsTheKindBeforeThePayload) {
    const auto hash = std::hash<NoteCover>{};
    // One string under two kinds hashes apart.
    EXPECT_NE(hash(NoteCover::art("x")), hash(NoteCover::file("x")));
    // An absent second colour and a present default one are different covers, and the hash tells
    // them apart.
    EXPECT_NE(hash(NoteCover::color(red)), hash(NoteCover::color(red, RGBA{})));
}

TEST(NoteCoverTest, OnlyThemeCoversHaveAnArtTheme) {
    ASSERT_TRUE(NoteCover::art("art-02").theme());
    EXPECT_EQ(NoteCover::art("art-02").theme()->id, "art-02");
    EXPECT_FALSE(NoteCover::art("sunset").theme());
    // The string names a real theme, but only covers of the art kind look one up.
    EXPECT_FALSE(NoteCover::file("art-02").theme());
    EXPECT_FALSE(NoteCover::plain().theme());
}

TEST(NoteFontTypeTest, RawValuesMatchExactly) {
    std::vector<std::string_view> names;
    for (const auto type : NoteFontTypes::allCases)
        names.push_back(NoteFontTypes::rawValue(type));
    EXPECT_EQ(names, (std::vector<std::string_view>{"system", "modern", "serif", "mono", "soft"}));
    EXPECT_EQ(NoteFontTypes::fromRawValue("serif"), NoteFontType::serif);
    // Case and surrounding spaces are not forgiven, and an empty name gives no type rather than a
    // default.
    for (const char* raw : {"Serif", " serif", "serif ", ""})
        EXPECT_FALSE(NoteFontTypes::fromRawValue(raw)) << raw;
}

} // namespace
