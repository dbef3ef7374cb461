/*
 * Checks the reader that turns SVG path data into a list of path elements, and the one that turns
 * a points text into a list of numbers. Each table row names a case and pairs an input with the
 * expected result; the row goes through read() or parsePoints() and the two are compared. Syntax
 * cases are compared exactly, while curve and arc cases go through expectNear(), because their
 * control points come out of rounded arithmetic. Bad input follows one rule throughout: reading
 * stops there, and the elements or numbers completed before it stay.
 */
#include "design/SvgPathData.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace quorin;

namespace {

using Kind = ui::PathElement::Kind;

ui::PathElement M(double x, double y) {
    return {Kind::move, {x, y}, {}, {}};
}
ui::PathElement L(double x, double y) {
    return {Kind::line, {x, y}, {}, {}};
}
// Takes the points in the order path data writes them, controls first, while the element stores
// its end point first. Keep the swap, or the expected curves silently change shape.
ui::PathElement C(ui::PathPoint c1, ui::PathPoint c2, ui::PathPoint to) {
    return {Kind::cubic, to, c1, c2};
}
// A close carries the point it returns to, which is the start of its subpath and not the last
// point drawn.
ui::PathElement Z(double x, double y) {
    return {Kind::close, {x, y}, {}, {}};
}

// The reader appends to the path it is given, so each call starts from an empty one. After a stop,
// the result is whatever had been appended by then.
ui::PathElements read(std::string_view data) {
    ui::PathElements path;
    addSVGPathData(data, path);
    return path;
}

// Compares element by element with a tolerance of 1e-9 for coordinates. The size assertion leaves
// only this helper when it fails, which keeps the loop from indexing past the shorter list.
void expectNear(const ui::PathElements& actual, const ui::PathElements& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].kind, expected[i].kind);
        // Control points are compared for moves, lines and closes too, so these must keep their
        // default controls.
        for (auto [a, e] :
             {std::pair{actual[i].to, expected[i].to}, std::pair{actual[i].control1, expected[i].control1},
              std::pair{actual[i].control2, expected[i].control2}}) {
            EXPECT_NEAR(a.x, e.x, 1e-9);
            EXPECT_NEAR(a.y, e.y, 1e-9);
        }
    }
}

// The name becomes part of the test's name, so it must be unique within its suite and made of
// letters, digits or underscores.
struct PathCase {
    const char* name;
    std::string data;
    ui::PathElements expected;
};

class PathDataTest : public testing::TestWithParam<PathCase> {};

TEST_P(PathDataTest, ReadsAsExpected) {
    // Exact comparison of doubles: 1E-1 has to read as the same double as the literal 0.1.
    EXPECT_EQ(read(GetParam().data), GetParam().expected);
}

