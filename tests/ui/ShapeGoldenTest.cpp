// A sheet of shapes, strokes, gradients and effects at scale 1 and 2.
//
// Goldens: tests/ui/fixtures/shapes-sheet-{1,2}x.png. After an intended change, run
//   QUORIN_UPDATE_GOLDENS=1 build/tests/ui_tests --gtest_filter='*ShapeGolden*'
// and look at the new pictures before committing them.
#include "tests/support/GoldenImage.hpp"
#include "ui/PathGeometry.hpp"
#include "ui/Picture.hpp"
#include "ui/Shape.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace quorin::ui {
namespace {

// Draws one sheet of four rows with six cells each (fills, strokes, paths with gradients, effects)
// and compares it with a stored picture per scale. The sheet is laid out at its ideal size, which
// must be 392 by 200 before the pixels can agree. Since everything shares one picture, a change to
// a cell, a colour or a spacing here changes both goldens.
constexpr Color ink{40, 44, 58, 1};
constexpr Color coral{235, 94, 85, 1};
constexpr Color sky{72, 149, 239, 1};
constexpr Color mint{80, 200, 160, 1};
constexpr Color white{255, 255, 255, 1};
constexpr Color paper{246, 244, 240, 1};

// Five points joined every second one: the lines cross, so the rules differ in the middle.
PathElements pentagram(double size) {
    PathElements path;
    for (int i = 0; i < 5; ++i) {
        // Starts at the top and steps by 144 degrees, two fifths of a turn. For size 40 the first
        // point is (20, 0), the middle of the top edge.
        const double angle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        const PathPoint point{size / 2 + size / 2 * std::cos(angle), size / 2 + size / 2 * std::sin(angle)};
        path.push_back({i == 0 ? PathElement::Kind::move : PathElement::Kind::line, point, {}, {}});
    }
    path.push_back({PathElement::Kind::close, path.front().to, {}, {}});
    return path;
}

PathElements chevron() {
    // Left open on purpose of the stroke: with no close element it has two free ends and one join,
    // where caps and joins show.
    return {{PathElement::Kind::move, {8, 30}, {}, {}},
            {PathElement::Kind::line, {28, 8}, {}, {}},
            {PathElement::Kind::line, {48, 30}, {}, {}}};
}

View cell(View content) {
    // The fixed size keeps the columns of all four rows aligned and makes the sheet's size
    // predictable.
    return content.frame(56, 40);
}

View sheet() {
    const StrokeStyle wide{.lineWidth = 4};
    // Round caps add half the line width at both ends of a dash: 6 becomes 9 and the gap of 5
    // shrinks to 2.
    const StrokeStyle dashed{.lineWidth = 3, .lineCap = LineCap::round, .dash = {6, 5}};
    const StrokeStyle miter{.lineWidth = 6, .lineJoin = LineJoin::miter};
    const StrokeStyle round{.lineWidth = 6, .lineCap = LineCap::round, .lineJoin = LineJoin::round};
    // Ends at the middle of the frame, so the lower half of the stroke keeps the last colour,
    // which is fully clear.
    const LinearGradient highlight{Gradient::evenlySpaced({sky, sky.opacity(0)}), {0.5, 0}, {0.5, 0.5}};
    const Gradient warm = Gradient::evenlySpaced({coral, Color{250, 200, 90, 1}});
    const Gradient threeStops{{{sky, 0}, {white, 0.3}, {mint, 1}}};
    const View rowFills =
        HStack({cell(Rectangle().fill(coral)), cell(RoundedRectangle(12).fill(coral)),
                cell(RoundedRectangle(12, RoundedCornerStyle::continuous).fill(coral)),
                cell(Capsule().fill(sky)), cell(Circle().fill(mint)), cell(Ellipse().fill(ink))},
               VerticalAlignment::center, 8);
    const View rowStrokes =
        HStack({cell(RoundedRectangle(10).stroke(ink, wide).padding(4)),
                cell(RoundedRectangle(10, RoundedCornerStyle::continuous).strokeBorder(coral, wide)),
                cell(Capsule().stroke(sky, dashed).padding(3)),
                cell(RoundedRectangle(12).inset(0.25).stroke(highlight, wide)),
                cell(Shape(chevron()).stroke(ink, miter)), cell(Shape(chevron()).stroke(coral, round))},
               VerticalAlignment::center, 8);
    const View rowPaths =
        HStack({cell(Shape(pentagram(40)).fill(ink, FillRule::nonZero).padding(EdgeInsets{0, 8, 0, 8})),
                cell(Shape(pentagram(40)).fill(ink, FillRule::evenOdd).padding(EdgeInsets{0, 8, 0, 8})),
                cell(Circle().strokeBorder(LinearGradient::angle(90, warm), wide)),
                cell(Capsule(RoundedCornerStyle::continuous).fill(LinearGradient::angle(135, warm))),
                cell(Rectangle().fill(EllipticalGradient{threeStops})),
                cell(Rectangle().fill(LinearGradient{threeStops, {0, 0.5}, {1, 0.5}}))},
               VerticalAlignment::center, 8);
    const View rowEffects =
        HStack({cell(Circle().fill(coral).padding(8).blur(3)),
                cell(Rectangle().fill(LinearGradient::angle(180, warm)).clipShape(RoundedRectangle(14))),
                cell(Rectangle().fill(sky).clipShape(Shape(pentagram(40)))),
                cell(Rectangle().fill(ink).mask(
                    LinearGradient{Gradient::evenlySpaced({ink, ink.opacity(0)}), {0, 0.5}, {1, 0.5}})),
                cell(Capsule().fill(mint).opacity(0.5)),
                cell(Circle().fill(
                    EllipticalGradient{Gradient::evenlySpaced({white, sky, ink}), {0.35, 0.3}, 0, 0.7}))},
               VerticalAlignment::center, 8);
    // The background comes after the padding, so the paper also covers the outer margin of 8.
    return VStack({rowFills, rowStrokes, rowPaths, rowEffects}, HorizontalAlignment::leading, 8)
        .padding(8)
        .background(Rectangle().fill(paper));
}

class ShapeGoldenTest : public ::testing::TestWithParam<double> {};

TEST_P(ShapeGoldenTest, SheetOfShapesStrokesGradientsAndEffects) {
    const double scale = GetParam();
    const Placed root = layout(sheet(), ProposedSize::ideal());
    // Width: 6 cells of 56, 5 gaps of 8 and 16 of padding make 392. Height: 4 rows of 40, 3 gaps
    // of 8 and 16 make 200.
    EXPECT_EQ(root.frame.size, (Size{392, 200}));
    const Picture picture = Picture::render(draw(root), root.frame.size, scale);
    // The cast gives names such as "shapes-sheet-2x", as std::to_string of a double would add
    // decimals. It also drops fractions, so a scale of 1.5 would share the name of scale 1.
    EXPECT_TRUE(
        testing::matchesGolden(picture, "shapes-sheet-" + std::to_string(static_cast<int>(scale)) + "x"));
}

INSTANTIATE_TEST_SUITE_P(Scales, ShapeGoldenTest, ::testing::Values(1.0, 2.0));

} // namespace
} // namespace quorin::ui
