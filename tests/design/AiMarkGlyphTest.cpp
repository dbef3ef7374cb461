/*
 * Checks the mark from its path data up to its pixels. The outline is walked element by element,
 * the shape fits it into a rectangle, the image drawing paints it through cairo, and the glyph
 * view shows it either in its gradient or in the environment's foreground. Positions and colours
 * are read back from rendered pictures and compared with values worked out here, the gradient's by
 * gradientAt(). A golden picture covers the glyph at several sizes.
 */
#include "design/AiMarkGlyph.hpp"
#include "design/AiMarkOutline.hpp"

#include "tests/design/GlyphPictures.hpp"
#include "tests/support/GoldenImage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

using namespace quorin;
using quorin::glyphtest::inkBounds;
using quorin::glyphtest::renderDrawing;
using quorin::glyphtest::renderView;

namespace {

using Kind = ui::PathElement::Kind;

TEST(AiMarkTest, SymbolName) {
    EXPECT_EQ(AiMarkGlyph::symbolName, "quorin.vesk-ai");
}

// The flag follows whether a subpath is open. A move must find it closed, any other element must
// find it open, and only a close clears it. The check after the loop catches a last subpath that
// never closes.
TEST(AiMarkTest, OutlineIsEightClosedSubpathsOfMovesLinesAndCubics) {
    const ui::PathElements& outline = aiMarkOutline();
    ASSERT_FALSE(outline.empty());
    int subpaths = 0;
    bool open = false;
    for (const ui::PathElement& element : outline) {
        if (element.kind == Kind::move) {
            EXPECT_FALSE(open) << "a subpath was left open";
            open = true;
            ++subpaths;
        } else {
            EXPECT_TRUE(open) << "drawing before a move";
            if (element.kind == Kind::close) open = false;
        }
    }
    EXPECT_FALSE(open);
    EXPECT_EQ(subpaths, 8);
}

TEST(AiMarkTest, OutlineReachesTheEdgesOfTheSquare) {
    // The minima start at the far side and the maxima at 0, so the first points inside the square
    // replace them. Only the end point of each element is measured; the control points of curves
    // are not.
    double minX = aiMarkSide, minY = aiMarkSide, maxX = 0, maxY = 0;
    for (const ui::PathElement& element : aiMarkOutline()) {
        minX = std::min(minX, element.to.x);
        minY = std::min(minY, element.to.y);
        maxX = std::max(maxX, element.to.x);
        maxY = std::max(maxY, element.to.y);
    }
    EXPECT_NEAR(minX, 0, 0.005);
    EXPECT_NEAR(minY, 0, 0.005);
    EXPECT_NEAR(maxX, 501.892, 0.005);
    EXPECT_NEAR(maxY, 501.892, 0.005);
}

TEST(AiMarkTest, OutlineIsMadeOnceForSimultaneousFirstReads) {
    // The vector has its full size before any thread starts, so each thread writes its own slot
    // and none is moved. All are joined before the slots are read, and equal addresses mean one
    // shared outline.
    std::vector<const ui::PathElements*> seen(8);
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = &aiMarkOutline(); });
    for (auto& thread : threads)
        thread.join();
    for (const auto* outline : seen)
        EXPECT_EQ(outline, seen.front());
}

// The rectangle is 40 by 20, so the square takes the shorter side: the scale is 20 / aiMarkSide
// and the mark starts at (5, 7), leaving the right half of the rectangle empty.
TEST(AiMarkTest, ShapeSitsInTheTopLeftSquare) {
    const ui::PathElements path = AiMarkShape{}.path(ui::makeRect(5, 7, 40, 20));
    double maxX = 0, maxY = 0, minX = 100, minY = 100;
    for (const auto& element : path) {
        minX = std::min(minX, element.to.x);
        minY = std::min(minY, element.to.y);
        maxX = std::max(maxX, element.to.x);
        maxY = std::max(maxY, element.to.y);
    }
    const double s = 20 / aiMarkSide;
    EXPECT_NEAR(minX, 5, 1e-9);
    EXPECT_NEAR(minY, 7, 1e-9);
    EXPECT_NEAR(maxX, 5 + 501.892 * s, 1e-9);
    EXPECT_NEAR(maxY, 7 + 501.892 * s, 1e-9);
}

