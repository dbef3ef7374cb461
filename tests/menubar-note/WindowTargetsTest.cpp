// The windows the capture overlay offers, from a scripted window manager's client list.
#include "menubar-note/WindowTargets.hpp"
#include "tests/menubar-note/ScreenshotTesting.hpp"

#include <gtest/gtest.h>

namespace quorin::menunote {
namespace {

using ui::makeRect;

TEST(WindowTargets, OnlyShownNormalVisibleWindowsOfFortyPointsOnTheScreenFrontMostFirst) {
    // Bottom to top, as the window manager stacks them.
    const std::vector<ClientWindow> clients{
        {1, makeRect(0, 0, 1920, 1080), true, false, std::nullopt}, // the desktop
        {2, makeRect(100, 100, 800, 600), true, true, std::nullopt},
        {3, makeRect(200, 150, 39, 300), true, true, std::nullopt}, // too narrow
        {4, makeRect(300, 200, 400, 40), true, true, std::nullopt}, // just tall enough
        {5, makeRect(50, 50, 300, 300), false, true, std::nullopt}, // minimised
        {6, makeRect(60, 60, 300, 300), true, true, 0.01},          // all but transparent
        {7, makeRect(70, 70, 300, 300), true, true, 0.5},
        {8, makeRect(2000, 100, 300, 300), true, true, std::nullopt},  // on the next screen
        {9, makeRect(1900, 1000, 300, 300), true, true, std::nullopt}, // reaching in
        {10, makeRect(0, 1040, 1920, 40), true, false, std::nullopt},  // a dock
    };
    const auto targets = windowTargets(clients, makeRect(0, 0, 1920, 1080), 1);
    const std::vector<WindowTarget> expected{
        {9, makeRect(1900, 1000, 300, 300)},
        {7, makeRect(70, 70, 300, 300)},
        {4, makeRect(300, 200, 400, 40)},
        {2, makeRect(100, 100, 800, 600)},
    };
    EXPECT_EQ(targets, expected);
}

TEST(WindowTargets, ASecondScreenAndTwoPixelsAPointPlaceWindowsInTheOverlaysPoints) {
    // The captured screen is right of a 1920-pixel one, at two pixels a point.
    const ui::Rect screen = makeRect(1920, 0, 2880, 1800);
    const std::vector<ClientWindow> clients{
        {1, makeRect(2020, 200, 600, 400), true, true, std::nullopt},
        {2, makeRect(1800, 0, 200, 200), true, true, std::nullopt},  // 80 pixels on this screen
        {3, makeRect(100, 100, 600, 400), true, true, std::nullopt}, // the other screen
        {4, makeRect(2020, 200, 70, 400), true, true, std::nullopt}, // 35 points wide
    };
    const std::vector<WindowTarget> expected{{2, makeRect(-60, 0, 100, 100)},
                                             {1, makeRect(50, 100, 300, 200)}};
    EXPECT_EQ(windowTargets(clients, screen, 2), expected);
    EXPECT_TRUE(windowTargets(clients, screen, 0).empty());
}

TEST(WindowTargets, APickedWindowIsCutFromTheFrozenScreen) {
    const Pixels frozen = testing::gradient(400, 200);
    const ui::Rect screen = makeRect(1000, 0, 200, 100); // two pixels a point
    const std::vector<ClientWindow> clients{{5, makeRect(1010, 20, 50, 30), true, true, std::nullopt},
                                            {6, makeRect(1180, 90, 50, 30), true, true, std::nullopt},
                                            {7, makeRect(0, 0, 50, 30), true, true, std::nullopt}};
    const auto picture = windowPicture(frozen, clients, 5, screen);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 100);
    EXPECT_EQ(picture->height, 60);
    EXPECT_EQ(picture->rgba, cropped(frozen, {20, 40, 100, 60})->rgba);
    const auto edge = windowPicture(frozen, clients, 6, screen);
    ASSERT_TRUE(edge) << "the part on the screen";
    EXPECT_EQ(edge->width, 40);
    EXPECT_EQ(edge->height, 20);
    EXPECT_FALSE(windowPicture(frozen, clients, 7, screen)) << "off the screen";
    EXPECT_FALSE(windowPicture(frozen, clients, 99, screen)) << "gone";
}

} // namespace
} // namespace quorin::menunote
