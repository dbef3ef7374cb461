// Blur, clipping to a shape and gradient masks, as commands and as pixels.
#include "ui/PathGeometry.hpp"
#include "ui/Picture.hpp"
#include "ui/Shape.hpp"

#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

// Checks blur, shape clipping and gradient masks twice over: first the command each effect
// records, then the pixels it leaves. Views go through layout, draw and Picture::render, while the
// radial gradient tests at the end add their commands to a list directly. Outlines come in two
// forms, rounded rectangles and free paths, and both are covered because they are drawn in
// different ways.
constexpr Color red{255, 0, 0, 1};
// Red without alpha rather than black, so that a fade between the two changes only alpha and never
// the hue.
constexpr Color clear{255, 0, 0, 0};

DisplayList drawn(const View& view, Size size) {
    return draw(layout(view, ProposedSize::of(size)));
}

// The size serves both as the space offered to the view and as the picture's size in units; the
// scale affects only the rendering.
Picture rendered(const View& view, Size size, double scale = 1) {
    return Picture::render(drawn(view, size), size, scale);
}

TEST(ShapeEffectsTest, EffectsWrapTheContentAndSkipEmptyOnes) {
    const View square = ColorView(red).frame(10, 10);
    const DisplayList blurred = drawn(square.blur(3), {10, 10});
    ASSERT_EQ(blurred.commands().size(), 1u);
    EXPECT_DOUBLE_EQ(std::get<BlurCommand>(blurred.commands()[0]).radius, 3);
    const DisplayList clipped = drawn(square.clipShape(Circle()), {10, 10});
    // A circle is recorded as a rounded rectangle whose radii are half its side, here 5 of 10.
    EXPECT_EQ(std::get<ShapeClipCommand>(clipped.commands()[0]).outline,
              Outline(RoundedRectOutline{makeRect(0, 0, 10, 10), {5, 5}}));
    const DisplayList masked =
        drawn(square.mask(LinearGradient{Gradient::evenlySpaced({red, clear})}), {10, 10});
    EXPECT_EQ(std::get<MaskCommand>(masked.commands()[0]).rect, makeRect(0, 0, 10, 10));
    // An effect around nothing must leave the list empty, not record a wrapper with empty content.
    for (const View& empty : {EmptyView().blur(2), EmptyView().clipShape(Rectangle()), EmptyView().mask(red)})
        EXPECT_TRUE(drawn(empty, {10, 10}).empty());
}

TEST(ShapeEffectsTest, BlurSpreadsPastTheEdge) {
    // The padding puts the red at 10 to 30 and leaves clear room around it. Pixel 8 is outside the
    // edge and gains alpha from the blur, while pixel 10, just inside, loses some.
    const View square = ColorView(red).frame(20, 20).padding(10);
    const Picture sharp = rendered(square, {40, 40});
    const Picture soft = rendered(square.blur(4), {40, 40});
    EXPECT_EQ(sharp.pixel(8, 20).alpha, 0);
    EXPECT_GT(soft.pixel(8, 20).alpha, 20);
    EXPECT_LT(soft.pixel(10, 20).alpha, 250);
    EXPECT_GT(soft.pixel(20, 20).alpha, 230);
    // No radius, or a broken one, leaves the content sharp.
    for (double radius : {0.0, -3.0, static_cast<double>(NAN)})
        EXPECT_EQ(rendered(square.blur(radius), {40, 40}).pixel(8, 20).alpha, 0) << radius;
}

class ClipScaleTest : public ::testing::TestWithParam<double> {};

