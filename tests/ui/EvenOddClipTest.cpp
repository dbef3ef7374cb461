// Clipping to a path by either fill rule, blurred content included.
#include "ui/PathGeometry.hpp"
#include "ui/Picture.hpp"

#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

DisplayList blurredSquare() {
    DisplayList square;
    square.add(ShapeFillCommand{rectPath(makeRect(20, 20, 40, 40)), Color{0, 0, 0, 1}, FillRule::nonZero});
    DisplayList blurred;
    blurred.add(BlurCommand{8, std::make_shared<const DisplayList>(square)});
    return blurred;
}

Picture clipped(FillRule rule) {
    // Two subpaths of one direction: even-odd cuts the inner one out, non-zero keeps it.
    PathElements path = rectPath(makeRect(0, 0, 80, 80));
    const PathElements hole = rectPath(makeRect(20, 20, 40, 40));
    path.insert(path.end(), hole.begin(), hole.end());
    DisplayList list;
    list.add(ShapeClipCommand{path, std::make_shared<const DisplayList>(blurredSquare()), rule});
    return Picture::render(list, {80, 80});
}

TEST(EvenOddClipTest, CutsTheInnerSubpathOutAndKeepsTheBlurAroundIt) {
    const Picture picture = clipped(FillRule::evenOdd);
    EXPECT_EQ(picture.pixel(40, 40).alpha, 0);
    EXPECT_GT(picture.pixel(40, 62).alpha, 60);
    EXPECT_EQ(picture.pixel(40, 62).alpha, Picture::render(blurredSquare(), {80, 80}).pixel(40, 62).alpha);
}

TEST(EvenOddClipTest, NonZeroKeepsTheInside) {
    const Picture picture = clipped(FillRule::nonZero);
    EXPECT_GT(picture.pixel(40, 40).alpha, 200);
    EXPECT_GT(picture.pixel(40, 62).alpha, 60);
}

} // namespace
} // namespace quorin::ui
