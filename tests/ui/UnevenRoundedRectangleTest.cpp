// Rectangles whose corners each have a radius of their own, in the continuous style too: the
// same outline as an even rounded rectangle when the radii agree, each corner's own reach
// along its edges, and insets that shrink every radius with the shape.
#include "ui/Shape.hpp"

#include <gtest/gtest.h>

#include <variant>

namespace quorin::ui {
namespace {

PathElements outlinePath(const Shape& shape, const Rect& rect) {
    return pathOf(shape.outline(rect));
}

TEST(UnevenRoundedRectangleTest, EqualRadiiDrawTheEvenRoundedRectangle) {
    const Rect rect = makeRect(5, 7, 120, 80);
    for (const RoundedCornerStyle style : {RoundedCornerStyle::circular, RoundedCornerStyle::continuous})
        EXPECT_EQ(outlinePath(UnevenRoundedRectangle({10, 10, 10, 10}, style), rect),
                  roundedRectPath(rect, {10, 10}, style));
}

TEST(UnevenRoundedRectangleTest, ContinuousCornersReachFurtherAlongTheirOwnEdges) {
    const Rect rect = makeRect(0, 0, 100, 60);
    const PathElements path =
        outlinePath(UnevenRoundedRectangle({4, 8, 0, 20}, RoundedCornerStyle::continuous), rect);
    ASSERT_FALSE(path.empty());
    // The top edge runs from the end of the top left corner to the start of the top right one.
    EXPECT_EQ(path[0].kind, PathElement::Kind::move);
    EXPECT_NEAR(path[0].to.x, 4 * continuousCornerReach, 1e-9);
    EXPECT_EQ(path[1].kind, PathElement::Kind::line);
    EXPECT_NEAR(path[1].to.x, 100 - 8 * continuousCornerReach, 1e-9);
    // The top right corner ends down its right edge; the square bottom right corner is reached
    // by a straight line.
    EXPECT_NEAR(path[2].to.y, 8 * continuousCornerReach, 1e-9);
    EXPECT_EQ(path[3].kind, PathElement::Kind::line);
    EXPECT_EQ(path[3].to, (PathPoint{100, 60}));
    // The large bottom left corner stops at the middle of the 60-point side.
    bool stopsMidway = false;
    for (const PathElement& element : path)
        if (element.to.x == 0 && element.to.y == 30) stopsMidway = true;
    EXPECT_TRUE(stopsMidway);
}

TEST(UnevenRoundedRectangleTest, AnInsetShrinksTheShapeAndEveryRadius) {
    const Rect rect = makeRect(0, 0, 80, 40);
    const Shape shape = UnevenRoundedRectangle({4, 8, 8, 4}, RoundedCornerStyle::continuous);
    EXPECT_EQ(outlinePath(shape.inset(1), rect),
              cornersRectPath(makeRect(1, 1, 78, 38), {3, 7, 7, 3}, RoundedCornerStyle::continuous));
    // A radius smaller than the inset becomes a square corner.
    EXPECT_EQ(outlinePath(UnevenRoundedRectangle({2, 0, 0, 0}).inset(3), rect),
              rectPath(makeRect(3, 3, 74, 34)));
}

} // namespace
} // namespace quorin::ui
