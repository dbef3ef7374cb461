// The capture overlay driven as a user would: hovering windows over a frozen screen, clicking
// one, dragging out a region, and Return and Escape.
#include "menubar-note/ScreenshotOverlayView.hpp"
#include "tests/menubar-note/ScreenshotTesting.hpp"
#include "ui/Picture.hpp"
#include "ui/Text.hpp"
#include "ui/ViewDriver.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace quorin::menunote {
namespace {

using ui::makeRect;

// One colour all over, so that what the overlay draws on top can be read back.
Pixels flat(int width, int height) {
    Pixels image{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        image.rgba.insert(image.rgba.end(), {100, 100, 100, 255});
    return image;
}

// Searches depth first, the view itself before its children, and returns the first text found. The
// identifier sits on the label's outer view, while the text may be further down.
std::optional<std::string> textIn(const ui::Placed& placed) {
    if (auto text = ui::shownText(*placed.view)) return text;
    for (const auto& child : placed.children)
        if (auto text = textIn(child)) return text;
    return std::nullopt;
}

class ScreenshotOverlayViewTest : public ::testing::Test {
  protected:
    // The body runs after every member below is built, so it can already use overlay and driver.
    ScreenshotOverlayViewTest() {
        overlay->setCursorHandler([this](bool camera) { cameras.push_back(camera); });
        focusOverlay(driver.host());
    }

    // Both lists stand above overlay because its callbacks append to them; declared first, they
    // are also destroyed last.
    std::vector<ScreenshotPick> picks;
    std::vector<bool> cameras;
    // A screen of 800 x 500 points at two pixels a point; window 7 is in front of window 3.
    std::shared_ptr<LiveOverlay> overlay =
        std::make_shared<LiveOverlay>(ScreenshotOverlay(flat(1600, 1000),
                                                        {{7, makeRect(100, 100, 300, 200)},
                                                         {3, makeRect(250, 150, 400, 300)},
                                                         {9, makeRect(0, 0, 50, 50)}},
                                                        {800, 500}),
                                      [this](ScreenshotPick pick) { picks.push_back(std::move(pick)); });
    // The driver asks the overlay for its body through this lambda, so it has to come after
    // overlay. Tests call update() before they look at the tree, to see the state left by the
    // latest events.
    ui::ViewDriver driver{[this] { return overlay->body(); }, {800, 500}};
};

TEST_F(ScreenshotOverlayViewTest, HoveringHighlightsTheFrontMostWindowWithTheCamera) {
    EXPECT_FALSE(driver.exists("highlight"));
    const struct {
        ui::Point pointer;
        std::optional<ui::Rect> highlight;
    } steps[] = {
        {{150, 150}, makeRect(100, 100, 300, 200)},
        {{300, 200}, makeRect(100, 100, 300, 200)}, // both windows: the front one
        {{500, 400}, makeRect(250, 150, 400, 300)},
        {{700, 30}, std::nullopt},
        {{20, 20}, makeRect(0, 0, 50, 50)},
    };
    for (const auto& step : steps) {
        driver.moveTo(step.pointer);
        driver.host().update();
        ASSERT_EQ(driver.exists("highlight"), step.highlight.has_value()) << step.pointer.x;
        if (step.highlight) {
            EXPECT_EQ(driver.frameOf("highlight"), *step.highlight);
        }
        // Only the latest cursor report counts here; how often the handler is called is left open.
        ASSERT_FALSE(cameras.empty());
        EXPECT_EQ(cameras.back(), step.highlight.has_value()) << "camera over a window, crosshair elsewhere";
    }
    EXPECT_TRUE(picks.empty());
}

TEST_F(ScreenshotOverlayViewTest, TheHighlightIsDrawnOverTheFrozenScreen) {
    driver.moveTo({150, 150});
    driver.host().update();
    const auto picture = ui::Picture::render(driver.host().draw(), {800, 500});
    // (600, 50) lies in none of the three windows.
    const auto outside = picture.pixel(600, 50);
    EXPECT_EQ(outside, (ui::Pixel{100, 100, 100, 255})) << "the frozen screen, no dimming";
    // rgb(89, 158, 255) at 0.32 over the grey.
    const auto inside = picture.pixel(200, 200);
    // Red is 100 x 0.68 + 89 x 0.32 = 96.5, and green and blue come to 118.6 and 149.6 in the same
    // way. The margin of 2 absorbs rounding in the renderer.
    EXPECT_NEAR(inside.red, 97, 2);
    EXPECT_NEAR(inside.green, 119, 2);
    EXPECT_NEAR(inside.blue, 150, 2);
    // The rounded corner leaves the window's very corner unhighlighted.
    EXPECT_EQ(picture.pixel(101, 101), (ui::Pixel{100, 100, 100, 255}));
}

TEST_F(ScreenshotOverlayViewTest, AClickPicksTheWindowOnceAndNothingAfterwards) {
    driver.moveTo({500, 400});
    driver.pressAt({500, 400});
    driver.host().update();
    EXPECT_FALSE(driver.exists("highlight")) << "no highlight while the button is down";
    EXPECT_FALSE(cameras.back()) << "the crosshair while pressing";
    // The release is 2 points off in each direction, under the 4 that would make it a drag.
    driver.releaseAt({502, 398});
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].kind, ScreenshotPick::Kind::window);
    EXPECT_EQ(picks[0].window, 3u);
    // Window 7 would be a valid pick and Escape a cancel, yet neither may reach the callback once
    // a pick has been passed on.
    driver.pressAt({150, 150});
    driver.releaseAt({150, 150});
    driver.key(GDK_KEY_Escape);
    EXPECT_EQ(picks.size(), 1u) << "only the first pick is passed on";
}

