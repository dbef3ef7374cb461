// Views drawn through the display list into pictures.
#include "ui/Picture.hpp"
#include "ui/View.hpp"

#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

constexpr Color red{255, 0, 0, 1};
constexpr Color blue{0, 0, 255, 1};

// The picture is as large as the size offered, so pixel coordinates match the view's points at the
// default scale.
Picture renderView(const View& view, Size size) {
    const Placed root = layout(view, ProposedSize::of(size));
    return Picture::render(draw(root), size);
}

// Two squares overlapping by half, faded by one half.
View overlapping() {
    return ZStack({ColorView(red).frame(20, 20), ColorView(blue).frame(20, 20).offset(10, 0)},
                  Alignment::topLeading());
}

TEST(ViewDrawingTest, OpacityFadesEachLeafButACompositingGroupFadesTheWhole) {
    const Picture separate = renderView(overlapping().opacity(0.5), {40, 20});
    // The overlap spans x from 10 to 20, so pixel 15 lies in it and pixel 5 in the red square
    // alone.
    const Picture grouped = renderView(overlapping().compositingGroup().opacity(0.5), {40, 20});
    // Separately faded, the overlap is red under half-blue: about 75 % covered.
    EXPECT_NEAR(separate.pixel(15, 10).alpha, 191, 2);
    // Of the red, half is drawn and half of that shows through the blue: 255 × 0.5 × 0.5 is about
    // 64.
    EXPECT_GT(separate.pixel(15, 10).red, 60);
    // Flattened first, the overlap is plain blue at half opacity.
    EXPECT_NEAR(grouped.pixel(15, 10).alpha, 128, 1);
    EXPECT_EQ(grouped.pixel(15, 10).red, 0);
    EXPECT_NEAR(grouped.pixel(5, 10).alpha, 128, 1);
}

TEST(ViewDrawingTest, BackgroundDrawsBehindAndOverlayAbove) {
    const View view = ColorView(red)
                          .frame(10, 10)
                          .padding(5)
                          .background(ColorView(blue))
                          .overlay(ColorView(blue).frame(4, 4), Alignment::topLeading());
    // The red square is 10 wide with 5 of padding on every side, so it spans 5 to 15 in a 20-point
    // view. The background is added after the padding and covers it too.
    const Picture picture = renderView(view, {20, 20});
    EXPECT_EQ(picture.pixel(1, 1), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(picture.pixel(6, 6), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(picture.pixel(8, 18), (Pixel{0, 0, 255, 255}));
}

TEST(ViewDrawingTest, BrightnessShiftsColoursButNotTransparency) {
    const View view = ColorView({128, 128, 128, 1}).frame(10, 10).frame(20, 10, Alignment::leading());
    const Picture lifted = renderView(view.brightness(0.1), {20, 10});
    // Brightness adds a share of the full range: 128 + 0.1 × 255 = 153.5, and for -0.06 it is 128
    // - 15.3 = 112.7.
    EXPECT_NEAR(lifted.pixel(5, 5).red, 154, 1);
    EXPECT_EQ(lifted.pixel(5, 5).alpha, 255);
    EXPECT_EQ(lifted.pixel(15, 5).alpha, 0);
    EXPECT_NEAR(renderView(view.brightness(-0.06), {20, 10}).pixel(5, 5).green, 113, 1);
}

TEST(ViewDrawingTest, InfiniteColourIsNotDrawn) {
    // A colour takes whatever width it is offered, so its frame is infinite here. Drawing leaves
    // it out altogether instead of clipping it to the picture.
    const Placed root = layout(ColorView(red), ProposedSize{infinity, 10});
    EXPECT_EQ(Picture::render(draw(root), {10, 10}).pixel(5, 5).alpha, 0);
}

} // namespace
} // namespace quorin::ui
