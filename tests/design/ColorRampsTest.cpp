#include "design/ColorRamps.hpp"
#include "design/NamedPalette.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace quorin;

namespace {

namespace Chrome = QuorinTokens::Chrome;
namespace Warm = QuorinTokens::Warm;
namespace Glass = QuorinTokens::Glass;

TEST(ColorRamps, TranslucentTokensKeepTheirDecimalAlphas) {
    EXPECT_EQ(Chrome::surfaceSunken, (ColorPair{{0, 0, 0, 0.05}, {255, 255, 255, 0.07}}));
    EXPECT_EQ(Chrome::scrim, (ColorPair{{29, 24, 20, 0.28}, {0, 0, 0, 0.55}}));
    EXPECT_EQ(Glass::active, (ColorPair{{255, 255, 255, 0.85}, {255, 255, 255, 0.12}}));
    EXPECT_EQ(Glass::panel.light.a, 0.58);
    EXPECT_EQ(Glass::sidebar.light.a, 0.36);
    EXPECT_EQ(Glass::content.dark.a, 0.88);
}

TEST(ColorRamps, EqualValuesAcrossTokens) {
    EXPECT_EQ(Chrome::canvas, Chrome::accentInk);
    EXPECT_EQ(Chrome::canvas, Chrome::glowPeach);
    EXPECT_EQ(Chrome::canvas, Chrome::glowRose);
    EXPECT_EQ(Chrome::surfaceSunken, Chrome::accentSoft);
    EXPECT_EQ(Chrome::accent, Chrome::accentSoftInk);
    EXPECT_EQ(Chrome::accent, Chrome::focus);
    EXPECT_EQ(Chrome::mossSoft, Chrome::successSoft);
    EXPECT_EQ(Chrome::marigoldSoft, Chrome::warningSoft);
    EXPECT_EQ(Warm::marigoldSoft, Warm::warningSoft);
    EXPECT_EQ(Warm::mossSoft, Warm::successSoft);
}

TEST(ColorRamps, WarmSharesOnlyTheHuesWithChrome) {
    EXPECT_EQ(Warm::ember, Chrome::ember);
    EXPECT_EQ(Warm::scrim, Chrome::scrim);
    EXPECT_EQ(Warm::codeInk, Chrome::codeInk);
    EXPECT_NE(Warm::canvas, Chrome::canvas);
    EXPECT_NE(Warm::glowPeach, Chrome::glowPeach);
    EXPECT_NE(Warm::selection, Chrome::selection);
}

struct NameCase {
    std::string name;
    std::optional<ColorPair> expected;
};

class PaletteNames : public testing::TestWithParam<NameCase> {};

TEST_P(PaletteNames, FindOnlyChromeTokensByTheirExactName) {
    EXPECT_EQ(Chrome::named(GetParam().name), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, PaletteNames,
    testing::Values(NameCase{"plum", ColorPair{{182, 125, 171, 1}, {212, 162, 201, 1}}},
                    NameCase{"canvas", Chrome::canvas}, NameCase{"sidebar", Chrome::sidebar},
                    NameCase{"surfaceSunken", Chrome::surfaceSunken}, NameCase{"glowRose", Chrome::glowRose},
                    NameCase{"highlightPink", Chrome::highlightPink}, NameCase{"scrim", Chrome::scrim},
                    NameCase{"Plum", std::nullopt}, NameCase{"plum ", std::nullopt},
                    NameCase{" plum", std::nullopt}, NameCase{"", std::nullopt},
                    NameCase{"lightA", std::nullopt}, NameCase{"panel", std::nullopt},
                    NameCase{"surface-raised", std::nullopt}, NameCase{"plu", std::nullopt},
                    NameCase{std::string("plum\0", 5), std::nullopt}));

TEST(NamedPalette, HoldsTheFortyEightChromeTokensOnce) {
    const auto& table = Chrome::named();
    EXPECT_EQ(table.size(), 48u);
    EXPECT_EQ(&table, &Chrome::named());
    EXPECT_EQ(table.at("canvas"), Chrome::canvas);
    EXPECT_NE(table.at("canvas"), Warm::canvas);
    EXPECT_NE(table.at("sidebar"), Glass::sidebar);
}

} // namespace