// A mark of side 20 in a width of 40 leaves 10 on each side, so its ink runs from 10 to 30 across
// and fills the height. The tolerance of 0.3 is a little more than one pixel, which is 0.25 at
// this scale.
TEST(AiMarkTest, ImageDrawingCentresTheMark) {
    const double scale = 4;
    const auto picture = renderDrawing({40, 20}, scale, [](cairo_t* cr) {
        AiMarkImage::draw(cr, ui::makeRect(0, 0, 40, 20));
        // Winding is cairo's default fill rule, so the drawing must not leave another one set for
        // whoever paints next.
        EXPECT_EQ(cairo_get_fill_rule(cr), CAIRO_FILL_RULE_WINDING);
    });
    const ui::Rect ink = inkBounds(picture, scale);
    EXPECT_NEAR(ink.minX(), 10, 0.3);
    EXPECT_NEAR(ink.maxX(), 30, 0.3);
    EXPECT_NEAR(ink.minY(), 0, 0.3);
    EXPECT_NEAR(ink.maxY(), 20, 0.3);
}

// The gradient's colour at a point of a mark of side 100 drawn at the origin.
ui::Pixel gradientAt(double x, double y) {
    const double s = 100 / aiMarkSide;
    const double fx = 73.5 * s, fy = 73.5 * s, dx = (452.56 - 73.5) * s, dy = (339.79 - 73.5) * s;
    // The point is projected on the line from the gradient's start to its end. t is 0 at the
    // start, giving 124, 111, 239, and 1 at the end, giving 255, 85, 94; points beyond either end
    // keep that end's colour.
    const double t = std::clamp(((x - fx) * dx + (y - fy) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const auto mix = [t](double a, double b) {
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
    };
    return {mix(124, 255), mix(111, 85), mix(239, 94), 255};
}

// The colours may differ by 3 steps, which allows for rounding in the renderer, but the alpha must
// match exactly.
void expectNear(const ui::Pixel& actual, const ui::Pixel& expected) {
    EXPECT_NEAR(actual.red, expected.red, 3);
    EXPECT_NEAR(actual.green, expected.green, 3);
    EXPECT_NEAR(actual.blue, expected.blue, 3);
    EXPECT_EQ(actual.alpha, expected.alpha);
}

// The foreground is a green far from either end of the gradient, so a coloured glyph that took it
// would show at once. At scale 1 a pixel's colour is that of its centre, so half a pixel is added
// before asking gradientAt().
TEST(AiMarkTest, ColouredGlyphIgnoresTheForegroundAndMonoTakesIt) {
    ui::Environment environment;
    environment.foreground = {0, 200, 0, 1};
    const auto coloured = renderView(AiMarkGlyph(100, false), {100, 100}, 1, environment);
    // Inside the petals pointing up-left, down and right.
    for (const auto& [x, y] : {std::pair{20, 20}, std::pair{50, 90}, std::pair{90, 50}})
        expectNear(coloured.pixel(x, y), gradientAt(x + 0.5, y + 0.5));
    const auto mono = renderView(AiMarkGlyph(100, true), {100, 100}, 1, environment);
    EXPECT_EQ(mono.pixel(20, 20), (ui::Pixel{0, 200, 0, 255}));
    // The centre is a hole between the petals' inner tips.
    EXPECT_EQ(mono.pixel(50, 50).alpha, 0);
    EXPECT_EQ(coloured.pixel(50, 50).alpha, 0);
}

// The glyph is offered 200 by 100 and must keep to its own 30 by 30.
TEST(AiMarkTest, GlyphTakesItsSize) {
    EXPECT_EQ(ui::layout(AiMarkGlyph(30, false), {200, 100}).frame.size, (ui::Size{30, 30}));
}

TEST(AiMarkTest, MatchesGolden) {
    ui::Environment environment;
    environment.foreground = {40, 40, 44, 1};
    const ui::View sheet = ui::HStack({AiMarkGlyph(64, false), AiMarkGlyph(64, true), AiMarkGlyph(20, false),
                                       AiMarkGlyph(16, true)},
                                      ui::VerticalAlignment::center, 12)
                               .padding(12)
                               .background(ui::ColorView({255, 255, 255, 1}));
    // 64 + 64 + 20 + 16 with three gaps of 12 and 12 of padding on each side.
    const ui::Size size{224, 88};
    // The ideal size is checked before the picture, so a change in layout is reported as such and
    // not only as a differing image. The height is the tallest glyph plus padding: 64 + 2 * 12 =
    // 88.
    EXPECT_EQ(ui::layout(sheet, ui::ProposedSize::ideal(), environment).frame.size, size);
    EXPECT_TRUE(ui::testing::matchesGolden(renderView(sheet, size, 2, environment), "ai-mark"));
}

} // namespace
