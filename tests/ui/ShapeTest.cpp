// Shape views: the commands they record, and their pixels where the lowering matters.
#include "ui/Shape.hpp"
#include "ui/PathGeometry.hpp"
#include "ui/Picture.hpp"

#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

// Follows shape views from layout through recorded commands to pixels. The first tests compare
// outlines, paints and stroke styles as plain values, without rendering. The later ones render
// where the result depends on how a command is drawn: fill rules, stroke placement, dashes, joins,
// and broken or empty input. Expected numbers follow from the frame's size, so changing a size in
// a test means working them out again.
constexpr Color red{255, 0, 0, 1};
constexpr Color blue{0, 0, 255, 1};

// The environment matters only to views that leave something open, such as a fill without a paint,
// so most callers omit it.
DisplayList drawn(const View& view, Size size, const Environment& environment = {}) {
    return draw(layout(view, ProposedSize::of(size), environment));
}

// Uses EXPECT because the fatal ASSERT macros need a function returning void. The result refers
// into the list, so callers keep the list in a variable for as long as they use it.
const DrawCommand& only(const DisplayList& list) {
    EXPECT_EQ(list.commands().size(), 1u);
    return list.commands().front();
}

Picture rendered(const View& view, Size size, double scale = 1) {
    return Picture::render(drawn(view, size), size, scale);
}

TEST(ShapeTest, ShapesFillWhatTheyAreOffered) {
    const Placed root = layout(Capsule().fill(red), {120, 30});
    EXPECT_EQ(root.frame, makeRect(0, 0, 120, 30));
    // With no size offered a shape falls back to 10 by 10. A negative offer counts as 0 in that
    // direction only: {-5, 4} gives {0, 4}.
    EXPECT_EQ(layout(Circle().fill(red), ProposedSize::ideal()).frame.size, (Size{10, 10}));
    EXPECT_EQ(layout(Rectangle().fill(red), {-5, 4}).frame.size, (Size{0, 4}));
}

