/*
 * Checks how web icons reach the screen by four routes: as a shape's path, drawn straight into a
 * cairo context, as a view, and as an image or texture. Most tests render into a picture and then
 * measure the inked area or read single pixels. Icons live in a 24-unit box, so the expected
 * numbers come from scaling that box to the target and adding half the 1.25-point stroke on each
 * side. The square icon serves for measuring placement and the minus icon for measuring stroke and
 * colour.
 */
#include "design/WebIconView.hpp"
#include "design/WebIconImage.hpp"

#include "tests/design/GlyphPictures.hpp"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace quorin;
using quorin::glyphtest::columnInk;
using quorin::glyphtest::inkBounds;
using quorin::glyphtest::renderDrawing;
using quorin::glyphtest::renderView;

namespace {

// Starts inside out, with the minimum at plus infinity and the maximum at minus infinity, so the
// first point replaces all four values. The members are initialised from minX, which therefore has
// to stay declared first.
struct Bounds {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
};

// Looks only at where each element ends, not at control points, so a curve bulging past its ends
// would be missed. That is enough for the square, whose straight sides end on the outermost lines.
// An empty path leaves the bounds infinite.
Bounds pointBounds(const ui::PathElements& path) {
    Bounds b;
    for (const auto& element : path) {
        b.minX = std::min(b.minX, element.to.x);
        b.minY = std::min(b.minY, element.to.y);
        b.maxX = std::max(b.maxX, element.to.x);
        b.maxY = std::max(b.maxY, element.to.y);
    }
    return b;
}

void expectNear(const ui::Rect& actual, const ui::Rect& expected, double tolerance) {
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance) << actual;
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance) << actual;
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << actual;
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << actual;
}

constexpr ui::Color black{0, 0, 0, 1};

// "square" is a rounded rectangle from (3, 3) to (21, 21) of the 24-unit box.
TEST(WebIconShapeTest, StretchesToTheRectangle) {
    // The box is stretched by 48 / 24 = 2 across and 24 / 24 = 1 down, so x runs from 16 to 52 and
    // y from 23 to 41.
    const Bounds b = pointBounds(WebIconShape{WebIcon::square}.path(ui::makeRect(10, 20, 48, 24)));
    EXPECT_DOUBLE_EQ(b.minX, 10 + 3 * 2);
    EXPECT_DOUBLE_EQ(b.maxX, 10 + 21 * 2);
    EXPECT_DOUBLE_EQ(b.minY, 20 + 3);
    EXPECT_DOUBLE_EQ(b.maxY, 20 + 21);
    // Twice as wide as tall.
    EXPECT_DOUBLE_EQ((b.maxX - b.minX) / (b.maxY - b.minY), 2);
}

struct FitCase {
    const char* name;
    ui::Rect rect;
    ui::Rect fit;
};

class WebIconFitTest : public ::testing::TestWithParam<FitCase> {};

// The fitted side is the shorter of width and height, and the spare length is split evenly. For
// "Moved", 30 by 20 at (10, 10) gives side 20 and a shift of (30 - 20) / 2 = 5, hence x = 15. An
// empty width gives a square of side 0, still centred at y = 5.
TEST_P(WebIconFitTest, KeepsTheSquareCentred) {
    EXPECT_EQ(webIconFit(GetParam().rect), GetParam().fit);
}

INSTANTIATE_TEST_SUITE_P(
    Rects, WebIconFitTest,
    ::testing::Values(FitCase{"Wide", ui::makeRect(0, 0, 48, 24), ui::makeRect(12, 0, 24, 24)},
                      FitCase{"Tall", ui::makeRect(0, 0, 24, 48), ui::makeRect(0, 12, 24, 24)},
                      FitCase{"Square", ui::makeRect(5, 7, 16, 16), ui::makeRect(5, 7, 16, 16)},
                      FitCase{"Moved", ui::makeRect(10, 10, 30, 20), ui::makeRect(15, 10, 20, 20)},
                      FitCase{"Empty", ui::makeRect(0, 0, 0, 10), ui::makeRect(0, 5, 0, 0)}),
    [](const auto& info) { return info.param.name; });

