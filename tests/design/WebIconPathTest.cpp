/*
 * Checks how icon nodes become path elements, first for single shapes, then for whole icons, and
 * last for the cache that shares the built paths. The shape tests append one node to an empty path
 * and compare the elements, or their kinds and end points where curves are involved. The tests of
 * whole icons walk the complete set and look for properties each outline must have. The cache
 * tests compare shared pointers to prove that one path is shared, and compare contents to prove
 * that it is the right one.
 */
#include "design/WebIconPath.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace quorin;

namespace {

using Kind = ui::PathElement::Kind;
using Node = WebIconNode;

// Gives each node an empty path to append to, so the result holds that node's elements and nothing
// else.
ui::PathElements add(const WebIconNode& node) {
    ui::PathElements path;
    addNode(node, path);
    return path;
}

// Kinds and end points are taken apart so that curved shapes can be checked without spelling out
// their control points.
std::vector<Kind> kinds(const ui::PathElements& path) {
    std::vector<Kind> out;
    for (const auto& e : path)
        out.push_back(e.kind);
    return out;
}

std::vector<ui::PathPoint> ends(const ui::PathElements& path) {
    std::vector<ui::PathPoint> out;
    for (const auto& e : path)
        out.push_back(e.to);
    return out;
}

struct PointsCase {
    const char* name;
    WebIconNode node;
    ui::PathElements expected;
};

class PointsNodeTest : public testing::TestWithParam<PointsCase> {};

TEST_P(PointsNodeTest, Draws) {
    EXPECT_EQ(add(GetParam().node), GetParam().expected);
}

// The control points are left at their defaults, so comparing whole elements also requires that
// moves, lines and closes carry no control values.
ui::PathElement M(double x, double y) {
    return {Kind::move, {x, y}, {}, {}};
}
ui::PathElement L(double x, double y) {
    return {Kind::line, {x, y}, {}, {}};
}
// A close carries the point it returns to, the start of the outline, so a polygon that starts at 0
// 0 ends with Z(0, 0).
ui::PathElement Z(double x, double y) {
    return {Kind::close, {x, y}, {}, {}};
}

// Numbers are taken in pairs, the first pair moving and the later ones drawing lines: "1 2 3 4 5"
// gives (1, 2) and (3, 4), and the lone 5 is dropped. A bad character ends the reading but keeps
// the pairs before it. The plain rectangle at 1, 2 with sides 3 and 4 reaches 1 + 3 = 4 and 2 + 4
// = 6.
INSTANTIATE_TEST_SUITE_P(
    Nodes, PointsNodeTest,
    testing::Values(
        PointsCase{"PolylineOddNumberIgnored", Node::Polyline{"1 2 3 4 5"}, {M(1, 2), L(3, 4)}},
        PointsCase{"PolylineOnePairOnlyMoves", Node::Polyline{"1 2"}, {M(1, 2)}},
        PointsCase{"PolylineOneNumberDrawsNothing", Node::Polyline{"1"}, {}},
        PointsCase{"PolylineThreeNumbersOnlyMoves", Node::Polyline{"1 2 3"}, {M(1, 2)}},
        PointsCase{
            "PolylineBadCharacterKeepsPairsBefore", Node::Polyline{"1 2 3 4 x 5 6"}, {M(1, 2), L(3, 4)}},
        PointsCase{"PolygonCloses", Node::Polygon{"0 0 4 0 4 4"}, {M(0, 0), L(4, 0), L(4, 4), Z(0, 0)}},
        PointsCase{"PolygonOneNumberDrawsNothing", Node::Polygon{"7"}, {}},
        PointsCase{"Line", Node::Line{12, 16, 12.01, 16}, {M(12, 16), L(12.01, 16)}},
        PointsCase{"PlainRect", Node::Rect{1, 2, 3, 4, 0, 0}, {M(1, 2), L(4, 2), L(4, 6), L(1, 6), Z(1, 2)}},
        PointsCase{"PathNode", Node::Path{"M1 2 3 4"}, {M(1, 2), L(3, 4)}}),
    [](const auto& info) { return info.param.name; });

// The rectangle holds the radii as given; cornerWidth and cornerHeight are the radii expected once
// they have been limited.
struct RoundedCase {
    const char* name;
    Node::Rect rect;
    double cornerWidth;
    double cornerHeight;
};

class RoundedRectTest : public testing::TestWithParam<RoundedCase> {};

TEST_P(RoundedRectTest, CornersAreClampedToHalfSides) {
    const auto& [_, r, cw, ch] = GetParam();
    const auto path = add(r);
    // All four corners are curves even when one radius is 0. The version with lines only, seen in
    // the PlainRect case, is for both radii being 0.
    ASSERT_EQ(kinds(path),
              (std::vector<Kind>{Kind::move, Kind::line, Kind::cubic, Kind::line, Kind::cubic, Kind::line,
                                 Kind::cubic, Kind::line, Kind::cubic, Kind::close}));
    const double right = r.x + r.width, bottom = r.y + r.height;
    // Runs from the end of the top left corner along the top, right, bottom and left. For
    // NarrowRect, 1, 1 with sides 6 and 16, the corner is 3 x 7, so the outline starts at (4, 1);
    // the top edge also ends at 7 - 3 = 4 and has no length, but its line is still there.
    EXPECT_EQ(ends(path), (std::vector<ui::PathPoint>{{r.x + cw, r.y},
                                                      {right - cw, r.y},
                                                      {right, r.y + ch},
                                                      {right, bottom - ch},
                                                      {right - cw, bottom},
                                                      {r.x + cw, bottom},
                                                      {r.x, bottom - ch},
                                                      {r.x, r.y + ch},
                                                      {r.x + cw, r.y},
                                                      {r.x + cw, r.y}}));
}

// Each radius is limited on its own side: in NarrowRect, 7 is cut to 3 across, half of 6, but
// stays 7 down, as half of 16 is 8. A radius of 0 is not filled in from the other one, and a
// negative one counts as 0.
INSTANTIATE_TEST_SUITE_P(Nodes, RoundedRectTest,
                         testing::Values(RoundedCase{"Plain", {3, 3, 18, 18, 2, 2}, 2, 2},
                                         RoundedCase{"RadiusBeyondHalfSquare", {0, 0, 10, 10, 20, 20}, 5, 5},
                                         RoundedCase{"NarrowRect", {1, 1, 6, 16, 7, 7}, 3, 7},
                                         RoundedCase{"OnlyOneRadius", {0, 0, 10, 10, 2, 0}, 2, 0},
                                         RoundedCase{
                                             "NegativeRadiusRoundsNothing", {0, 0, 10, 10, -1, 2}, 0, 2}),
                         [](const auto& info) { return info.param.name; });

TEST(WebIconPathTest, CircleIsFourQuartersThroughItsExtremes) {
    const auto path = add(Node::Circle{11, 11, 8});
    EXPECT_EQ(kinds(path), (std::vector<Kind>{Kind::move, Kind::cubic, Kind::cubic, Kind::cubic, Kind::cubic,
                                              Kind::close}));
    // Starts at the rightmost point, 11 + 8 = 19, and goes on through the bottom, left and top.
    // The fourth curve is already back at the start, so the close adds no length.
    EXPECT_EQ(ends(path),
              (std::vector<ui::PathPoint>{{19, 11}, {11, 19}, {3, 11}, {11, 3}, {19, 11}, {19, 11}}));
    // The quarter's controls sit at the standard distance along the tangents.
    EXPECT_NEAR(path[1].control1.y - 11, 8 * 0.5522847498, 1e-9);
    // The tangent at (19, 11) is vertical, so the first control keeps x at 19 and moves only in y,
    // by about 4.42.
    EXPECT_EQ(path[1].control1.x, 19);
}

TEST(WebIconPathTest, EllipseUsesBothRadii) {
    const auto path = add(Node::Ellipse{12, 5, 9, 3});
    // The radius 9 sets the left and right points, 12 - 9 = 3 and 12 + 9 = 21; the radius 3 sets
    // the top and bottom ones, 2 and 8.
    EXPECT_EQ(ends(path), (std::vector<ui::PathPoint>{{21, 5}, {12, 8}, {3, 5}, {12, 2}, {21, 5}, {21, 5}}));
}

TEST(WebIconPathTest, IconPathHoldsEveryNodeInOrder) {
    ui::PathElements expected;
    // Every node is appended to the same path, so the expected result depends on their order as
    // well as on their shapes.
    for (const auto& node : nodes(WebIcon::circleAlert))
        addNode(node, expected);
    EXPECT_EQ(buildIconPath(WebIcon::circleAlert), expected);
    // The circle, then the two lines: the second a dot of 0.01 units.
    ASSERT_EQ(expected.size(), 10u);
    EXPECT_EQ(expected[8], (ui::PathElement{Kind::move, {12, 16}, {}, {}}));
    EXPECT_EQ(expected[9], (ui::PathElement{Kind::line, {12.01, 16}, {}, {}}));
}

TEST(WebIconPathTest, EveryIconDrawsAFiniteOutlineInItsBox) {
    for (const auto icon : allWebIcons) {
        const auto path = buildIconPath(icon);
        // Asserted because front() must not be called on an empty path.
        ASSERT_FALSE(path.empty()) << name(icon);
        EXPECT_EQ(path.front().kind, Kind::move) << name(icon);
        for (const auto& e : path) {
            // End points may pass the 24-unit box by half a unit on each side.
            EXPECT_TRUE(e.to.x >= -0.5 && e.to.x <= 24.5 && e.to.y >= -0.5 && e.to.y <= 24.5) << name(icon);
            EXPECT_TRUE(std::isfinite(e.control1.x) && std::isfinite(e.control2.y)) << name(icon);
        }
    }
}

TEST(WebIconPathTest, EveryPathNodeIsReadToItsEnd) {
    // A reader that stopped early would leave the last point short of where the data ends,
    // so compare against the data read with one more harmless move appended.
    for (const auto icon : allWebIcons)
        for (const auto& node : nodes(icon))
            if (const auto* p = std::get_if<Node::Path>(&node.shape)) {
                const auto whole = add(node);
                // Held in a named local, so its characters outlast the call to add() whether or
                // not the node copies them.
                const std::string extended = std::string(p->data) + " M0 0";
                const auto longer = add(Node::Path{extended});
                // The appended move is worth exactly one element. Had the reading stopped at
                // something inside the data, it would never reach the move and both paths would
                // have the same length.
                ASSERT_EQ(longer.size(), whole.size() + 1) << name(icon) << ": " << p->data;
                EXPECT_EQ(longer.back().kind, Kind::move);
            }
}

TEST(WebIconPathTest, CacheHitsShareOnePath) {
    WebIconPathCache cache;
    const auto first = cache.path(WebIcon::search);
    // Compares the pointers, so an equal but separate copy would fail. The next line compares the
    // contents.
    EXPECT_EQ(cache.path(WebIcon::search), first);
    EXPECT_EQ(*first, buildIconPath(WebIcon::search));
    EXPECT_NE(cache.path(WebIcon::x), first);
    EXPECT_EQ(webIconPath(WebIcon::bell), webIconPath(WebIcon::bell));
}

TEST(WebIconPathTest, ConcurrentUsersGetOneSharedPathPerIcon) {
    WebIconPathCache cache;
    constexpr int threadCount = 8;
    // Has one list for each thread, made before the threads start, so each thread appends only to
    // its own and the outer vector is never resized meanwhile.
    std::vector<std::vector<std::shared_ptr<const ui::PathElements>>> seen(threadCount);
    {
        // The threads join when this vector goes out of scope, so the block ends the writing
        // before the lists are read below.
        std::vector<std::jthread> threads;
        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back([&, t] {
                // Half the threads walk the icons backwards, so misses meet from both ends.
                for (std::size_t i = 0; i < webIconCount; ++i) {
                    // Odd threads start from the last icon: with 100 icons, i = 0 gives index 99
                    // and i = 99 gives 0.
                    const auto icon = allWebIcons[t % 2 ? webIconCount - 1 - i : i];
                    seen[t].push_back(cache.path(icon));
                }
            });
    }
    for (int t = 0; t < threadCount; ++t)
        for (std::size_t i = 0; i < webIconCount; ++i) {
            // Must repeat the order used in the threads, so that entry i of a list is compared
            // with the icon it was asked for.
            const auto icon = allWebIcons[t % 2 ? webIconCount - 1 - i : i];
            // Each thread's pointer must equal the one the cache holds now, so threads that missed
            // on the same icon together still ended up with one path.
            ASSERT_EQ(seen[t][i], cache.path(icon)) << name(icon);
        }
    EXPECT_EQ(*cache.path(WebIcon::inbox), buildIconPath(WebIcon::inbox));
}

} // namespace