TEST(ShapeTest, OutlinesOfTheRectangleFamily) {
    const Rect rect = makeRect(10, 5, 100, 40);
    struct Case {
        const char* name;
        Shape shape;
        Outline expected;
    };
    // All cases use the frame at (10, 5) of 100 by 40. The capsule's radius is 40 / 2 = 20, and
    // the circle's left edge is 10 + (100 - 40) / 2 = 40. Insetting shrinks the radius by the same
    // amount, 8 - 3 = 5, but not below 0, and an outset capsule gets half of its new height, 22.
    // An inset of 30 leaves a width of 40 and a height limited to 0 instead of -20. Continuous
    // corners give a path, not a rounded rectangle.
    const Case cases[] = {
        {"rectangle", Rectangle(), RoundedRectOutline{rect, {}}},
        {"rounded", RoundedRectangle(8), RoundedRectOutline{rect, {8, 8}}},
        {"elliptical corners", RoundedRectangle(Size{12, 6}), RoundedRectOutline{rect, {12, 6}}},
        {"capsule: half the short side", Capsule(), RoundedRectOutline{rect, {20, 20}}},
        {"circle: centred square", Circle(), RoundedRectOutline{makeRect(40, 5, 40, 40), {20, 20}}},
        {"ellipse", Ellipse(), RoundedRectOutline{rect, {50, 20}}},
        {"continuous", RoundedRectangle(8, RoundedCornerStyle::continuous),
         roundedRectPath(rect, {8, 8}, RoundedCornerStyle::continuous)},
        {"continuous capsule", Capsule(RoundedCornerStyle::continuous),
         roundedRectPath(rect, {20, 20}, RoundedCornerStyle::continuous)},
        {"inset rounded: concentric", RoundedRectangle(8).inset(3),
         RoundedRectOutline{makeRect(13, 8, 94, 34), {5, 5}}},
        {"inset past the corner", RoundedRectangle(2).inset(3),
         RoundedRectOutline{makeRect(13, 8, 94, 34), {0, 0}}},
        {"outset capsule", Capsule().inset(-2), RoundedRectOutline{makeRect(8, 3, 104, 44), {22, 22}}},
        {"inset larger than the shape", Rectangle().inset(30),
         RoundedRectOutline{makeRect(40, 35, 40, 0), {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shape.outline(rect), c.expected) << c.name;
}

TEST(ShapeTest, FreePathIsPlacedAtTheFrameOriginAndNeverInset) {
    const PathElements triangle{{PathElement::Kind::move, {0, 0}, {}, {}},
                                {PathElement::Kind::line, {10, 0}, {}, {}},
                                {PathElement::Kind::line, {0, 10}, {}, {}},
                                {PathElement::Kind::close, {0, 0}, {}, {}}};
    const Shape shape(triangle);
    // The path is moved but not stretched to the frame: its corner (10, 0) becomes (15, 7),
    // although the frame is 50 wide.
    EXPECT_EQ(shape.outline(makeRect(5, 7, 50, 50)), Outline(offsetPath(triangle, 5, 7)));
    EXPECT_EQ(shape.inset(4), shape);
    EXPECT_TRUE(Shape(PathElements{}).path(makeRect(0, 0, 10, 10)).empty());
}

TEST(ShapeTest, FillRecordsItsPaintRuleAndOutline) {
    // With no spacing the ellipse's frame spans x 10 to 30, which puts its gradient at x 20 and
    // gives it radii of 10 and 5. The rectangle names no rule and must record nonZero.
    const View view =
        HStack({Rectangle().fill(red).frame(10, 10),
                Ellipse()
                    .fill(LinearGradient{Gradient::evenlySpaced({red, blue})}, FillRule::evenOdd)
                    .frame(20, 10)},
               VerticalAlignment::center, 0);
    const DisplayList list = drawn(view, {30, 10});
    ASSERT_EQ(list.commands().size(), 2u);
    EXPECT_EQ(std::get<ShapeFillCommand>(list.commands()[0]),
              (ShapeFillCommand{RoundedRectOutline{makeRect(0, 0, 10, 10), {}}, red, FillRule::nonZero}));
    // The gradient runs from the top to the bottom of the ellipse's own frame.
    EXPECT_EQ(
        std::get<ShapeFillCommand>(list.commands()[1]),
        (ShapeFillCommand{RoundedRectOutline{makeRect(10, 0, 20, 10), {10, 5}},
                          LinearGradientPaint{{20, 0}, {20, 10}, {{red, 0}, {blue, 1}}}, FillRule::evenOdd}));
}

TEST(ShapeTest, PlainFillTakesTheForegroundAndOpacityWraps) {
    Environment environment;
    environment.foreground = blue;
    const DisplayList list = drawn(Circle().fill().opacity(0.5), {10, 10}, environment);
    // The list holds the opacity alone; the fill sits in the content it wraps, with the
    // environment's blue already filled in as its paint.
    const auto& opacity = std::get<OpacityCommand>(only(list));
    EXPECT_DOUBLE_EQ(opacity.opacity, 0.5);
    EXPECT_EQ(std::get<ShapeFillCommand>(opacity.content->commands().front()).paint, Paint(blue));
}

TEST(ShapeTest, StrokesRecordPlacementAndStyle) {
    const StrokeStyle dashed{2, LineCap::round, LineJoin::round, 10, {4, 2}, 1};
    const DisplayList centred = drawn(Capsule().stroke(red, dashed), {40, 10});
    // A centred stroke records the frame's own outline, and where the line goes relative to it is
    // a separate field. The style must come through unchanged, dashes included.
    EXPECT_EQ(std::get<ShapeStrokeCommand>(only(centred)),
              (ShapeStrokeCommand{RoundedRectOutline{makeRect(0, 0, 40, 10), {5, 5}}, red, dashed,
                                  StrokePlacement::centered}));
    const DisplayList inside = drawn(Capsule().strokeBorder(red), {40, 10});
    EXPECT_EQ(std::get<ShapeStrokeCommand>(only(inside)).placement, StrokePlacement::inside);
    EXPECT_EQ(std::get<ShapeStrokeCommand>(only(inside)).style, StrokeStyle{});
}

TEST(ShapeTest, EllipticalGradientIsSizedToTheFrame) {
    // The end radius of 0.5 is taken of each side, giving radii of 50 and 20. The start radius has
    // no field of its own in the paint; it moves the first stop to 0.1 / 0.5 = 0.2.
    const EllipticalGradient glow{Gradient::evenlySpaced({red, blue}), {0.5, 0.5}, 0.1, 0.5};
    const DisplayList list = drawn(Rectangle().fill(glow).frame(100, 40), {100, 40});
    EXPECT_EQ(std::get<ShapeFillCommand>(only(list)).paint,
              Paint(RadialGradientPaint{{50, 20}, {50, 20}, {{red, 0.2}, {blue, 1}}}));
}

TEST(ShapeTest, CssAngleRunsAsTheBoxModelDraws) {
    const auto ends = [](double degrees) {
        const LinearGradient gradient = LinearGradient::angle(degrees, {});
        return std::pair{gradient.startPoint, gradient.endPoint};
    };
    // Sine and cosine of these angles are not exact in floating point, so the points are compared
    // with a small tolerance.
    const auto near = [](UnitPoint a, UnitPoint b) {
        return std::abs(a.x - b.x) < 1e-12 && std::abs(a.y - b.y) < 1e-12;
    };
    // As in CSS, 0 degrees points up and angles grow clockwise: 90 runs to the right and 180
    // downward.
    EXPECT_TRUE(near(ends(180).first, {0.5, 0}) && near(ends(180).second, {0.5, 1}));
    EXPECT_TRUE(near(ends(90).first, {0, 0.5}) && near(ends(90).second, {1, 0.5}));
    EXPECT_TRUE(near(ends(0).first, {0.5, 1}) && near(ends(0).second, {0.5, 0}));
}

TEST(ShapeTest, StopsBecomeDrawable) {
    const std::vector<GradientStop> stops{{red, -1}, {blue, 0.6}, {red, 0.4}, {blue, NAN}, {red, 3}};
    // Positions are limited to 0..1 and may not fall below the stop before: 0.4 after 0.6 is
    // raised to 0.6, NaN also takes 0.6, and 3 becomes 1. Colours and the number of stops stay as
    // they are.
    const std::vector<GradientStop> expected{{red, 0}, {blue, 0.6}, {red, 0.6}, {blue, 0.6}, {red, 1}};
    EXPECT_EQ(drawableStops(stops), expected);
    // A gradient with no extent has no direction to spread over, so it becomes its last colour.
    // One zero radius is enough for that, as the {0, 4} case shows. A single stop gives its own
    // colour, and no stops give no paint at all.
    EXPECT_EQ(drawablePaint(LinearGradientPaint{{0, 0}, {0, 0}, {{red, 0}, {blue, 1}}}), Paint(blue));
    EXPECT_EQ(drawablePaint(RadialGradientPaint{{0, 0}, {0, 4}, {{red, 0}, {blue, 1}}}), Paint(blue));
    EXPECT_EQ(drawablePaint(LinearGradientPaint{{0, 0}, {0, 5}, {{red, 0.5}}}), Paint(red));
    EXPECT_FALSE(drawablePaint(LinearGradientPaint{{0, 0}, {0, 5}, {}}));
}

// A square with a square hole drawn in the same direction: only even-odd leaves the hole.
TEST(ShapeTest, EvenOddCutsAHoleWhereNonZeroFills) {
    PathElements path = rectPath(makeRect(0, 0, 30, 30));
    const PathElements inner = rectPath(makeRect(10, 10, 10, 10));
    path.insert(path.end(), inner.begin(), inner.end());
    const Shape shape(path);
    const Picture evenOdd = rendered(shape.fill(red, FillRule::evenOdd), {30, 30});
    const Picture nonZero = rendered(shape.fill(red, FillRule::nonZero), {30, 30});
    // The middle is enclosed by both squares. Two crossings are even, so even-odd leaves it out;
    // the same direction gives a winding of 2, which non-zero fills. (5, 15) is enclosed once and
    // filled.
    EXPECT_EQ(evenOdd.pixel(15, 15).alpha, 0);
    EXPECT_EQ(evenOdd.pixel(5, 15).alpha, 255);
    EXPECT_EQ(nonZero.pixel(15, 15).alpha, 255);
}

class ShapeScaleTest : public ::testing::TestWithParam<double> {};

TEST_P(ShapeScaleTest, StrokeBorderLiesInsideAndCentredStrokeStraddles) {
    const double scale = GetParam();
    const auto at = [scale](const Picture& picture, double x, double y) {
        return picture.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale)).alpha;
    };
    const StrokeStyle wide{.lineWidth = 4};
    // The two corner styles give the two forms of outline, a rounded rectangle and a path, and
    // both must place the line alike.
    for (const Shape& shape : {RoundedRectangle(6), RoundedRectangle(6, RoundedCornerStyle::continuous)}) {
        const Picture inside = rendered(shape.strokeBorder(blue, wide).padding(10), {60, 40}, scale);
        // The padding puts the outline's edge at x 10. A border of 4 then covers 10 to 14, and the
        // centred stroke below covers 8 to 12. The samples lie half a unit to either side of those
        // limits, at mid height, away from the corners.
        EXPECT_EQ(at(inside, 9.5, 20), 0);
        EXPECT_EQ(at(inside, 10.5, 20), 255);
        EXPECT_EQ(at(inside, 13.5, 20), 255);
        EXPECT_EQ(at(inside, 14.5, 20), 0);
        const Picture centred = rendered(shape.stroke(blue, wide).padding(10), {60, 40}, scale);
        EXPECT_EQ(at(centred, 7.5, 20), 0);
        EXPECT_EQ(at(centred, 8.5, 20), 255);
        EXPECT_EQ(at(centred, 11.5, 20), 255);
        EXPECT_EQ(at(centred, 12.5, 20), 0);
    }
}

TEST_P(ShapeScaleTest, ContinuousCornerCoversTheCircularDiagonal) {
    const double scale = GetParam();
    // At the corner's 45 degree point both corners pass the same place; nearer the edges the
    // continuous one bends earlier, so it leaves a pixel next to the edge that the circle fills.
    const Picture circular = rendered(RoundedRectangle(20).fill(red), {80, 80}, scale);
    const Picture continuous =
        rendered(RoundedRectangle(20, RoundedCornerStyle::continuous).fill(red), {80, 80}, scale);
    const auto alpha = [scale](const Picture& picture, double x, double y) {
        return picture.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale)).alpha;
    };
    // The circular corner has its centre at (20, 20) with radius 20. Pixel (2, 2) is about 25 away
    // and outside, (8, 8) about 17 away and inside.
    EXPECT_EQ(alpha(circular, 2, 2), 0);
    EXPECT_EQ(alpha(continuous, 2, 2), 0);
    EXPECT_EQ(alpha(circular, 8, 8), 255);
    EXPECT_EQ(alpha(continuous, 8, 8), 255);
    // The circular corner is over at x 20, so the top edge is full at 22. The continuous one is
    // still bending there and covers the pixel only in part.
    EXPECT_EQ(alpha(circular, 22, 0.25), 255);
    EXPECT_LT(alpha(continuous, 22, 0.25), 255);
}

