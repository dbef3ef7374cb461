// The capture overlay as it draws over a frozen screen: a hovered window's highlight, and a
// selection with its size label, checked against golden pictures.
#include "menubar-note/ScreenshotOverlayView.hpp"
#include "tests/menubar-note/ScreenshotTesting.hpp"
#include "tests/support/BundledFonts.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Picture.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin::menunote {
namespace {

using ui::makeRect;

class ScreenshotOverlayGoldenTest : public ::testing::Test {
  protected:
    ScreenshotOverlayGoldenTest() { driver.host().setEnvironment(testing::bundledFontsEnvironment()); }

    ui::Picture picture() {
        driver.host().update();
        return ui::Picture::render(driver.host().draw(), {400, 240}, 2);
    }

    // Two pixels a point, as on a high-density screen.
    std::shared_ptr<LiveOverlay> overlay = std::make_shared<LiveOverlay>(
        ScreenshotOverlay(testing::gradient(800, 480), {{1, makeRect(40, 30, 220, 140)}}, {400, 240}),
        [](ScreenshotPick) {});
    ui::ViewDriver driver{[this] { return overlay->body(); }, {400, 240}};
};

TEST_F(ScreenshotOverlayGoldenTest, AHoveredWindowIsHighlighted) {
    driver.moveTo({100, 100});
    EXPECT_TRUE(ui::testing::matchesGolden(picture(), "screenshot-overlay-hover"));
}

TEST_F(ScreenshotOverlayGoldenTest, ASelectionShowsItsSizeInPixels) {
    driver.pressAt({180, 60});
    driver.moveTo({330, 150});
    EXPECT_TRUE(ui::testing::matchesGolden(picture(), "screenshot-overlay-selection"));
}

} // namespace
} // namespace quorin::menunote
