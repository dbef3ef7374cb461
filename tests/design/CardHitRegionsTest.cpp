#include "design/CardHitRegions.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

TEST(CardHitRegionsTest, ARegionTakesClicksWithinTwoPointsLeftAndTopInclusive) {
    auto regions = std::make_shared<CardHitRegions>();
    regions->set(1, {{100, 10}, {36, 36}});
    struct Case {
        ui::Point point;
        bool takes;
    };
    for (const Case c : {
             Case{{118, 28}, true},    // inside
             Case{{98, 28}, true},     // 2 left: the grown left edge
             Case{{118, 8}, true},     // 2 above: the grown top edge
             Case{{137.5, 28}, true},  // 1.5 right
             Case{{118, 47.5}, true},  // 1.5 below
             Case{{138, 28}, false},   // the grown right edge itself
             Case{{118, 48}, false},   // the grown bottom edge itself
             Case{{97.5, 28}, false},  // 2.5 left
             Case{{118, 7.5}, false},  // 2.5 above
             Case{{138.5, 28}, false}, // 2.5 right
             Case{{118, 48.5}, false}, // 2.5 below
         })
        EXPECT_EQ(controlsLayerTakes(regions, c.point), c.takes) << c.point.x << "," << c.point.y;
}

TEST(CardHitRegionsTest, WithoutRegionsEveryClickFallsThrough) {
    EXPECT_FALSE(controlsLayerTakes(nullptr, {10, 10}));
    auto regions = std::make_shared<CardHitRegions>();
    EXPECT_FALSE(controlsLayerTakes(regions, {10, 10}));
}

TEST(CardHitRegionsTest, AMovedControlTakesClicksAtItsNewPlaceAndAGoneOneNone) {
    auto regions = std::make_shared<CardHitRegions>();
    regions->set(7, {{0, 0}, {20, 20}});
    regions->set(8, {{200, 0}, {20, 20}});
    regions->set(7, {{50, 0}, {20, 20}});
    EXPECT_FALSE(regions->contains({10, 10}));
    EXPECT_TRUE(regions->contains({60, 10}));
    EXPECT_TRUE(regions->contains({210, 10}));
    regions->remove(8);
    EXPECT_FALSE(regions->contains({210, 10}));
    regions->remove(99);
    EXPECT_TRUE(regions->contains({60, 10}));
}

} // namespace
} // namespace quorin
