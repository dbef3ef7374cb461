/*
 * Checks the shadow recipes in two steps: first the raw token layers in light and dark, then the
 * pairs that tokenPair builds for each shadow level. The token tests pin exact layers and compare
 * the two schemes. The level tests sort layers into kinds and count them, so they hold the make-up
 * of a level without repeating its numbers. Elevated levels are expected to be the edge's layers
 * followed by the elevation's own, while hairline, control and primary pass through unchanged.
 */
#include "design/ShadowLevels.hpp"
#include "design/ShadowTokens.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace quorin;

namespace {

namespace Shadow = QuorinTokens::Shadow;
using Layers = std::vector<ShadowLayer>;

TEST(ShadowTokens, ControlLosesItsFaintBlurInTheDark) {
    const ShadowPair& control = Shadow::control();
    ASSERT_EQ(control.light.size(), 4u);
    ASSERT_EQ(control.dark.size(), 3u);
    // Order matters here: the faint blur is the third of the four light layers. The loop then
    // makes sure that no dark layer has a blur of 1.
    EXPECT_EQ(control.light[2], (ShadowLayer{0, 0, 1, 0, RGBA{74, 47, 44, 0.018}, false}));
    for (const ShadowLayer& layer : control.dark)
        EXPECT_NE(layer.blur, 1);
}

TEST(ShadowTokens, PrimaryShadesTheBottomInnerEdge) {
    const ShadowPair& primary = Shadow::primary();
    // An inset layer moved up by 1 leaves its line along the bottom inside edge. The dark layer
    // keeps that shape and alpha and changes only the tint.
    EXPECT_EQ(primary.light[1], (ShadowLayer{0, -1, 0, 0, RGBA{29, 24, 20, 0.075}, true}));
    EXPECT_EQ(primary.dark[1], (ShadowLayer{0, -1, 0, 0, RGBA{42, 23, 20, 0.075}, true}));
}

// Gathers the four measures for one comparison. Colour and inset are left out, as the caller
// checks them apart.
std::array<double, 4> geometry(const ShadowLayer& layer) {
    return {layer.x, layer.y, layer.blur, layer.spread};
}
// Leaves the alpha out, because that is the one part expected to differ between the schemes.
std::array<double, 3> channels(const RGBA& color) {
    return {color.r, color.g, color.b};
}

TEST(ShadowTokens, ElevationsDarkenOnlyTheAlphaOfBlackLayers) {
    const std::array<double, 3> black{0, 0, 0};
    struct Elevation {
        const ShadowPair& pair;
        // The spread of the second layer, which tells the elevations apart; a negative value pulls
        // the shadow in under its shape.
        double spread;
    };
    const Elevation elevations[] = {{Shadow::raised(), 0},
                                    {Shadow::resting(), -6},
                                    {Shadow::lifted(), -8},
                                    {Shadow::floating(), -8},
                                    {Shadow::overlay(), -14}};
    for (const auto& [pair, spread] : elevations) {
        // Both sizes are asserted before any layer is indexed.
        ASSERT_EQ(pair.light.size(), 2u);
        ASSERT_EQ(pair.dark.size(), 2u);
        EXPECT_EQ(pair.light[1].spread, spread);
        for (std::size_t i = 0; i < 2; ++i) {
            const ShadowLayer& light = pair.light[i];
            const ShadowLayer& dark = pair.dark[i];
            EXPECT_EQ(geometry(light), geometry(dark));
            EXPECT_GT(dark.color.a, light.color.a);
            EXPECT_EQ(channels(light.color), black);
            EXPECT_EQ(channels(dark.color), black);
            EXPECT_FALSE(light.inset || dark.inset);
        }
    }
}

TEST(ShadowTokens, ReadsShareOneRecipe) {
    // Compares addresses, not values: two reads must return the same object and not equal copies.
    EXPECT_EQ(&Shadow::edge(), &Shadow::edge());
    EXPECT_EQ(Shadow::hairline().light, (Layers{ShadowLayer{0, 0, 0, 1, RGBA{74, 47, 44, 0.07}, false}}));
}

// The three kinds of layer a shadow level draws: outer drops, rings on the edge, insets.
struct Kinds {
    int drops = 0;
    int rings = 0;
    int insets = 0;
    // Lets whole counts be compared at once, in the test and through its parameters.
    bool operator==(const Kinds&) const = default;
};

// The inset test comes first, since an inset with an offset, like primary's (0, -1), would
// otherwise count as a drop. A layer with no blur, no offset and no positive spread is counted
// nowhere.
Kinds kindsOf(const Layers& layers) {
    Kinds kinds;
    for (const ShadowLayer& layer : layers) {
        if (layer.inset)
            ++kinds.insets;
        else if (layer.blur > 0 || layer.x != 0 || layer.y != 0)
            ++kinds.drops;
        else if (layer.spread > 0)
            ++kinds.rings;
    }
    return kinds;
}

struct LevelCase {
    QuorinShadow level;
    Kinds light;
    Kinds dark;
};

class ShadowLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(ShadowLevels, DrawTheirKindsOfLayer) {
    // The pair is held by value, and each scheme is resolved from it and counted separately, since
    // control and primary have fewer layers in the dark.
    const ShadowPair pair = tokenPair(GetParam().level);
    EXPECT_EQ(kindsOf(pair.resolve(ColorScheme::light)), GetParam().light);
    EXPECT_EQ(kindsOf(pair.resolve(ColorScheme::dark)), GetParam().dark);
}

const Kinds ringOnly{0, 1, 0};
// Two drops, a ring and an inset make four layers: for an elevated level, the edge's two plus the
// elevation's two.
const Kinds faced{2, 1, 1};

INSTANTIATE_TEST_SUITE_P(Levels, ShadowLevels,
                         testing::Values(LevelCase{QuorinShadow::hairline, ringOnly, ringOnly},
                                         LevelCase{QuorinShadow::control, faced, Kinds{1, 1, 1}},
                                         LevelCase{QuorinShadow::primary, Kinds{2, 0, 2}, Kinds{1, 0, 2}},
                                         LevelCase{QuorinShadow::raised, faced, faced},
                                         LevelCase{QuorinShadow::resting, faced, faced},
                                         LevelCase{QuorinShadow::lifted, faced, faced},
                                         LevelCase{QuorinShadow::floating, faced, faced},
                                         LevelCase{QuorinShadow::overlay, faced, faced}));

TEST(ShadowLevels, ElevationsPutTheEdgeFirstAndLeaveTheTokens) {
    const ShadowPair raised = tokenPair(QuorinShadow::raised);
    // Copies the edge before adding to it, so the expected list is built without touching the
    // shared token.
    Layers light = Shadow::edge().light;
    light.insert(light.end(), Shadow::raised().light.begin(), Shadow::raised().light.end());
    Layers dark = Shadow::edge().dark;
    dark.insert(dark.end(), Shadow::raised().dark.begin(), Shadow::raised().dark.end());
    EXPECT_EQ(raised.light, light);
    EXPECT_EQ(raised.dark, dark);
    // The tokens must still have two layers each after the level was built; a level that appended
    // to them in place would leave more.
    EXPECT_EQ(Shadow::edge().light.size(), 2u);
    EXPECT_EQ(Shadow::raised().light.size(), 2u);
    EXPECT_EQ(tokenPair(QuorinShadow::overlay).dark.back(), Shadow::overlay().dark.back());
}

TEST(ShadowLevels, FacesAreTheirTokensWithoutTheEdge) {
    // Whole pairs are compared, so an edge added in either scheme would fail.
    EXPECT_EQ(tokenPair(QuorinShadow::hairline), Shadow::hairline());
    EXPECT_EQ(tokenPair(QuorinShadow::control), Shadow::control());
    EXPECT_EQ(tokenPair(QuorinShadow::primary), Shadow::primary());
}

} // namespace
