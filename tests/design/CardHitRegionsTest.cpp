/*
 * Checks the record of control rectangles, kept by id, that decides whether a click belongs to a
 * card control or falls through to what lies below. The tests fill it by hand with set and remove,
 * or mark views with cardHitRegion and let collect read them from a laid-out tree. contains and
 * controlsLayerTakes then answer for a point. The record reflects the last collect, so it has to
 * be collected again after a layout changes.
 */
#include "design/CardHitRegions.hpp"

#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

TEST(CardHitRegionsTest, ARegionTakesClicksWithinTwoPointsLeftAndTopInclusive) {
    auto regions = std::make_shared<CardHitRegions>();
    // The rectangle covers x 100 to 136 and y 10 to 46. Grown by 2 on each side it takes 98 up to
    // but not including 138, and 8 up to but not including 48.
    regions->set("a", {{100, 10}, {36, 36}});
    struct Case {
        ui::Point point;
        bool takes;
    };
    // Each case off the middle moves along one axis and keeps the other at the centre, 118 or 28,
    // so a failure points to a single edge.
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
    // A null pointer is a valid argument and means that no control takes the click.
    EXPECT_FALSE(controlsLayerTakes(nullptr, {10, 10}));
    auto regions = std::make_shared<CardHitRegions>();
    EXPECT_FALSE(controlsLayerTakes(regions, {10, 10}));
}

TEST(CardHitRegionsTest, AMovedControlTakesClicksAtItsNewPlaceAndAGoneOneNone) {
    auto regions = std::make_shared<CardHitRegions>();
    regions->set("a", {{0, 0}, {20, 20}});
    regions->set("b", {{200, 0}, {20, 20}});
    // Setting a known id replaces its rectangle, so the old place at x 0 to 20 stops taking
    // clicks.
    regions->set("a", {{50, 0}, {20, 20}});
    EXPECT_FALSE(regions->contains({10, 10}));
    EXPECT_TRUE(regions->contains({60, 10}));
    EXPECT_TRUE(regions->contains({210, 10}));
    regions->remove("b");
    EXPECT_FALSE(regions->contains({210, 10}));
    // Removing an unknown id does nothing and leaves the others in place.
    regions->remove("none");
    EXPECT_TRUE(regions->contains({60, 10}));
}

TEST(CardHitRegionsTest, ALayoutRegistersTheMarkedControlsWhereTheyAreAndDropsGoneOnes) {
    auto shown = std::make_shared<bool>(true);
    auto regions = std::make_shared<CardHitRegions>();
    ui::ViewDriver driver(
        [shown] {
            std::vector<ui::View> row{ui::Spacer()};
            if (*shown) row.push_back(cardHitRegion(ui::ColorView({0, 0, 0, 1}).frame(36, 36), "search"));
            row.push_back(ui::ColorView({0, 0, 0, 1}).frame(20, 20));
            return ui::HStack(std::move(row), ui::VerticalAlignment::top, 0);
        },
        {400, 100});
    regions->collect(driver.host().tree());
    // The spacer pushes both views to the right end: 400 less 20 for the unmarked view and 36 for
    // the marked one gives x 344.
    EXPECT_EQ(regions->rect("search"), (ui::Rect{{344, 0}, {36, 36}}));
    EXPECT_TRUE(regions->contains({350, 10}));
    EXPECT_FALSE(regions->contains({390, 10})) << "an unmarked view takes no clicks";
    EXPECT_FALSE(regions->contains({100, 50})) << "nor does the empty layer";

    *shown = false;
    // The flag is a plain bool that no view observes, so the body has to be told to run again
    // before the tree is collected.
    driver.host().context()->invalidate();
    regions->collect(driver.host().tree());
    EXPECT_EQ(regions->rect("search"), std::nullopt);
    EXPECT_FALSE(regions->contains({350, 10}));
}

} // namespace
} // namespace quorin
