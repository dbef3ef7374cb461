// Outlines as numbers: rounded and continuous corners, ellipses, arcs and bounds.
#include "ui/PathGeometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quorin::ui {
namespace {

using Kind = PathElement::Kind;

// Points along every segment of the outline (ends included).
std::vector<PathPoint> sample(const PathElements& path, int steps = 16) {
    // Flattens the outline to points. Straight segments add only their end, so points between the
    // ends of a long line are not in the result.
    std::vector<PathPoint> points;
    PathPoint current;
    for (const PathElement& element : path) {
        if (element.kind == Kind::cubic) {
            // i starts at 1 because the segment's start was already added as the end of the
            // element before it.
            for (int i = 1; i <= steps; ++i) {
                const double t = static_cast<double>(i) / steps;
                const double u = 1 - t;
                // The cubic Bézier formula for one coordinate: at t = 1 only d remains, so the
                // last sample is exactly the segment's end.
                const auto mix = [&](double a, double b, double c, double d) {
                    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
                };
                points.push_back({mix(current.x, element.control1.x, element.control2.x, element.to.x),
                                  mix(current.y, element.control1.y, element.control2.y, element.to.y)});
            }
        } else {
            points.push_back(element.to);
        }
        // A segment does not store its own start; it begins where the previous one ended.
        current = element.to;
    }
    return points;
}

// The distance from the point to the nearest sampled point of the outline.
double distanceTo(const std::vector<PathPoint>& points, PathPoint p) {
    // With no points the result stays infinite, so a "less than" check on an empty outline fails.
    double best = INFINITY;
    for (const PathPoint& q : points)
        best = std::min(best, std::hypot(q.x - p.x, q.y - p.y));
    return best;
}

TEST(PathGeometryTest, ContinuousCornerOutlineFillsItsRectangleSymmetrically) {
    const Rect rect = makeRect(10, 20, 120, 60);
    const PathElements path = roundedRectPath(rect, {12, 12}, RoundedCornerStyle::continuous);
    // The bounds take in the control points too, so equality also shows that none of them sticks
    // out of the rectangle.
    EXPECT_EQ(controlBounds(path), rect);
    const std::vector<PathPoint> points = sample(path, 64);
    // Mirrored left to right and top to bottom, every point lies on the outline again.
    for (const PathPoint& p : points) {
        // The centre is (70, 50), so x 10 mirrors to 130 and y 20 to 80. The distance is to
        // samples and not to the curve, hence the dense sampling and the tolerance.
        EXPECT_LT(distanceTo(points, {2 * rect.center().x - p.x, p.y}), 0.05) << p.x << ", " << p.y;
        EXPECT_LT(distanceTo(points, {p.x, 2 * rect.center().y - p.y}), 0.05) << p.x << ", " << p.y;
    }
}

TEST(PathGeometryTest, ContinuousCornerReachesFurtherButPassesTheCircularDiagonal) {
    // A side of 200 leaves ample room for two corners of radius 20, so no clamping disturbs the
    // numbers.
    const Rect rect = makeRect(0, 0, 200, 200);
    const double radius = 20;
    const PathElements path = roundedRectPath(rect, {radius, radius}, RoundedCornerStyle::continuous);
    // The top edge is straight only until 1.528 radii from each corner.
    ASSERT_EQ(path[0].kind, Kind::move);
    EXPECT_DOUBLE_EQ(path[0].to.x, continuousCornerReach * radius);
    EXPECT_DOUBLE_EQ(path[1].to.x, 200 - continuousCornerReach * radius);
    // Halfway round the corner it meets the circular corner's 45 degree point.
    const double diagonal = radius * (1 - std::numbers::sqrt2 / 2);
    const std::vector<PathPoint> points = sample(path, 512);
    EXPECT_LT(distanceTo(points, {200 - diagonal, diagonal}), 0.02);
    // The circular corner of the same radius starts bending at one radius.
    const PathElements circular = roundedRectPath(rect, {radius, radius}, RoundedCornerStyle::circular);
    EXPECT_DOUBLE_EQ(circular[0].to.x, radius);
    EXPECT_LT(distanceTo(sample(circular, 512), {200 - diagonal, diagonal}), 0.02);
}

TEST(PathGeometryTest, CircularCornersLieOnTheirCircle) {
    const PathElements path =
        roundedRectPath(makeRect(0, 0, 100, 50), {10, 10}, RoundedCornerStyle::circular);
    // The top right corner: from (90, 0) to (100, 10) round the centre (90, 10).
    ASSERT_EQ(path[2].kind, Kind::cubic);
    // path[1] is passed only for its end, (90, 0), from which the cubic starts; without it the
    // curve would be sampled from the origin.
    for (const PathPoint& p : sample({path[1], path[2]}, 32))
        EXPECT_NEAR(std::hypot(p.x - 90, p.y - 10), 10, 0.003);
}

TEST(PathGeometryTest, CornersLargerThanHalfASideAreClamped) {
    struct Case {
        const char* name;
        RoundedCornerStyle style;
        // Where the top edge's straight part starts: one radius (10), or further along.
        double straightFrom;
    };
    for (const Case& c : {Case{"circular", RoundedCornerStyle::circular, 10},
                          Case{"continuous", RoundedCornerStyle::continuous, 10 * continuousCornerReach}}) {
        // Half the short side is 10, so a radius of 500 becomes 10. The continuous corner still
        // reaches further along the 80 long top edge, but has only 10 to bend in down the side.
        const Rect rect = makeRect(0, 0, 80, 20);
        const PathElements path = roundedRectPath(rect, {500, 500}, c.style);
        EXPECT_EQ(controlBounds(path), rect) << c.name;
        // The radius becomes half the short side; the two ends meet at mid-height.
        EXPECT_DOUBLE_EQ(path[0].to.x, c.straightFrom) << c.name;
        EXPECT_DOUBLE_EQ(path[1].to.x, 80 - c.straightFrom) << c.name;
        EXPECT_EQ(path[2].to, (PathPoint{80, 10})) << c.name;
        // A cubic directly after the corner's end shows there is no straight piece on the right
        // side.
        EXPECT_EQ(path[3].kind, Kind::cubic) << c.name;
    }
}

TEST(PathGeometryTest, EmptyAndBrokenRectanglesHaveNoOutline) {
    // In turn: no width, a negative height, a NaN origin and an infinite width.
    for (const Rect& rect : {makeRect(0, 0, 0, 10), makeRect(0, 0, 10, -4), makeRect(NAN, 0, 10, 10),
                             makeRect(0, 0, INFINITY, 10)}) {
        EXPECT_TRUE(rectPath(rect).empty()) << rect;
        EXPECT_TRUE(roundedRectPath(rect, {4, 4}, RoundedCornerStyle::continuous).empty()) << rect;
        EXPECT_TRUE(ellipsePath(rect).empty()) << rect;
    }
    // A sound rectangle does give elements, so the empty results above come from the broken input.
    EXPECT_EQ(rectPath(makeRect(0, 0, 4, 4)).size(), 6u);
    EXPECT_EQ(controlBounds({}), Rect{});
}

TEST(PathGeometryTest, ClampingKeepsTheCornerProportions) {
    // Both axes are cut alike, from 500 to 10, half the short side.
    EXPECT_EQ(clampedCorner(makeRect(0, 0, 80, 20), {500, 500}), (Size{10, 10}));
    // The width 60 exceeds its limit of 40, so both axes are scaled by 2/3 and the height 10
    // becomes 20/3, although 10 alone would have fitted.
    const Size scaled = clampedCorner(makeRect(0, 0, 80, 20), {60, 10});
    EXPECT_DOUBLE_EQ(scaled.width, 40);
    EXPECT_DOUBLE_EQ(scaled.height, 20.0 / 3);
    EXPECT_EQ(clampedCorner(makeRect(0, 0, 80, 20), {6, 4}), (Size{6, 4}));
    // A negative axis becomes 0 by itself and leaves the other as it was.
    EXPECT_EQ(clampedCorner(makeRect(0, 0, 80, 20), {-6, 4}), (Size{0, 4}));
    EXPECT_EQ(clampedCorner(makeRect(0, 0, 0, 20), {6, 4}), (Size{0, 0}));
}

TEST(PathGeometryTest, NegativeCornersAreSquare) {
    // The elements must be equal one by one, so corners of zero size may not leave empty curves
    // behind.
    EXPECT_EQ(roundedRectPath(makeRect(0, 0, 10, 10), {-3, -3}, RoundedCornerStyle::continuous),
              rectPath(makeRect(0, 0, 10, 10)));
}

TEST(PathGeometryTest, ArcAsCubicsStaysOnItsEllipse) {
    struct Case {
        double start;
        double sweep;
        std::size_t cubics;
    };
    // One cubic for each quarter turn begun: a sweep of pi takes 2, 1.5 pi backwards takes 3 and
    // 0.01 takes 1. A sweep of 7 pi is cut to a full turn and takes 4.
    const Case cases[] = {
        {0, std::numbers::pi / 2, 1}, {0.3, std::numbers::pi, 2},   {1, -1.5 * std::numbers::pi, 3},
        {0, 2 * std::numbers::pi, 4}, {0, 7 * std::numbers::pi, 4}, {0.5, 0.01, 1},
    };
    for (const Case& c : cases) {
        PathElements path;
        appendArc(path, {50, 40}, {30, 20}, c.start, c.sweep);
        // The extra element is the move that opens the subpath.
        ASSERT_EQ(path.size(), c.cubics + 1) << c.sweep;
        EXPECT_EQ(path.front().kind, Kind::move);
        // The cut shows in the end point: from 0, a full turn ends at (80, 40), while 7 pi would
        // end opposite, at (20, 40).
        const double end = c.start + std::clamp(c.sweep, -2 * std::numbers::pi, 2 * std::numbers::pi);
        EXPECT_NEAR(path.back().to.x, 50 + 30 * std::cos(end), 1e-9);
        EXPECT_NEAR(path.back().to.y, 40 + 20 * std::sin(end), 1e-9);
        // On the unit ellipse, a quarter-turn cubic strays by under 0.03 %.
        for (const PathPoint& p : sample(path, 64))
            EXPECT_NEAR(std::hypot((p.x - 50) / 30, (p.y - 40) / 20), 1, 3e-4) << c.sweep;
    }
}

TEST(PathGeometryTest, ArcContinuesAnOpenSubpathWithALine) {
    PathElements path;
    // A sweep of 1 is less than a quarter turn, so this adds a move and one cubic, and index 2 is
    // what joins the second arc.
    appendArc(path, {0, 0}, {10, 10}, 0, 1);
    appendArc(path, {0, 0}, {20, 20}, 1, 1);
    EXPECT_EQ(path[2].kind, Kind::line);
}

TEST(PathGeometryTest, ArcWithBrokenNumbersAppendsNothing) {
    // Only the horizontal radius is broken, the vertical one stays 10: one bad axis is enough to
    // append nothing.
    for (const auto& [radius, sweep] :
         {std::pair{0.0, 1.0}, {-4.0, 1.0}, {10.0, NAN}, {10.0, INFINITY}, {INFINITY, 1.0}}) {
        PathElements path;
        appendArc(path, {0, 0}, {radius, 10}, 0, sweep);
        EXPECT_TRUE(path.empty()) << radius << " " << sweep;
    }
}

TEST(PathGeometryTest, EllipseTouchesTheMiddleOfEachSide) {
    const PathElements path = ellipsePath(makeRect(0, 0, 40, 20));
    EXPECT_EQ(controlBounds(path), makeRect(0, 0, 40, 20));
    const std::vector<PathPoint> points = sample(path);
    // The tolerance is this tight because the middles of the sides are ends of segments, which
    // sampling hits without curve error.
    for (const PathPoint& side : {PathPoint{40, 10}, PathPoint{20, 20}, PathPoint{0, 10}, PathPoint{20, 0}})
        EXPECT_LT(distanceTo(points, side), 1e-9);
    EXPECT_EQ(path.back().kind, Kind::close);
}

TEST(PathGeometryTest, OffsetMovesPointsAndControlsOnly) {
    PathElements path = rectPath(makeRect(0, 0, 2, 2));
    // The arc adds a cubic, so the loop meets elements with and without control points in use.
    appendArc(path, {0, 0}, {1, 1}, 0, 1);
    const PathElements moved = offsetPath(path, 5, -1);
    for (std::size_t i = 0; i < path.size(); ++i) {
        EXPECT_EQ(moved[i].to, (PathPoint{path[i].to.x + 5, path[i].to.y - 1}));
        if (path[i].kind != Kind::cubic) {
            // Unused controls stay at zero; shifting them to (5, -1) would make equal outlines
            // compare as different.
            EXPECT_EQ(moved[i].control1, PathPoint{});
        }
    }
}

} // namespace
} // namespace quorin::ui