TEST_F(ScreenshotOverlayViewTest, AClickBesideEveryWindowLeavesTheOverlayUp) {
    // A click that hits nothing must not use up the single pick, or the click on window 7 below
    // would be lost.
    driver.moveTo({700, 30});
    driver.pressAt({700, 30});
    driver.releaseAt({700, 30});
    EXPECT_TRUE(picks.empty());
    driver.moveTo({150, 150});
    driver.pressAt({150, 150});
    driver.releaseAt({150, 150});
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].window, 7u);
}

TEST_F(ScreenshotOverlayViewTest, ADragShowsTheSelectionWithItsPixelSizeAndCutsItOut) {
    driver.moveTo({150, 150});
    driver.pressAt({150, 150});
    // The right edge 260.5 rounds out to 261, so the selection is 111 x 120 points and the label
    // reads 222 x 240 pixels.
    driver.moveTo({260.5, 270});
    driver.host().update();
    ASSERT_TRUE(driver.exists("selection"));
    EXPECT_EQ(driver.frameOf("selection"), makeRect(150, 150, 111, 120));
    EXPECT_FALSE(driver.exists("highlight"));
    const auto* label = driver.host().tree().find("size-label");
    ASSERT_TRUE(label);
    EXPECT_EQ(textIn(*label), "222 \u00d7 240");
    // Right-aligned 12 points in from the selection's right edge (its capsule 8 points further
    // out), below the selection.
    EXPECT_DOUBLE_EQ(label->frame.maxX(), 261 - 12 + 8);
    // The text begins 14 points below the selection and its capsule 4 points above the text.
    EXPECT_DOUBLE_EQ(label->frame.minY(), 270 + 14 - 4);
    const auto picture = ui::Picture::render(driver.host().draw(), {800, 500});
    // 100 x 0.82 + 255 x 0.18 = 127.9.
    EXPECT_NEAR(picture.pixel(200, 200).red, 128, 2) << "white at 0.18 over the grey";
    // This point is inside window 3, so it also shows that no window highlight is drawn during a
    // drag.
    EXPECT_EQ(picture.pixel(400, 400), (ui::Pixel{100, 100, 100, 255})) << "outside the selection";
    driver.releaseAt({260.5, 270});
    ASSERT_EQ(picks.size(), 1u);
    ASSERT_EQ(picks[0].kind, ScreenshotPick::Kind::image);
    EXPECT_EQ(picks[0].image.width, 222);
    EXPECT_EQ(picks[0].image.height, 240);
}