INSTANTIATE_TEST_SUITE_P(Scales, ShapeScaleTest, ::testing::Values(1.0, 2.0));

// The inner highlight of an elevation: a thin stroke whose gradient spans the view's frame,
// from its top edge to its middle, keeping the last colour below that.
TEST(ShapeTest, GradientStrokeFollowsTheFrameNotTheInsetOutline) {
    const Shape outline = RoundedRectangle(8).inset(0.25);
    const auto render = [&](std::vector<Color> colors) {
        const LinearGradient gradient{Gradient::evenlySpaced(colors), {0.5, 0}, {0.5, 0.5}};
        // Inset by 0.25, a line of width 1 runs from -0.25 to 0.75, so it covers three quarters of
        // the edge pixel. That is why the limits below are well under 255 even for solid red.
        return rendered(outline.stroke(gradient, {.lineWidth = 1}), {40, 40});
    };
    const Picture highlight = render({red, red.opacity(0)});
    EXPECT_GT(highlight.pixel(20, 0).alpha, 100);
    // On the left side the gradient is still fading at row 8 and has ended by row 20, half of the
    // 40 high frame. Row 25 therefore shows the last colour, which is clear here and solid red in
    // the reversed gradient below.
    EXPECT_GT(highlight.pixel(0, 8).alpha, 40);
    EXPECT_EQ(highlight.pixel(0, 25).alpha, 0);
    EXPECT_EQ(highlight.pixel(20, 39).alpha, 0);
    const Picture shade = render({red.opacity(0), red});
    EXPECT_LT(shade.pixel(20, 0).alpha, 10);
    EXPECT_GT(shade.pixel(0, 30).alpha, 100);
    EXPECT_GT(shade.pixel(20, 39).alpha, 100);
}