TEST(WebIconDrawTest, StrokesACentredSquareIconInAWideRectangle) {
    // Four pixels a point, so the tolerance of 0.25 below is one pixel of antialiasing.
    const double scale = 4;
    const auto picture = renderDrawing({48, 24}, scale, [](cairo_t* cr) {
        draw(WebIcon::square, cr, ui::makeRect(0, 0, 48, 24), 2, black);
    });
    // The outline from (15, 3) to (33, 21), grown by half the 1.25-point stroke.
    expectNear(inkBounds(picture, scale), ui::makeRect(14.375, 2.375, 19.25, 19.25), 0.25);
}

TEST(WebIconDrawTest, KeepsTheContextState) {
    const auto picture = renderDrawing({24, 24}, 1, [](cairo_t* cr) {
        // A width of 7 differs from the 1.25 that draw strokes with, so a width left behind by
        // draw would show up here.
        cairo_set_line_width(cr, 7);
        draw(WebIcon::minus, cr, ui::makeRect(0, 0, 24, 24), 2, black);
        EXPECT_EQ(cairo_get_line_width(cr), 7);
        double x = 1, y = 1;
        // Converts the point in place. At scale 1 it comes back unchanged only if draw has undone
        // its own translation and scaling.
        cairo_user_to_device(cr, &x, &y);
        EXPECT_EQ(x, 1);
        EXPECT_EQ(y, 1);
    });
    // Makes sure something was drawn, since a draw that did nothing would also keep the state.
    EXPECT_GT(picture.pixel(12, 12).alpha, 0);
}

TEST(WebIconDrawTest, EmptyRectangleDrawsNothing) {
    const auto picture = renderDrawing(
        {24, 24}, 1, [](cairo_t* cr) { draw(WebIcon::minus, cr, ui::makeRect(0, 0, 0, 24), 2, black); });
    // The height of 24 does not help: with no width the fitted square has side 0.
    EXPECT_EQ(inkBounds(picture, 1), ui::Rect{});
}

// "minus" is one horizontal line: the ink down a column through it is the stroke's width.
TEST(WebIconViewTest, StrokeIsOnePointTwentyFiveAtEverySizeAndStrokeWidth) {
    const double scale = 4;
    for (const WebIconView view :
         {WebIconView(WebIcon::minus, 16, 2, false), WebIconView(WebIcon::minus, 48, 2, false),
          WebIconView(WebIcon::minus, 48, 6, true)}) {
        // The expected ink is 1.25 * 4 = 5 pixels for each view, although the sizes differ by a
        // factor of three and the last view asks for stroke width 6.
        const auto picture = renderView(view, {view.size, view.size}, scale);
        EXPECT_NEAR(columnInk(picture, picture.width() / 2), WebIconView::lineWidth * scale, 0.1)
            << view.size;
    }
}

TEST(WebIconViewTest, StrokeWidthFieldsChangeNothing) {
    const auto a = renderView(WebIconView(WebIcon::x, 24, 1, false), {24, 24}, 2);
    const auto b = renderView(WebIconView(WebIcon::x, 24, 3, true), {24, 24}, 2);
    // A tolerance of 0 asks for identical pixels, not merely similar ones.
    EXPECT_TRUE(ui::comparePictures(a, b, 0).matches());
}

TEST(WebIconViewTest, TakesItsSizeWhateverItIsOffered) {
    for (const ui::ProposedSize offer :
         {ui::ProposedSize{100, 100}, ui::ProposedSize{}, ui::ProposedSize{4, 4}}) {
        const ui::Placed placed = ui::layout(WebIconView(WebIcon::check, 16, 2, false), offer);
        EXPECT_EQ(placed.frame.size, (ui::Size{16, 16}));
    }
}