// A segment counts only once all its numbers are read and its points are finite: "L3" adds
// nothing, and 1e308 + 1e308 overflows, so that line is dropped and reading ends. Numbers may
// touch where a sign or a second point starts a new one, so ".5.5" is 0.5 and 0.5. S mirrors the
// last cubic's second control about the current point: (2, 2) about (3, 3) gives (4, 4). After a
// line there is nothing to mirror, and the current point itself serves. After Z, numbers without a
// new command end the reading.
INSTANTIATE_TEST_SUITE_P(
    Reader, PathDataTest,
    testing::Values(
        PathCase{"PairsAfterMoveAreLines", "M2 2 4 4 6 2", {M(2, 2), L(4, 4), L(6, 2)}},
        PathCase{"RelativePairsAfterMoveAreRelativeLines", "m2 2 4 4 6 2", {M(2, 2), L(6, 6), L(12, 8)}},
        PathCase{"MinusSeparatesNumbers", "M10-5", {M(10, -5)}},
        PathCase{"SecondPointStartsNumber", "M.5.5", {M(0.5, 0.5)}},
        PathCase{"SecondPointAfterFraction", "M1.5.5", {M(1.5, 0.5)}},
        PathCase{"TrailingAndLeadingPoint", "M5. .5", {M(5, 0.5)}}, PathCase{"PlusSign", "M+1+2", {M(1, 2)}},
        PathCase{"Exponent", "M1e2 3", {M(100, 3)}}, PathCase{"SignedExponent", "M1E-1,2e+1", {M(0.1, 20)}},
        PathCase{"BareExponentStops", "M2e 3", {}}, PathCase{"NoCommandAtStartDrawsNothing", "1 1 L2 2", {}},
        PathCase{"UnknownLetterStopsAndKeeps", "M0 0 L10 10 X 5 5", {M(0, 0), L(10, 10)}},
        PathCase{"LowerCaseELetterIsNoCommand", "M1 2 e", {M(1, 2)}},
        PathCase{"MissingNumberStopsAndKeeps", "M1 2 L3", {M(1, 2)}},
        PathCase{"OddPairAfterMoveStops", "M1 2 4", {M(1, 2)}},
        PathCase{"CommandWithoutNumbersStops", "M0 0 L1 1 C", {M(0, 0), L(1, 1)}},
        PathCase{"AllFiveSeparators", "M1\t2\r\n3,4 , 5 6", {M(1, 2), L(3, 4), L(5, 6)}},
        PathCase{"FormFeedIsNoSeparator", "M1\f2", {}},
        PathCase{"HorizontalAndVertical", "M1 2 H5 V7 h1 v1", {M(1, 2), L(5, 2), L(5, 7), L(6, 7), L(6, 8)}},
        PathCase{"RepeatedHorizontal", "M0 0 h1 2 3", {M(0, 0), L(1, 0), L(3, 0), L(6, 0)}},
        PathCase{"CloseReturnsToSubpathStart", "M1 2 L5 5 z l1 1", {M(1, 2), L(5, 5), Z(1, 2), L(2, 3)}},
        PathCase{"CloseThenNumberStops", "M1 2 L5 5 Z5 6", {M(1, 2), L(5, 5), Z(1, 2)}},
        PathCase{"CloseThenExponentLetterStops", "M1 2 zE", {M(1, 2), Z(1, 2)}},
        PathCase{"CloseThenSignStops", "M1 2 z-", {M(1, 2), Z(1, 2)}},
        PathCase{"SecondMoveStartsNewSubpath",
                 "M1 1 L2 2 M5 5 L6 6 Z",
                 {M(1, 1), L(2, 2), M(5, 5), L(6, 6), Z(5, 5)}},
        PathCase{"CubicThenReflectedSmooth",
                 "M0 0 C1 1 2 2 3 3 S5 5 6 6",
                 {M(0, 0), C({1, 1}, {2, 2}, {3, 3}), C({4, 4}, {5, 5}, {6, 6})}},
        PathCase{"RelativeCubic", "M1 1 c1 0 2 0 2 2", {M(1, 1), C({2, 1}, {3, 1}, {3, 3})}},
        PathCase{"SmoothAfterLineUsesCurrentPoint",
                 "M0 0 L2 2 S3 3 4 4",
                 {M(0, 0), L(2, 2), C({2, 2}, {3, 3}, {4, 4})}},
        PathCase{"NonFiniteNumberStops", "M1 2 L1e400 0", {M(1, 2)}},
        PathCase{"OverflowingPointStops", "M1e308 0 l1e308 0", {M(1e308, 0)}},
        PathCase{"OverflowingQuadraticControlStops", "M-1e308 0 Q1e308 0 1 1", {M(-1e308, 0)}},
        PathCase{"NonAsciiStops", "M1 2 \xC3\xA9 3 4", {M(1, 2)}}, PathCase{"EmptyData", "", {}}),
    [](const auto& info) { return info.param.name; });

struct NearCase {
    const char* name;
    std::string data;
    ui::PathElements expected;
};

// Has its own fixture because an instantiation feeds every TEST_P of its fixture. Sharing
// PathDataTest would also run these rows through the exact comparison.
class PathDataNearTest : public testing::TestWithParam<NearCase> {};

TEST_P(PathDataNearTest, ReadsAsExpected) {
    expectNear(read(GetParam().data), GetParam().expected);
}