TEST(ShapeTest, DashesLeaveGaps) {
    // Dashes and gaps of 5 repeat every 10 units along the top edge. The pixels read, 2, 7 and 12,
    // lie away from the dash ends, and butt caps keep the dashes from growing into the gaps.
    const StrokeStyle dashed{2, LineCap::butt, LineJoin::miter, 10, {5, 5}, 0};
    const Picture picture = rendered(Rectangle().strokeBorder(red, dashed), {40, 20});
    EXPECT_EQ(picture.pixel(2, 0).alpha, 255);
    EXPECT_EQ(picture.pixel(7, 0).alpha, 0);
    EXPECT_EQ(picture.pixel(12, 0).alpha, 255);
}

TEST(ShapeTest, BrokenStrokesDrawNothingOrSolid) {
    // No width, or a width that is not a number, draws nothing at all.
    for (double width : {0.0, -2.0, static_cast<double>(NAN)}) {
        const Picture picture = rendered(Circle().stroke(red, StrokeStyle{.lineWidth = width}), {20, 20});
        // The row through the middle crosses the circle's outline at both sides, so a line drawn
        // by mistake would show up.
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(picture.pixel(x, 10).alpha, 0) << width;
    }
    // A dash of nothing, or with a negative length, leaves the line solid.
    for (const std::vector<double>& dash : {std::vector<double>{0, 0}, std::vector<double>{4, -1}}) {
        // Cairo puts its context into an error state for such patterns and draws nothing from then
        // on, so the dash has to be dropped before it gets that far.
        const StrokeStyle style{2, LineCap::butt, LineJoin::miter, 10, dash, 0};
        const Picture picture = rendered(Rectangle().strokeBorder(red, style), {40, 20});
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(picture.pixel(x, 0).alpha, 255) << x;
    }
}