TEST(WebIconViewTest, ShapeViewStretchesWithItsFrame) {
    const double scale = 4;
    const auto picture = renderView(WebIconShape{WebIcon::square}.stroked().frame(48, 24), {48, 24}, scale);
    // The outline stretches to 36 by 18, but the stroke adds the same 1.25 in both directions:
    // 37.25 by 19.25. Stretching the stroke with the shape would add 2.5 across instead.
    expectNear(inkBounds(picture, scale), ui::makeRect(6 - 0.625, 3 - 0.625, 37.25, 19.25), 0.5);
}

TEST(WebIconViewTest, DrawsInTheForegroundColour) {
    ui::Environment environment;
    environment.foreground = {200, 30, 40, 1};
    for (const ui::View& view :
         {ui::View(WebIconView(WebIcon::minus, 24, 2, false)), image(WebIcon::minus, 24, 2)}) {
        const auto picture = renderView(view, {24, 24}, 4, environment);
        // The picture is 96 pixels square and the stroke covers about rows 45.5 to 50.5, so this
        // pixel is fully covered and shows the colour without blending.
        EXPECT_EQ(picture.pixel(48, 48), (ui::Pixel{200, 30, 40, 255}));
    }
}

TEST(WebIconViewTest, ImageViewHasItsSizeAndCentresTheIcon) {
    const ui::View view = image(WebIcon::square, 20, 2);
    EXPECT_EQ(ui::layout(view, {100, 40}).frame.size, (ui::Size{20, 20}));
    const double scale = 4;
    const auto picture = renderView(view.frame(40, 20), {40, 20}, scale);
    // 20 / 24 of the outline, from unit 3 to 21, centred in the 40-point width.
    const double s = 20.0 / 24;
    // With s = 0.8333 the outline starts at 2.5 and is 15 wide. That puts the ink at x = 11.875
    // and y = 1.875, with sides of 16.25.
    expectNear(inkBounds(picture, scale),
               ui::makeRect(10 + 3 * s - 0.625, 3 * s - 0.625, 18 * s + 1.25, 18 * s + 1.25), 0.25);
}

TEST(WebIconImageTest, TemplateTakesTheColourItIsDrawnIn) {
    const GlyphImage icon = nsImage(WebIcon::minus, 16, 2, "Remove");
    EXPECT_TRUE(icon.isTemplate());
    EXPECT_EQ(icon.label(), "Remove");
    EXPECT_EQ(icon.size(), (ui::Size{16, 16}));
    const auto picture = icon.picture({10, 120, 250, 1}, 4);
    ASSERT_EQ(picture.width(), 64);
    EXPECT_EQ(picture.pixel(32, 32), (ui::Pixel{10, 120, 250, 255}));
    // An icon made without a label reports none, which differs from an empty one.
    EXPECT_EQ(nsImage(WebIcon::minus, 16, 2, std::nullopt).label(), std::nullopt);
}

TEST(WebIconImageTest, TextureHasThePixelsOfThePicture) {
    const GlyphImage icon = nsImage(WebIcon::minus, 16, 2, std::nullopt);
    const ui::TexturePtr texture = icon.texture({255, 0, 0, 1}, 2);
    ASSERT_TRUE(texture);
    ASSERT_EQ(gdk_texture_get_width(texture.get()), 32);
    ASSERT_EQ(gdk_texture_get_height(texture.get()), 32);
    std::vector<guchar> data(32 * 32 * 4);
    // The third argument is the bytes per row: 32 pixels of 4 bytes. The buffer must hold 32 such
    // rows, as allocated above.
    gdk_texture_download(texture.get(), data.data(), 32 * 4);
    // Premultiplied BGRA in memory on this machine's byte order: opaque red in the stroke,
    // nothing in the corner.
    const std::size_t middle = (16 * 32 + 16) * 4;
    EXPECT_EQ(data[middle + 2], 255);
    EXPECT_EQ(data[middle + 3], 255);
    EXPECT_EQ(data[3], 0);
}

} // namespace
