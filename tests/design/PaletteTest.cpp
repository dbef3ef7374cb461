/*
 * Pins palette colours to exact channel values and checks that palette members equal the tokens of
 * the same role.
 */
#include "design/Palette.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

TEST(Palette, CheckboxEdgesKeepTheirFractions) {
    EXPECT_EQ(Quorin::color.checkboxEdge, (ColorPair{{116.25, 116.25, 123.75, 1}, {140, 140, 147.25, 1}}));
    EXPECT_EQ(Quorin::color.checkboxCheckedEdge,
              (ColorPair{{55.2, 144.00000000000003, 93.4, 1}, {122, 210.8, 159, 1}}));
    // Device channels run from 0 to 1 in float. 116.25 / 255 is about 0.4559; rounding the channel
    // to 116 first would give 0.4549 and fail.
    EXPECT_EQ(deviceColor(Quorin::color.checkboxEdge.light).red, static_cast<float>(116.25 / 255));
}

TEST(Palette, GettersFollowTheirTokens) {
    EXPECT_EQ(Quorin::color.ink.resolve(ColorScheme::dark), (RGBA{242, 242, 243, 1}));
    EXPECT_EQ(Quorin::color.ink.resolve(ColorScheme::light), (RGBA{24, 24, 27, 1}));
    EXPECT_EQ(Quorin::color.glassHover.dark, (RGBA{255, 255, 255, 0.07}));
    EXPECT_EQ(Quorin::color.glassPop, QuorinTokens::Glass::pop);
    EXPECT_EQ(Quorin::color.scrim, QuorinTokens::Chrome::scrim);
}

} // namespace