// For raising a quadratic to a cubic: each cubic control lies two thirds of the way from an end
// point to the quadratic control. From (0, 0) with control (1, 1) to (2, 2), that gives (2/3, 2/3)
// and (4/3, 4/3).
constexpr double third = 1.0 / 3.0;
// (4 / 3) tan(pi / 8): the control distance of a quarter turn on a unit circle.
const double quarter = 4.0 / 3.0 * std::tan(M_PI / 8);

// T mirrors the earlier quadratic control, not the cubic one stored in the path: (2, 2) about (4,
// 0) is (6, -2), so the next cubic's first control is (4 + 2/3 * 2, -4/3) = (16/3, -4/3). Arcs are
// cut into cubics of at most a quarter turn. Radii too small for the chord grow until they just
// reach: radius 1 over a chord of 10 becomes 5, the same half circle as A5 5. A zero radius gives
// a line, an arc to its own start gives nothing, and a flag other than 0 or 1 stops the reading.
INSTANTIATE_TEST_SUITE_P(
    Curves, PathDataNearTest,
    testing::Values(NearCase{"QuadraticBecomesCubic", "M0 0 Q3 3 6 0", {M(0, 0), C({2, 2}, {4, 2}, {6, 0})}},
                    NearCase{"SmoothAfterQuadraticUsesCurrentPoint",
                             "M0 0 Q1 1 2 2 S3 3 4 4",
                             {M(0, 0), C({2 * third, 2 * third}, {4 * third, 4 * third}, {2, 2}),
                              C({2, 2}, {3, 3}, {4, 4})}},
                    NearCase{"SmoothQuadraticReflects",
                             "M0 0 Q2 2 4 0 T8 0",
                             {M(0, 0), C({4 * third, 4 * third}, {8 * third, 4 * third}, {4, 0}),
                              C({16 * third, -4 * third}, {20 * third, -4 * third}, {8, 0})}},
                    NearCase{"ArcToSameEndAddsNothing", "M0 0 A5 5 0 0 1 0 0", {M(0, 0)}},
                    NearCase{"ArcWithZeroRadiusIsLine", "M0 0 A0 5 0 0 1 10 0", {M(0, 0), L(10, 0)}},
                    NearCase{"QuarterArc",
                             "M10 0 A10 10 0 0 1 0 10",
                             {M(10, 0), C({10, 10 * quarter}, {10 * quarter, 10}, {0, 10})}},
                    NearCase{"HalfCircleIsTwoQuarters",
                             "M0 0 A5 5 0 0 1 10 0",
                             {M(0, 0), C({0, -5 * quarter}, {5 - 5 * quarter, -5}, {5, -5}),
                              C({5 + 5 * quarter, -5}, {10, -5 * quarter}, {10, 0})}},
                    NearCase{"SmallRadiiScaleUp",
                             "M0 0 A1 1 0 0 1 10 0",
                             {M(0, 0), C({0, -5 * quarter}, {5 - 5 * quarter, -5}, {5, -5}),
                              C({5 + 5 * quarter, -5}, {10, -5 * quarter}, {10, 0})}},
                    NearCase{"NegativeRadiiTakenAsPositive",
                             "M10 0 A-10 -10 0 0 1 0 10",
                             {M(10, 0), C({10, 10 * quarter}, {10 * quarter, 10}, {0, 10})}},
                    NearCase{"OtherSweepBulgesTheOtherWay",
                             "M0 0 A5 5 0 0 0 10 0",
                             {M(0, 0), C({0, 5 * quarter}, {5 - 5 * quarter, 5}, {5, 5}),
                              C({5 + 5 * quarter, 5}, {10, 5 * quarter}, {10, 0})}},
                    NearCase{"RelativeArc",
                             "M10 0 a10 10 0 0 1 -10 10",
                             {M(10, 0), C({10, 10 * quarter}, {10 * quarter, 10}, {0, 10})}},
                    NearCase{"BadFlagStops", "M0 0 A5 5 0 2 1 10 0", {M(0, 0)}},
                    NearCase{"MissingFlagStops", "M0 0 A5 5 0 0", {M(0, 0)}}),
    [](const auto& info) { return info.param.name; });

