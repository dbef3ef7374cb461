// Content built for the width it is offered: 1 point before the first layout, then the
// width the host laid it out at, following every change.
#include "ui/AdaptiveWidth.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace quorin::ui {
namespace {

TEST(AdaptiveWidthTest, BuildsForOnePointFirstThenForTheOfferedWidth) {
    // Shared between the test and the builders the driver holds, so every build's width can be
    // read here.
    auto built = std::make_shared<std::vector<double>>();
    ViewDriver driver(
        [built] {
            // The frame is narrower than the 300-point driver, so a width of 240 can only have
            // come from the frame's offer.
            return VStack({AdaptiveWidth(
                               "title",
                               [built](double width) {
                                   built->push_back(width);
                                   return ColorView({0, 0, 0, 1}).frame(width, 10).identifier("content");
                               })
                               .identifier("adaptive")},
                          HorizontalAlignment::leading)
                .frame(240, 100, Alignment::topLeading());
        },
        {300, 100});
    driver.advance(0);
    ASSERT_FALSE(built->empty());
    // Only the first and last builds are checked, so further builds between them would not fail
    // the test.
    EXPECT_EQ(built->front(), 1);
    EXPECT_EQ(built->back(), 240);
    EXPECT_EQ(driver.frameOf("adaptive").width(), 240) << "it takes the whole offer";
    EXPECT_EQ(driver.frameOf("content").width(), 240);
    EXPECT_EQ(driver.frameOf("content").minX(), driver.frameOf("adaptive").minX()) << "leading";
}

TEST(AdaptiveWidthTest, FollowsEveryChangeOfTheOffer) {
    auto offered = std::make_shared<double>(200);
    auto last = std::make_shared<double>(0);
    ViewDriver driver(
        [offered, last] {
            return AdaptiveWidth("title",
                                 [last](double width) {
                                     *last = width;
                                     return ColorView({0, 0, 0, 1}).frame(width, 10);
                                 })
                .frame(*offered, 20);
        },
        {400, 100});
    driver.advance(0);
    EXPECT_EQ(*last, 200);
    // The widths shrink, grow, then drop to nothing. An offer of 0 still builds for 1 point, hence
    // the expected max(0, 1) = 1.
    for (const double width : {120.0, 330.0, 0.0}) {
        *offered = width;
        // The new number sits behind a plain pointer that the views do not watch, so a rebuild has
        // to be asked for.
        driver.host().context()->invalidate();
        driver.advance(0);
        EXPECT_EQ(*last, std::max(width, 1.0)) << width;
    }
}

} // namespace
} // namespace quorin::ui