TEST(ShapeTest, MiterJoinsAreCutAtTheLimit) {
    // A sharp spike: its miter is far longer than the limit of 2 allows.
    const PathElements spike{{PathElement::Kind::move, {5, 35}, {}, {}},
                             {PathElement::Kind::line, {20, 5}, {}, {}},
                             {PathElement::Kind::line, {35, 35}, {}, {}}};
    // The sides meet at about 53 degrees, which gives a miter 2.24 times the line width: allowed
    // by a limit of 10, cut by a limit of 2. Uncut, the tip reaches above the picture and covers
    // row 1. A round join ends 3 units above the point at y 5, so at y 2, and leaves that row
    // clear.
    const auto tip = [&](LineJoin join, double limit) {
        const StrokeStyle style{6, LineCap::butt, join, limit, {}, 0};
        return rendered(Shape(spike).stroke(red, style), {40, 40}).pixel(20, 1).alpha;
    };
    EXPECT_EQ(tip(LineJoin::miter, 10), 255);
    EXPECT_EQ(tip(LineJoin::miter, 2), 0);
    EXPECT_EQ(tip(LineJoin::round, 10), 0);
}

TEST(ShapeTest, ZeroSizedShapesDrawNothing) {
    for (const Shape& shape :
         {Rectangle(), Capsule(RoundedCornerStyle::continuous), Circle(), Shape(PathElements{})}) {
        // With the padding the view is 10 by 20 and the shape is a line without width at x 5. The
        // whole column is read, since a degenerate outline could still leave a thin trace.
        const Picture picture = rendered(shape.fill(red).frame(0, 10).padding(5), {10, 20});
        for (int y = 0; y < 20; ++y)
            EXPECT_EQ(picture.pixel(5, y).alpha, 0);
        // A stroke has width of its own, so a border around a 0 by 0 frame could show as a dot; it
        // must not paint either.
        EXPECT_EQ(rendered(shape.strokeBorder(red, StrokeStyle{.lineWidth = 3}).frame(0, 0), {4, 4})
                      .pixel(0, 0)
                      .alpha,
                  0);
    }
}

} // namespace
} // namespace quorin::ui
