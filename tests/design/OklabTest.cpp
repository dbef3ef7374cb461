/*
 * Checks the conversion from sRGB to OKLab and back, and the weighted mix of two colours. The
 * conversion runs as a parameterised suite, one case per reference colour, while the mix cases
 * share expectColor. Colour channels run from 0 to 255 and alpha from 0 to 1, so the tolerances
 * differ between the two.
 */
#include "design/Oklab.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorin;

namespace {

struct Reference {
    RGBA color;
    Oklab lab;
};

class OklabReference : public testing::TestWithParam<Reference> {};

// The published conversions of the sRGB primaries, white and black; back again to within the
// rounding of ten-decimal matrices.
TEST_P(OklabReference, MatchesThePublishedValues) {
    const auto& c = GetParam();
    const Oklab lab = toOklab(c.color);
    EXPECT_NEAR(lab.lightness, c.lab.lightness, 1e-6);
    EXPECT_NEAR(lab.a, c.lab.a, 1e-6);
    EXPECT_NEAR(lab.b, c.lab.b, 1e-6);
    const RGBA back = fromOklab(lab, 1);
    EXPECT_NEAR(back.r, c.color.r, 1e-3);
    EXPECT_NEAR(back.g, c.color.g, 1e-3);
    EXPECT_NEAR(back.b, c.color.b, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Colours, OklabReference,
                         testing::Values(Reference{{255, 0, 0, 1}, {0.627955, 0.224863, 0.125846}},
                                         Reference{{0, 255, 0, 1}, {0.866440, -0.233888, 0.179498}},
                                         Reference{{0, 0, 255, 1}, {0.452014, -0.032457, -0.311528}},
                                         Reference{{255, 255, 255, 1}, {1, 0, 0}},
                                         Reference{{0, 0, 0, 1}, {0, 0, 0}}));

// The tolerance is in channel units out of 255 and does not loosen the check on alpha.
void expectColor(const RGBA& got, const RGBA& want, double tolerance = 0.01) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
    EXPECT_NEAR(got.a, want.a, 1e-12);
}

TEST(OklabMixTest, WeightsAreThisColoursShare) {
    const RGBA red{255, 0, 0, 1}, blue{0, 0, 255, 1};
    expectColor(red.oklabMix(blue, 1), red);
    expectColor(red.oklabMix(blue, 0), blue);
    // Halfway between red and blue in OKLab, as a style sheet's color-mix(in oklab) gives it.
    expectColor(red.oklabMix(blue, 0.5), {140.3625, 83.0333, 162.3077, 1});
}

TEST(OklabMixTest, TransparentColoursCarryNoWeight) {
    const RGBA red{255, 0, 0, 1}, clearWhite{255, 255, 255, 0};
    // The clear colour's white must not bleed in: the channels stay pure red and only alpha
    // halves, 0.5 * 1 + 0.5 * 0 = 0.5.
    expectColor(red.oklabMix(clearWhite, 0.5), {255, 0, 0, 0.5}, 1e-6);
    // With no alpha on either side there is nothing to divide by, so the result is clear black,
    // not a NaN or the 255s of clearWhite.
    EXPECT_EQ(clearWhite.oklabMix(RGBA{0, 0, 0, 0}, 0.3), (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(red.oklabMix(red, std::numeric_limits<double>::quiet_NaN()), (RGBA{0, 0, 0, 0}));
}

TEST(OklabMixTest, WeightsOutsideZeroToOneExtrapolateAndClampTheChannels) {
    const RGBA grey{128, 128, 128, 1}, white{255, 255, 255, 1};
    // A weight of 1.5 gives grey -0.5. With grey's lightness near 0.6 that is 1.5 - 0.3 = 1.2,
    // beyond white, so the channels stop at 255.
    const RGBA beyond = white.oklabMix(grey, 1.5);
    EXPECT_EQ(beyond.r, 255);
    EXPECT_EQ(beyond.b, 255);
    EXPECT_DOUBLE_EQ(beyond.a, 1);
    // Here 3 * 0.6 - 2 * 1 is about -0.2, below black.
    const RGBA below = grey.oklabMix(white, 3);
    EXPECT_GE(below.r, 0);
    EXPECT_LT(below.r, 128);
}

} // namespace