// A flag is a single character, so "1110 10" splits into 1, 1, 10 and 10. Read as an ordinary
// number, 1110 would be taken whole.
TEST(PathDataArcTest, FlagsNeedNoSeparator) {
    // Large arc and sweep set, then the end point (10, 10).
    const auto path = read("M0 0 A1 1 0 1110 10");
    // The chord is about 14.14 long, so the radii grow from 1 to about 7.07 and the arc is a half
    // turn: a move and at least two cubics.
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.back().to, (ui::PathPoint{10, 10}));
    EXPECT_EQ(path.back().kind, Kind::cubic);
}

// With the large flag set and sweep clear, the arc is centred on the origin and goes the long way
// round, through (0, -10) and (-10, 0). That makes one move and three quarter-turn cubics.
TEST(PathDataArcTest, LargeArcTakesThreeQuarters) {
    const auto path = read("M10 0 A10 10 0 1 0 0 10");
    ASSERT_EQ(path.size(), 4u);
    EXPECT_NEAR(path[1].to.x, 0, 1e-9);
    EXPECT_NEAR(path[1].to.y, -10, 1e-9);
    EXPECT_NEAR(path[2].to.x, -10, 1e-9);
    EXPECT_NEAR(path[2].to.y, 0, 1e-9);
    EXPECT_EQ(path[3].to, (ui::PathPoint{0, 10}));
}

// The end point is compared exactly, so the last cubic has to end on the coordinates as read. A
// point worked out through sine and cosine could differ in its last digits, and the next segment
// would start from there.
TEST(PathDataArcTest, LastSegmentEndsExactlyAtEndPoint) {
    const auto path = read("M0.1 0.2 A3.3 7.7 33 1 1 9.9 4.4");
    ASSERT_GE(path.size(), 2u);
    // One move and at most four quarter turns.
    EXPECT_LE(path.size(), 5u);
    EXPECT_EQ(path.back().to, (ui::PathPoint{9.9, 4.4}));
}

TEST(PathDataArcTest, HugeArcsStayFinite) {
    // Squaring 1e308 overflows to infinity and squaring 1e-308 underflows to zero, so plain arc
    // arithmetic would yield infinities or NaN. Drawing the arc or dropping it are both accepted
    // here, provided the move stays and each stored point is finite.
    for (const char* data :
         {"M0 0 A1e308 1e308 0 0 1 1e308 1e308", "M-1e308 -1e308 A1e308 1 1e308 1 0 1e308 1e308",
          "M0 0 A1e-308 1e-308 0 0 1 1e308 0", "M0 0 A1e308 1e-308 90 1 1 1 1"}) {
        SCOPED_TRACE(data);
        const auto path = read(data);
        EXPECT_GE(path.size(), 1u);
        EXPECT_LE(path.size(), 5u);
        for (const auto& e : path)
            for (const auto p : {e.to, e.control1, e.control2})
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

struct PointsCase {
    const char* name;
    std::string text;
    std::vector<double> expected;
};

class PointsTest : public testing::TestWithParam<PointsCase> {};

TEST_P(PointsTest, ReadsNumbers) {
    EXPECT_EQ(parsePoints(GetParam().text), GetParam().expected);
}

// The numbers come back as a flat list, not as pairs: "1-2.5.5" yields three of them. A bad
// character or an overflowing number ends the list but keeps what came before, even if good
// numbers follow.
INSTANTIATE_TEST_SUITE_P(Reader, PointsTest,
                         testing::Values(PointsCase{"Plain", "22 12 16,12", {22, 12, 16, 12}},
                                         PointsCase{"Packed", "1-2.5.5", {1, -2.5, 0.5}},
                                         PointsCase{"StopsAtBadCharacter", "1 2 3 4 x 5 6", {1, 2, 3, 4}},
                                         PointsCase{"StopsAtNonFinite", "1 2 1e999 4", {1, 2}},
                                         PointsCase{"Empty", "  ", {}}),
                         [](const auto& info) { return info.param.name; });

} // namespace
