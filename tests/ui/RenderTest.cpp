// Display lists rendered offscreen, with no display: pixels checked at scale 1 and 2.
#include "tests/support/TempFolder.hpp"
#include "ui/GdkColor.hpp"
#include "ui/Picture.hpp"
#include "ui/PictureCompare.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace quorin::ui {
namespace {

// Builds small display lists by hand, renders them into memory with Picture::render and compares
// single pixels with values worked out from the geometry. Lists are measured in units but pixel()
// takes device pixels, so at scale 2 the unit position (10, 10) is pixel (20, 20). Edges are
// pinned by reading the last covered pixel and the first clear one. The tests share only the
// colours and two helpers, so they can run in any order.
constexpr Color red{255, 0, 0, 1};
constexpr Color blue{0, 0, 255, 1};
constexpr Color black{0, 0, 0, 1};

// TransformCommand holds its content as a shared pointer to a const list, so nested content goes
// through here.
std::shared_ptr<const DisplayList> shared(DisplayList list) {
    return std::make_shared<const DisplayList>(std::move(list));
}

DisplayList redSquare(Rect rect, double radius = 0) {
    DisplayList list;
    list.fill(rect, red, radius);
    return list;
}

TEST(ColorTest, ClampsOnlyWhenMakingTheToolkitColour) {
    // Channels are divided by 255 and then limited to 0..1: 300 becomes 1, -5 becomes 0 and 51
    // becomes 0.2. Alpha is already a fraction, so 1.5 is only limited.
    const GdkRGBA color = toGdkRGBA({300, -5, 51, 1.5});
    EXPECT_FLOAT_EQ(color.red, 1);
    EXPECT_FLOAT_EQ(color.green, 0);
    EXPECT_FLOAT_EQ(color.blue, 0.2f);
    EXPECT_FLOAT_EQ(color.alpha, 1);
}

class ScaleTest : public ::testing::TestWithParam<double> {};

TEST_P(ScaleTest, FillCoversItsRectangleInPixelsOfTheScale) {
    const double scale = GetParam();
    const Picture picture = Picture::render(redSquare(makeRect(10, 10, 20, 10)), {40, 30}, scale);
    EXPECT_EQ(picture.width(), 40 * scale);
    EXPECT_EQ(picture.height(), 30 * scale);
    // Takes a position in units and truncates to the pixel holding it: 29.5 is pixel 29 at scale 1
    // and 59 at scale 2, the last covered column both times.
    const auto at = [&](double x, double y) {
        return picture.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    EXPECT_EQ(at(10, 10), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(at(29.5, 19.5), (Pixel{255, 0, 0, 255}));
    // The rectangle covers x 10 to 30 and y 10 to 20 with the far ends excluded, so x 9.5, x 30
    // and y 20 are the nearest clear pixels.
    EXPECT_EQ(at(9.5, 10).alpha, 0);
    EXPECT_EQ(at(30, 15).alpha, 0);
    EXPECT_EQ(at(15, 20).alpha, 0);
}

TEST_P(ScaleTest, WrittenPngReadsBackTheSame) {
    testing::TempFolder folder;
    DisplayList list = redSquare(makeRect(0, 0, 16, 16), 6);
    // The blurred half-black shadow mixes colours on the red, so the round trip is not checked on
    // flat colour alone.
    list.add(ShadowCommand{makeRect(4, 4, 8, 8), 2, {0, 2, 4, 0, black.opacity(0.5), false}});
    const Picture picture = Picture::render(list, {24, 24}, GetParam());
    const auto path = folder.path / "picture.png";
    picture.writePng(path);
    const Picture read = Picture::readPng(path);
    EXPECT_TRUE(comparePictures(read, picture, 0).matches());
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleTest, ::testing::Values(1.0, 2.0));

TEST(RenderTest, RoundedCornersAreCircular) {
    const Picture picture = Picture::render(redSquare(makeRect(0, 0, 40, 40), 10), {40, 40});
    // The corner's centre is (10, 10) with radius 10. Even the inner corner of pixel (1, 1), at
    // (2, 2), is 11.3 away, so that pixel is wholly outside. (10, 0) and (39, 29) are the first
    // and last pixels of straight edges, right beside a corner.
    EXPECT_EQ(picture.pixel(0, 0).alpha, 0);
    EXPECT_EQ(picture.pixel(1, 1).alpha, 0);
    EXPECT_EQ(picture.pixel(4, 4).alpha, 255); // inside the quarter circle (distance 8.5 from its centre)
    EXPECT_EQ(picture.pixel(10, 0).alpha, 255);
    EXPECT_EQ(picture.pixel(39, 39 - 10).alpha, 255);
    EXPECT_EQ(picture.pixel(39, 39).alpha, 0);
}

TEST(RenderTest, GradientRunsFromStartToEndWithEvenStops) {
    DisplayList list;
    // Three colours over 100 units put black at 50. Pixel row 25 has its centre at 25.5, about
    // halfway from red to black, which gives a red near 125; the tolerance of 8 allows for that
    // half pixel.
    list.add(LinearGradientCommand{makeRect(0, 0, 10, 100), 0, {5, 0}, {5, 100}, {red, black, blue}});
    const Picture picture = Picture::render(list, {10, 100});
    EXPECT_GT(picture.pixel(5, 0).red, 245);
    const Pixel middle = picture.pixel(5, 50);
    EXPECT_LT(middle.red, 10);
    EXPECT_LT(middle.blue, 10);
    EXPECT_GT(picture.pixel(5, 99).blue, 245);
    EXPECT_NEAR(picture.pixel(5, 25).red, 128, 8);
}

TEST(RenderTest, GradientWithOneStopDrawsNothing) {
    DisplayList list;
    // A lone colour makes this command draw nothing. The gradient paints of shapes differ:
    // drawablePaint turns a single stop into a plain colour.
    list.add(LinearGradientCommand{makeRect(0, 0, 10, 10), 0, {0, 0}, {0, 10}, {red}});
    EXPECT_EQ(Picture::render(list, {10, 10}).pixel(5, 5).alpha, 0);
}

TEST(RenderTest, BorderLiesInsideTheEdge) {
    DisplayList list = redSquare(makeRect(0, 0, 20, 20));
    // The width of 3 is laid inward from the edge: columns 0 to 2 are blue, column 3 is red again,
    // and column 20, just past the edge, stays clear.
    list.add(BorderCommand{makeRect(0, 0, 20, 20), 0, 3, blue});
    const Picture picture = Picture::render(list, {24, 24});
    EXPECT_EQ(picture.pixel(0, 10), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(picture.pixel(2, 10), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(picture.pixel(3, 10), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(picture.pixel(19, 19), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(picture.pixel(20, 10).alpha, 0);
}

TEST(RenderTest, OuterShadowShowsOnlyOutsideItsBox) {
    DisplayList list;
    // Moved down by 6, the shadow lies at y 26 to 46 before blurring. Pixel (30, 30) is under both
    // box and shadow yet stays clear, because the box's own area is cut out; (30, 43) is below the
    // box's end at 40.
    list.add(ShadowCommand{makeRect(20, 20, 20, 20), 4, {0, 6, 8, 0, black, false}});
    const Picture picture = Picture::render(list, {60, 70});
    EXPECT_EQ(picture.pixel(30, 30).alpha, 0);
    EXPECT_GT(picture.pixel(30, 43).alpha, 100);
    EXPECT_EQ(picture.pixel(30, 5).alpha, 0);
}

TEST(RenderTest, SpreadGrowsAndNegativeSpreadShrinksTheShadow) {
    const auto alphaBelow = [](double spread) {
        DisplayList list;
        // Without blur the edge is hard, so alpha is exactly 0 or 255. The box ends at y 40: a
        // spread of 4 moves the shadow's end to 44, past row 42, while -10 on both sides shrinks
        // 20 units to nothing.
        list.add(ShadowCommand{makeRect(20, 20, 20, 20), 0, {0, 0, 0, spread, black, false}});
        return Picture::render(list, {60, 60}).pixel(30, 42).alpha;
    };
    EXPECT_EQ(alphaBelow(4), 255);
    EXPECT_EQ(alphaBelow(0), 0);
    EXPECT_EQ(alphaBelow(-10), 0);
}

TEST(RenderTest, InsetShadowShowsOnlyInsideItsBox) {
    DisplayList list;
    // Here the spread thickens the shadow inward: the box spans 10 to 50, the band takes the outer
    // 4 units, and the hole from 14 to 46 stays clear.
    list.add(ShadowCommand{makeRect(10, 10, 40, 40), 8, {0, 0, 0, 4, black, true}});
    const Picture picture = Picture::render(list, {60, 60});
    EXPECT_EQ(picture.pixel(30, 11).alpha, 255);
    EXPECT_EQ(picture.pixel(30, 30).alpha, 0);
    EXPECT_EQ(picture.pixel(30, 8).alpha, 0);
}

TEST(RenderTest, OpacityClipAndTransformWrapTheirContent) {
    DisplayList list;
    list.opacity(0.5, redSquare(makeRect(0, 0, 10, 10)));
    list.clip(makeRect(20, 0, 5, 10), 0, redSquare(makeRect(20, 0, 10, 10)));
    // Scaling comes before the move, so the offset itself is not doubled: the square's far edge
    // lands at 5 * 2 + 20 = 30. Row 29 is therefore the last covered one.
    list.add(TransformCommand{{0, 20}, 0, 2, 2, {0, 0}, shared(redSquare(makeRect(0, 0, 5, 5)))});
    const Picture picture = Picture::render(list, {40, 40});
    EXPECT_NEAR(picture.pixel(5, 5).alpha, 128, 1);
    EXPECT_EQ(picture.pixel(24, 5).alpha, 255);
    EXPECT_EQ(picture.pixel(26, 5).alpha, 0);
    EXPECT_EQ(picture.pixel(9, 29).alpha, 255);
    EXPECT_EQ(picture.pixel(11, 29).alpha, 0);
    EXPECT_EQ(picture.pixel(9, 31).alpha, 0);
}

TEST(RenderTest, RotationTurnsAboutTheAnchor) {
    DisplayList list;
    // Positive angles turn clockwise on screen, where y points down. The bar to the right of (20,
    // 20) swings below it, to x 18..22 and y 20..35; turning the other way would put it above.
    list.add(TransformCommand{{}, 90, 1, 1, {20, 20}, shared(redSquare(makeRect(20, 18, 15, 4)))});
    const Picture picture = Picture::render(list, {40, 40});
    EXPECT_EQ(picture.pixel(20, 32).alpha, 255);
    EXPECT_EQ(picture.pixel(30, 20).alpha, 0);
}

TEST(RenderTest, TransformsThatMoveNothingStillDrawTheirContent) {
    // Three ways to move nothing: plain identity, identity with an anchor, and a full turn. Each
    // is nested in another identity, so content must survive two such levels.
    for (const TransformCommand& still :
         {TransformCommand{{}, 0, 1, 1, {}, shared(redSquare(makeRect(0, 0, 10, 10)))},
          TransformCommand{{}, 0, 1, 1, {4, 4}, shared(redSquare(makeRect(0, 0, 10, 10)))},
          TransformCommand{{}, 360, 1, 1, {}, shared(redSquare(makeRect(0, 0, 10, 10)))}}) {
        DisplayList inner;
        inner.add(still);
        DisplayList list;
        list.add(TransformCommand{{}, 0, 1, 1, {}, shared(std::move(inner))});
        const Picture picture = Picture::render(list, {20, 20});
        EXPECT_EQ(picture.pixel(5, 5).alpha, 255);
        EXPECT_EQ(picture.pixel(15, 15).alpha, 0);
    }
}

TEST(RenderTest, CairoCommandDrawsInListCoordinates) {
    DisplayList list;
    // The callback draws in units and knows nothing of the scale. At scale 2 its centre (10, 10)
    // is pixel (20, 20); unscaled, the circle would end at pixel 15 and leave that one clear.
    list.add(CairoCommand{makeRect(0, 0, 20, 20), [](cairo_t* cr) {
                              cairo_arc(cr, 10, 10, 5, 0, 2 * M_PI);
                              cairo_set_source_rgb(cr, 0, 0, 1);
                              cairo_fill(cr);
                          }});
    const Picture picture = Picture::render(list, {20, 20}, 2);
    EXPECT_EQ(picture.pixel(20, 20), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(picture.pixel(1, 1).alpha, 0);
}

TEST(RenderTest, EmptyListRendersTransparent) {
    const Picture picture = Picture::render(DisplayList{}, {3, 3});
    EXPECT_EQ(picture.pixel(1, 1), Pixel{});
}

TEST(RenderTest, RefusesPicturesOfNoOrHugeSize) {
    // NaN has its own case because it compares false with everything, so a simple range check can
    // let it through. The last line is another error: the picture is valid, but its columns end at
    // 9.
    EXPECT_THROW(Picture::render({}, {0, 10}), std::length_error);
    EXPECT_THROW(Picture::render({}, {1e9, 10}), std::length_error);
    EXPECT_THROW(Picture::render({}, {NAN, 10}), std::length_error);
    EXPECT_THROW(Picture::render({}, {10, 10}, 0), std::length_error);
    EXPECT_THROW(Picture::render({}, {10, 10}).pixel(10, 0), std::out_of_range);
}

TEST(PictureCompareTest, ToleranceIsPerChannel) {
    const auto square = [](Color color) {
        DisplayList list;
        list.fill(makeRect(0, 0, 4, 4), color);
        return Picture::render(list, {4, 4});
    };
    const Picture base = square({100, 100, 100, 1});
    const Picture near = square({103, 100, 100, 1});
    // The tolerance is inclusive: a red of 103 against 100 passes at 3 and fails at 2, where all 4
    // * 4 = 16 pixels count as different.
    const PictureDifference small = comparePictures(near, base, 3);
    EXPECT_TRUE(small.matches());
    EXPECT_EQ(small.largestChannelDifference, 3);
    const PictureDifference strict = comparePictures(near, base, 2);
    EXPECT_FALSE(strict.matches());
    EXPECT_EQ(strict.differingPixels, 16);
    // Pictures of different sizes do not match, even at 255, which would accept any channel value.
    EXPECT_FALSE(comparePictures(base, Picture::render({}, {4, 5}), 255).matches());
}

TEST(PictureCompareTest, ReadingAMissingPngThrows) {
    testing::TempFolder folder;
    EXPECT_THROW(Picture::readPng(folder.path / "none.png"), std::runtime_error);
}

} // namespace
} // namespace quorin::ui
