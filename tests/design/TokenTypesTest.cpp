/*
 * Checks the colour types: reading hex text, luminance and contrast, mixing, opacity, the
 * conversion to device colours, and the choice of a light or dark variant. Channels run from 0 to
 * 255 and alpha from 0 to 1, all as doubles. Mixing and opacity may leave those ranges;
 * deviceColor() brings the values back into them. Most results are compared exactly, so the order
 * of the arithmetic matters too.
 */
#include "design/TokenTypes.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace quorin;

namespace {

struct HexCase {
    std::string text;
    std::optional<RGBA> expected;
};

class HexReading : public testing::TestWithParam<HexCase> {};

TEST_P(HexReading, GivesTheColourOrNothing) {
    EXPECT_EQ(RGBA::fromHex(GetParam().text), GetParam().expected) << GetParam().text;
}

const RGBA orange{255, 136, 0, 1};

// One leading # is optional, and six or eight hex digits must follow; 80 as alpha is 128 / 255 =
// 0.50196. Tabs and spaces around the text are dropped, wide and no-break ones included, but a
// newline or a zero-width space is not. "+FF880" has six characters, so a length check alone would
// let its sign through to a number parser.
INSTANTIATE_TEST_SUITE_P(
    Forms, HexReading,
    testing::Values(HexCase{"#FF8800", orange}, HexCase{"ff8800", orange}, HexCase{" \t#ff8800 \t", orange},
                    HexCase{"FF880080", RGBA{255, 136, 0, 0.5019607843137255}},
                    HexCase{"#000000FF", RGBA{0, 0, 0, 1}}, HexCase{"\u00a0#FF8800\u3000", orange},
                    HexCase{"\u2009FF8800\u202f", orange}, HexCase{"#F80", std::nullopt},
                    HexCase{"F80F", std::nullopt}, HexCase{"##FF8800", std::nullopt},
                    HexCase{"0xFF8800", std::nullopt}, HexCase{"#FF880G", std::nullopt},
                    HexCase{"FF 8800", std::nullopt}, HexCase{"", std::nullopt}, HexCase{"#", std::nullopt},
                    HexCase{"FF8800\n", std::nullopt}, HexCase{"\nFF8800", std::nullopt},
                    HexCase{"+FF8800", std::nullopt}, HexCase{"-FF8800", std::nullopt},
                    HexCase{"+FF880", std::nullopt}, HexCase{"-FF880", std::nullopt},
                    HexCase{"FF8800\u200b", std::nullopt}, HexCase{"\uff26F8800", std::nullopt},
                    HexCase{"F\u0308F8800", std::nullopt}, HexCase{"FF88\xff", std::nullopt},
                    HexCase{"FF8800\xa0", std::nullopt}, HexCase{"FF8800FF00", std::nullopt}));

// Alpha plays no part in luminance or contrast. The ends give (1 + 0.05) / (0 + 0.05) = 21,
// whichever colour is asked.
TEST(RGBA, LuminanceAndContrastOfTheEnds) {
    const RGBA white{255, 255, 255, 0.3};
    const RGBA black{0, 0, 0, 0.7};
    EXPECT_EQ(white.luminance(), 1.0);
    EXPECT_EQ(black.luminance(), 0.0);
    EXPECT_EQ(white.contrast(black), 21.0);
    EXPECT_EQ(black.contrast(white), 21.0);
    EXPECT_EQ(orange.contrast(orange), 1.0);
}

TEST(RGBA, LuminanceLinearisesAtTheStandardThreshold) {
    // 10/255 = 0.0392 lies between 0.03928 and 0.04045: the linear branch.
    EXPECT_EQ((RGBA{10, 0, 0, 1}.luminance()), 0.2126 * (10.0 / 255 / 12.92));
    // 128 / 255 lies above the threshold, so this takes the power branch: ((0.50196 + 0.055) /
    // 1.055) ^ 2.4 is about 0.21586.
    EXPECT_DOUBLE_EQ((RGBA{0, 128, 0, 1}.luminance()), 0.7152 * 0.21586050011389926);
}

// The amount is the receiver's share, and alpha is mixed like the channels.
TEST(RGBA, MixWeighsTheReceiverWithoutClamping) {
    const RGBA a{100, 200, 0, 1};
    const RGBA b{0, 100, 50, 0};
    EXPECT_EQ(a.mix(b, 1), a);
    EXPECT_EQ(a.mix(b, 0), b);
    EXPECT_EQ(a.mix(b, 0.5), (RGBA{50, 150, 25, 0.5}));
    // In doubles 1 - 0.8 is 0.19999999999999996, not 0.2. It is spelled out so that the exact
    // comparison holds.
    EXPECT_EQ(a.mix(b, 0.8), (RGBA{0 * 0.19999999999999996 + 100 * 0.8, 100 * 0.19999999999999996 + 200 * 0.8,
                                   50 * 0.19999999999999996, 0.8}));
    EXPECT_EQ((RGBA{255, 255, 255, 1}.mix(RGBA{0, 0, 0, 1}, 0.8).r), 204.0);
    // The other colour's share is -0.5 here: 200 * 1.5 - 100 * 0.5 = 250 for green, and 50 * -0.5
    // = -25 for blue.
    EXPECT_EQ(a.mix(b, 1.5), (RGBA{150, 250, -25, 1.5}));
}

TEST(RGBA, OpacityScalesAlphaOnly) {
    EXPECT_EQ((RGBA{10, 20, 30, 0.8}.opacity(0.5)), (RGBA{10, 20, 30, 0.4}));
    EXPECT_EQ((RGBA{10, 20, 30, 0.8}.opacity(2)), (RGBA{10, 20, 30, 1.6}));
}

TEST(RGBA, DeviceColourDividesAndClamps) {
    EXPECT_EQ(deviceColor(RGBA{255, 0, 51, 0.5}), (DeviceColor{1, 0, 0.2f, 0.5f}));
    // Channels are divided by 255 and alpha is not; then all are limited to 0 to 1. So 300 becomes
    // 1, -20 becomes 0, and 127.5 becomes 0.5.
    EXPECT_EQ(deviceColor(RGBA{300, -20, 127.5, 1.6}), (DeviceColor{1, 0, 0.5f, 1}));
}

TEST(ColorPair, ResolvesAndInverts) {
    const ColorPair pair{RGBA{1, 2, 3, 1}, RGBA{4, 5, 6, 1}};
    EXPECT_EQ(pair.resolve(ColorScheme::light), pair.light);
    EXPECT_EQ(pair.resolve(ColorScheme::dark), pair.dark);
    EXPECT_EQ(pair.inverted().light, pair.dark);
    EXPECT_EQ(pair.inverted().inverted(), pair);
}

// The schemes may hold different numbers of layers, so the count alone tells which list came back.
TEST(ShadowPair, ResolvesByScheme) {
    const ShadowLayer ring{0, 0, 0, 1, RGBA{74, 47, 44, 0.07}, false};
    const ShadowPair pair{{ring}, {ring, ring}};
    EXPECT_EQ(pair.resolve(ColorScheme::light).size(), 1u);
    EXPECT_EQ(pair.resolve(ColorScheme::dark).size(), 2u);
}

} // namespace
