// Rectangles with four corner radii of their own, and the canvas arc-to between two lines.
#include "ui/PathGeometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quorin::ui {
namespace {

using Kind = PathElement::Kind;

// Every end point and the points of every cubic at 16 steps.
std::vector<PathPoint> sample(const PathElements& path) {
    std::vector<PathPoint> points;
    PathPoint current;
    for (const PathElement& element : path) {
        if (element.kind == Kind::cubic)
            for (int i = 1; i <= 16; ++i) {
                const double t = i / 16.0, u = 1 - t;
                const auto mix = [&](double a, double b, double c, double d) {
                    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
                };
                points.push_back({mix(current.x, element.control1.x, element.control2.x, element.to.x),
                                  mix(current.y, element.control1.y, element.control2.y, element.to.y)});
            }
        else
            points.push_back(element.to);
        current = element.to;
    }
    return points;
}

bool passesNear(const PathElements& path, PathPoint p, double tolerance = 0.02) {
    for (const PathPoint& q : sample(path))
        if (std::hypot(q.x - p.x, q.y - p.y) < tolerance) return true;
    return false;
}

TEST(CornersRectPathTest, EachCornerKeepsItsOwnRadius) {
    const Rect rect = makeRect(10, 20, 100, 60);
    const auto path = cornersRectPath(rect, {4, 8, 16, 0});
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front().kind, Kind::move);
    EXPECT_EQ(path.back().kind, Kind::close);
    // The diagonal point of a circular corner of radius r lies r(1 - 1/sqrt 2) in from both edges.
    const double in = 1 - std::numbers::sqrt2 / 2;
    EXPECT_TRUE(passesNear(path, {10 + 4 * in, 20 + 4 * in}));
    EXPECT_TRUE(passesNear(path, {110 - 8 * in, 20 + 8 * in}));
    EXPECT_TRUE(passesNear(path, {110 - 16 * in, 80 - 16 * in}));
    // A radius of 0 is a square corner: the path goes through the corner itself.
    EXPECT_TRUE(passesNear(path, {10, 80}, 1e-9));
    EXPECT_FALSE(passesNear(path, {10, 20}, 0.5));
    const Rect bounds = controlBounds(path);
    EXPECT_EQ(bounds, rect);
}

TEST(CornersRectPathTest, RadiiAreHeldToHalfTheShorterSideAndAboveZero) {
    const auto path = cornersRectPath(makeRect(0, 0, 40, 20), {50, -5, 10, 10});
    // Top left: 10 (half of 20), so the top edge starts 10 in; top right is square.
    EXPECT_TRUE(passesNear(path, {10, 0}, 1e-9));
    EXPECT_TRUE(passesNear(path, {40, 0}, 1e-9));
    EXPECT_TRUE(passesNear(path, {0, 10}, 1e-9));
}

TEST(CornersRectPathTest, EmptyOrBrokenInputsHaveNoPath) {
    EXPECT_TRUE(cornersRectPath(makeRect(0, 0, 0, 10), {1, 1, 1, 1}).empty());
    EXPECT_TRUE(cornersRectPath(makeRect(0, 0, 10, -1), {}).empty());
    EXPECT_TRUE(cornersRectPath(makeRect(0, 0, 10, 10), {NAN, 0, 0, 0}).empty());
    EXPECT_TRUE(cornersRectPath(makeRect(0, 0, INFINITY, 10), {}).empty());
}

TEST(TangentArcTest, RoundsARightAngleWithACircleTangentToBothLines) {
    PathElements path{{Kind::move, {0, 0}, {}, {}}};
    appendTangentArc(path, {10, 0}, {10, 10}, 4);
    // A line to where the circle meets the first line, then the arc to the second one.
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path[1].kind, Kind::line);
    EXPECT_NEAR(path[1].to.x, 6, 1e-9);
    EXPECT_NEAR(path[1].to.y, 0, 1e-9);
    EXPECT_NEAR(path.back().to.x, 10, 1e-9);
    EXPECT_NEAR(path.back().to.y, 4, 1e-9);
    // Every point of the arc is 4 from the centre (6, 4).
    for (const PathPoint& p : sample({path.begin() + 1, path.end()}))
        if (p.x > 6) {
            EXPECT_NEAR(std::hypot(p.x - 6, p.y - 4), 4, 0.01);
        }
}

TEST(TangentArcTest, AnObtuseTurnTheOtherWayStaysOnItsCircle) {
    PathElements path{{Kind::move, {0, 10}, {}, {}}};
    // Along +x, then turning left (up the screen) by 45 degrees.
    appendTangentArc(path, {10, 10}, {20, 0}, 5);
    const double half = (std::numbers::pi - std::numbers::pi / 4) / 2;
    const double reach = 5 / std::tan(half);
    EXPECT_NEAR(path[1].to.x, 10 - reach, 1e-9);
    const PathPoint end = path.back().to;
    EXPECT_NEAR(end.x, 10 + reach / std::numbers::sqrt2, 1e-9);
    EXPECT_NEAR(end.y, 10 - reach / std::numbers::sqrt2, 1e-9);
}

TEST(TangentArcTest, StraightLinesZeroRadiiAndNoSubpathDrawNoArc) {
    PathElements none;
    appendTangentArc(none, {3, 4}, {9, 9}, 2);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].kind, Kind::move);
    EXPECT_EQ(none[0].to, (PathPoint{3, 4}));

    for (const auto& [to, radius] :
         std::vector<std::pair<Point, double>>{{{20, 0}, 3}, {{10, 10}, 0}, {{10, 10}, -1}}) {
        PathElements path{{Kind::move, {0, 0}, {}, {}}};
        appendTangentArc(path, {10, 0}, to, radius);
        ASSERT_EQ(path.size(), 2u);
        EXPECT_EQ(path[1].kind, Kind::line);
        EXPECT_EQ(path[1].to, (PathPoint{10, 0}));
    }
}

} // namespace
} // namespace quorin::ui
