// Stacks and frames keep what they measured for one update only: a tree that stays the same
// value across updates, or is shown by two hosts, is laid out from what it holds now.
#include "ui/Stateful.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

// One view value, built once, whose inner width is host state: 20 points, or 60 once tapped.
View nestedGrowing() {
    const View grower = Stateful("grower", [](const StateScope& scope) {
        const State<bool> wide = scope.state("wide", false);
        return ColorView({0, 0, 0, 1})
            .frame(wide.get() ? 60 : 20, 10)
            .identifier("grower")
            .onTapGesture([wide] { wide.set(true); });
    });
    const View row =
        HStack({ColorView({1, 1, 1, 1}).frame(10, 10), grower, Spacer()}, VerticalAlignment::center, 0);
    return VStack({row.frame(200, 20, Alignment::leading()), ColorView({2, 2, 2, 1}).frame(5, 5)},
                  HorizontalAlignment::leading, 0);
}

TEST(MeasureCacheTest, AStateChangeLaysTheSameTreeOutAnew) {
    const View tree = nestedGrowing();
    ViewDriver driver([tree] { return tree; }, {200, 100});
    EXPECT_EQ(driver.frameOf("grower").width(), 20);
    driver.click("grower");
    EXPECT_EQ(driver.frameOf("grower").width(), 60);
}

TEST(MeasureCacheTest, TwoHostsShowingOneTreeKeepTheirOwnSizes) {
    const View tree = nestedGrowing();
    ViewDriver first([tree] { return tree; }, {200, 100});
    ViewDriver second([tree] { return tree; }, {200, 100});
    first.click("grower");
    second.host().context()->invalidate();
    EXPECT_EQ(second.frameOf("grower").width(), 20);
    first.host().context()->invalidate();
    EXPECT_EQ(first.frameOf("grower").width(), 60);
    second.host().context()->invalidate();
    EXPECT_EQ(second.frameOf("grower").width(), 20);
}

} // namespace
} // namespace quorin::ui