TEST_P(ClipScaleTest, ClipToRoundedAndFreeShapes) {
    const double scale = GetParam();
    const auto alpha = [scale](const Picture& picture, double x, double y) {
        return picture.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale)).alpha;
    };
    const View square = ColorView(red).frame(40, 40);
    const Picture circle = rendered(square.clipShape(Circle()), {40, 40}, scale);
    // The circle has radius 20 around (20, 20). Pixel (2, 2) is about 25 away and clear, while
    // (20, 1.5) is just below the topmost point and fully covered.
    EXPECT_EQ(alpha(circle, 2, 2), 0);
    EXPECT_EQ(alpha(circle, 20, 20), 255);
    EXPECT_EQ(alpha(circle, 20, 1.5), 255);
    // A triangle path: through Cairo.
    const PathElements triangle{{PathElement::Kind::move, {0, 0}, {}, {}},
                                {PathElement::Kind::line, {40, 0}, {}, {}},
                                {PathElement::Kind::line, {0, 40}, {}, {}},
                                {PathElement::Kind::close, {0, 0}, {}, {}}};
    // The path starts at the origin of the padded frame, not at that of the red, which spans 5 to
    // 45. So (10, 10) is in both, (30, 30) is beyond the slanted side where x + y = 40, and (2, 2)
    // is inside the triangle but has no content under it.
    const Picture cut = rendered(square.padding(5).clipShape(Shape(triangle)), {50, 50}, scale);
    EXPECT_EQ(alpha(cut, 10, 10), 255);
    EXPECT_EQ(alpha(cut, 30, 30), 0);
    EXPECT_EQ(alpha(cut, 2, 2), 0);
    // A continuous capsule: also a path.
    const Picture capsule = rendered(
        ColorView(red).frame(60, 20).clipShape(Capsule(RoundedCornerStyle::continuous)), {60, 20}, scale);
    EXPECT_EQ(alpha(capsule, 0.5, 0.5), 0);
    EXPECT_EQ(alpha(capsule, 30, 10), 255);
}

TEST_P(ClipScaleTest, GradientMaskFadesTheContent) {
    const double scale = GetParam();
    const View faded = ColorView(red).frame(40, 20).mask(
        LinearGradient{Gradient::evenlySpaced({red, clear}), {0, 0.5}, {1, 0.5}});
    const Picture picture = rendered(faded, {40, 20}, scale);
    // The row is a fixed pixel row, not scaled: the gradient runs from left to right, so rows
    // within the view are alike.
    const auto alpha = [&](double x) { return picture.pixel(static_cast<int>(x * scale), 10).alpha; };
    EXPECT_GT(alpha(0), 245);
    EXPECT_NEAR(alpha(20), 128, 8);
    EXPECT_LT(alpha(39.5), 10);
    // A quarter of the way along, alpha has dropped but red still reads 255: pixel() gives colours
    // that are not multiplied by alpha.
    EXPECT_EQ(picture.pixel(static_cast<int>(10 * scale), 10).red, 255);
}

INSTANTIATE_TEST_SUITE_P(Scales, ClipScaleTest, ::testing::Values(1.0, 2.0));

TEST(ShapeEffectsTest, RadialGradientFadesOutAtItsLastStop) {
    // The radii are 50 and 30 and the last stop is at 0.5, so the glow ends 25 units sideways and
    // 15 units up or down. Pixel 62 has its centre 12.5 from the middle and pixel 37 has its
    // centre 7.5 away, each a quarter of its radius and so half the way to the stop.
    const RadialGradientPaint glow{{50, 30}, {50, 30}, {{red, 0}, {clear, 0.5}}};
    DisplayList list;
    list.add(ShapeFillCommand{RoundedRectOutline{makeRect(0, 0, 100, 60), {}}, glow, FillRule::nonZero});
    const Picture picture = Picture::render(list, {100, 60});
    EXPECT_GT(picture.pixel(50, 30).alpha, 240);
    // Halfway to the stop along either radius: half the alpha.
    EXPECT_NEAR(picture.pixel(62, 30).alpha, 128, 12);
    EXPECT_NEAR(picture.pixel(50, 37).alpha, 128, 12);
    // Past half the radii it stays clear.
    EXPECT_EQ(picture.pixel(77, 30).alpha, 0);
    EXPECT_EQ(picture.pixel(50, 46).alpha, 0);
}

TEST(ShapeEffectsTest, GradientFillOfAPathGoesThroughCairoAlike) {
    const RadialGradientPaint glow{{50, 30}, {50, 30}, {{red, 0}, {clear, 0.5}}};
    DisplayList list;
    // Same rectangle and paint as in the test before, but the outline is given as path elements.
    // The expected values are the same, so the two ways of drawing must agree.
    list.add(ShapeFillCommand{rectPath(makeRect(0, 0, 100, 60)), glow, FillRule::nonZero});
    const Picture picture = Picture::render(list, {100, 60});
    EXPECT_GT(picture.pixel(50, 30).alpha, 240);
    EXPECT_NEAR(picture.pixel(62, 30).alpha, 128, 12);
    EXPECT_NEAR(picture.pixel(50, 37).alpha, 128, 12);
    EXPECT_EQ(picture.pixel(77, 30).alpha, 0);
}

} // namespace
} // namespace quorin::ui
