// The assistant's mark for the web look and as pictures for menus, toolbars and tabs.
//
// Goldens live in tests/design/fixtures/web-ai-mark-*.png. To regenerate them after an intended
// change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='WebAiMark*'
// and look at the new pictures before committing them.
#include "design/AiMarkGlyph.hpp"
#include "tests/design/GlyphPictures.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/PictureCompare.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using quorin::glyphtest::inkBounds;
using quorin::glyphtest::renderView;

namespace {

// Lays both paths out in the same rectangle and compares them element by element. Only each
// element's end point is checked, to within 1e-9, so the two may round differently but not place a
// point elsewhere.
TEST(WebAiMarkTest, PetalsAreTheMarksOutline) {
    // A square at the origin, a wide rectangle and a tall one with a negative x: fitting and
    // offsets must agree too, not just the plain square case.
    for (const ui::Rect rect :
         {ui::makeRect(0, 0, 20, 20), ui::makeRect(5, 7, 40, 20), ui::makeRect(-3, 2, 9, 30)}) {
        const auto petals = WebAiMark::AiPetals{}.path(rect);
        const auto shape = AiMarkShape{}.path(rect);
        // Stops the test on unequal lengths, because the loop below indexes `shape` by the length
        // of `petals`.
        ASSERT_EQ(petals.size(), shape.size());
        for (std::size_t i = 0; i < petals.size(); ++i) {
            EXPECT_NEAR(petals[i].to.x, shape[i].to.x, 1e-9);
            EXPECT_NEAR(petals[i].to.y, shape[i].to.y, 1e-9);
        }
    }
}

TEST(WebAiMarkTest, DrawsAsTheGlyphDoesInBothFills) {
    ui::Environment environment;
    environment.foreground = {0, 120, 200, 1};
    for (const bool mono : {false, true}) {
        // Both views get the same size, canvas, scale and environment, so a difference can only
        // come from how they draw.
        const auto web = renderView(WebAiMark(40, mono), {40, 40}, 2, environment);
        const auto glyph = renderView(AiMarkGlyph(40, mono), {40, 40}, 2, environment);
        EXPECT_TRUE(ui::comparePictures(web, glyph, 0).matches()) << mono;
    }
    // The mark keeps its own 24 by 24 even when 200 by 100 is proposed.
    EXPECT_EQ(ui::layout(WebAiMark(24, false), {200, 100}).frame.size, (ui::Size{24, 24}));
}

TEST(AiMarkImageTest, APictureCentresTheMarkInItsCanvas) {
    // A 16-point mark on a 24-point canvas at scale 2 gives 24 * 2 = 48 pixels a side.
    const ui::Picture inset = AiMarkImage::picture(16, 24, 2);
    EXPECT_EQ(inset.width(), 48);
    EXPECT_EQ(inset.height(), 48);
    const ui::Rect ink = inkBounds(inset, 2);
    // The petals reach the edges of their 16-point square, 4 points in from every side.
    EXPECT_NEAR(ink.minX(), 4, 0.5);
    EXPECT_NEAR(ink.minY(), 4, 0.5);
    EXPECT_NEAR(ink.maxX(), 20, 0.5);
    EXPECT_NEAR(ink.maxY(), 20, 0.5);
    // With the other arguments left out, the canvas is as large as the mark and one point is one
    // pixel.
    const ui::Picture plain = AiMarkImage::picture(16);
    EXPECT_EQ(plain.width(), 16);
    EXPECT_EQ(plain.height(), 16);
}

TEST(WebAiMarkGoldenTest, GradientAndMonoInBothSchemes) {
    for (const bool dark : {false, true}) {
        ui::Environment environment;
        environment.colorScheme = dark ? ui::ColorScheme::dark : ui::ColorScheme::light;
        environment.foreground = dark ? ui::Color{242, 242, 243, 1} : ui::Color{24, 24, 27, 1};
        const ui::View sheet =
            ui::HStack({WebAiMark(48, false), WebAiMark(48, true), WebAiMark(18, false), WebAiMark(18, true)},
                       ui::VerticalAlignment::center, 12)
                .padding(12)
                .background(ui::ColorView(dark ? ui::Color{16, 16, 17, 1} : ui::Color{255, 255, 255, 1}));
        // The marks, three gaps of 12 and 12 of padding at either end make 192 wide; the tallest
        // mark and its padding make 48 + 24 = 72 high.
        const ui::Size size{48 + 48 + 18 + 18 + 36 + 24, 72};
        EXPECT_TRUE(ui::testing::matchesGolden(renderView(sheet, size, 2, environment),
                                               std::string("web-ai-mark-") + (dark ? "dark" : "light")));
    }
}

} // namespace