TEST_F(ScreenshotOverlayViewTest, TheLabelOfASelectionAtTheBottomMovesInside) {
    driver.pressAt({100, 400});
    // The selection ends one point above the overlay's bottom, which leaves no room below. The
    // text then ends 8 points above the selection's edge, at 491, and the capsule 4 lower, at 495.
    driver.moveTo({300, 499});
    driver.host().update();
    const auto* label = driver.host().tree().find("size-label");
    ASSERT_TRUE(label);
    EXPECT_DOUBLE_EQ(label->frame.maxY(), 499 - 8 + 4);
}

TEST_F(ScreenshotOverlayViewTest, ASelectionOnePointWideIsNotDrawnAndAThinDragIsDropped) {
    driver.pressAt({600, 30});
    // Drawing and keeping have separate limits. At 1 x 60 points nothing is drawn; at 3 x 60 the
    // selection is drawn, but the release still drops it because one side is under 4.
    driver.moveTo({601, 90});
    driver.host().update();
    EXPECT_FALSE(driver.exists("selection")) << "1 point wide";
    driver.moveTo({603, 90});
    driver.host().update();
    EXPECT_TRUE(driver.exists("selection"));
    driver.releaseAt({603, 90});
    EXPECT_TRUE(picks.empty()) << "3 points wide: too thin to keep";
    driver.host().update();
    EXPECT_FALSE(driver.exists("selection"));
    // Since only one pick is ever passed on, this one arriving proves that the thin drag did not
    // count as a pick.
    EXPECT_TRUE(driver.key(GDK_KEY_Return)) << "the overlay is still up";
    ASSERT_EQ(picks.size(), 1u);
}

TEST_F(ScreenshotOverlayViewTest, ReturnKeepsTheWholeScreenAndEscapeCancels) {
    // The result tells whether the overlay used the key; a letter is not used.
    EXPECT_FALSE(driver.key(GDK_KEY_a));
    EXPECT_TRUE(driver.key(GDK_KEY_KP_Enter));
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].kind, ScreenshotPick::Kind::image);
    EXPECT_EQ(picks[0].image.width, 1600);
    EXPECT_EQ(picks[0].image.height, 1000);

    // The fixture's overlay has already delivered its pick, so Escape needs a new one.
    std::vector<ScreenshotPick> cancelled;
    auto second = std::make_shared<LiveOverlay>(ScreenshotOverlay(flat(8, 8), {}, {8, 8}),
                                                [&](ScreenshotPick pick) { cancelled.push_back(pick); });
    ui::ViewDriver other([&] { return second->body(); }, {8, 8});
    focusOverlay(other.host());
    other.key(GDK_KEY_Escape);
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0].kind, ScreenshotPick::Kind::cancel);
}

TEST_F(ScreenshotOverlayViewTest, TheOverlayTellsWhatToDo) {
    EXPECT_EQ(driver.accessibility(std::string(overlayIdentifier)).label, overlayHelp);
}

TEST_F(ScreenshotOverlayViewTest, TheWindowUnderThePointerAtTheStartIsHighlighted) {
    // No pointer event is sent: the overlay may open under a mouse that is at rest, and the hover
    // has to be set directly.
    overlay->hoverAt({120, 120});
    driver.host().update();
    ASSERT_TRUE(driver.exists("highlight"));
    EXPECT_EQ(driver.frameOf("highlight"), makeRect(100, 100, 300, 200));
    EXPECT_TRUE(cameras.back());
}

} // namespace
} // namespace quorin::menunote
