// The middle button's release runs the action of the view under the pointer and is used up
// there; anywhere else it goes on to what lies below.
#include "ui/Interaction.hpp"
#include "ui/Observable.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorin::ui {
namespace {

// Sends middle-button releases to small named boxes and checks which actions ran and whether the
// release was used, which is what middleClickAt returns. Where a test changes the tree through an
// observable, it advances the driver by zero seconds before the next click. The actions write to
// locals by reference, so those are declared before the driver.
View box(double width, double height, const std::string& name) {
    return ColorView(Color{0, 0, 255, 1}).frame(width, height).identifier(name);
}

TEST(MiddleClickTest, OnlyAReleaseOverTheViewRunsItsActionAndIsUsed) {
    std::vector<std::string> opened;
    ViewDriver driver(
        [&] {
            return HStack(
                {box(50, 50, "row").onMiddleClick([&] { opened.push_back("row"); }), box(50, 50, "plain")},
                VerticalAlignment::center, 0);
        },
        {100, 50});
    EXPECT_TRUE(driver.middleClickAt(driver.frameOf("row").center()));
    EXPECT_EQ(opened, std::vector<std::string>{"row"});
    EXPECT_FALSE(driver.middleClickAt(driver.frameOf("plain").center()));
    // This point lies below the 50-point-high host, so no view is under the pointer.
    EXPECT_FALSE(driver.middleClickAt({75, 200}));
    driver.click("row");
    EXPECT_EQ(opened.size(), 1u) << "the left button does not open";
}

TEST(MiddleClickTest, TheInnermostActionWinsAndADisabledViewPassesItOn) {
    std::vector<std::string> opened;
    Observable<bool> off{false};
    ViewDriver driver(
        [&] {
            // The order of modifiers matters: disabled() covers the inner box and its action,
            // while the outer action is attached after it and stays enabled. The 40-point box sits
            // within the 100-point frame, so a click at its centre is over both.
            return box(40, 40, "inner")
                .onMiddleClick([&] { opened.push_back("inner"); })
                .disabled(off.get())
                .frame(100, 100)
                .onMiddleClick([&] { opened.push_back("outer"); })
                .identifier("outer");
        },
        {100, 100});
    EXPECT_TRUE(driver.middleClickAt({50, 50}));
    off.set(true);
    driver.advance(0);
    EXPECT_TRUE(driver.middleClickAt({50, 50}));
    // One entry for each click: while the inner action is enabled, the outer one does not run as
    // well.
    EXPECT_EQ(opened, (std::vector<std::string>{"inner", "outer"}));
}

TEST(MiddleClickTest, AViewThatIsGoneTakesNoMoreMiddleClicks) {
    int opened = 0;
    Observable<bool> shown{true};
    ViewDriver driver(
        [&] {
            // The replacement has the same size and place but no action, so the same point now
            // returns false.
            if (!shown.get()) return box(50, 50, "other");
            return box(50, 50, "row").onMiddleClick([&] { ++opened; });
        },
        {50, 50});
    EXPECT_TRUE(driver.middleClickAt({25, 25}));
    shown.set(false);
    driver.advance(0);
    EXPECT_FALSE(driver.middleClickAt({25, 25}));
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace quorin::ui
