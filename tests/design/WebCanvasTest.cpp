// The web canvas backdrop: its lights, what it draws, and goldens in light and dark.
//
// Goldens: tests/design/fixtures/web-canvas-{light,dark}.png. After an intended change, run
//   QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='WebCanvas*'
// and look at the new pictures before committing them.
#include "design/WebCanvas.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Picture.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using ui::ColorScheme;
using ui::makeRect;

// Checks the canvas backdrop at three levels: the table of lights, the display list that render
// builds from it for a rectangle and scheme, and the pixels that list gives. A light stores radii
// and centre as fractions of the canvas, so each expected number is a fraction times a width or
// height. The helper here reads the gradient out of one command; std::get throws if the command is
// of another kind, which fails the test, and the reference it returns lives only as long as the
// display list.
const ui::RadialGradientPaint& glow(const ui::DrawCommand& command) {
    return std::get<ui::RadialGradientPaint>(std::get<ui::ShapeFillCommand>(command).paint);
}

TEST(WebCanvasTest, LightsInTheirOrder) {
    // Later tests index the commands by hand, so a change in the number or order of lights shows
    // up here first.
    ASSERT_EQ(WebCanvas::lights.size(), 3u);
    EXPECT_EQ(WebCanvas::lights[0],
              (WebCanvas::Light{0.7, 0.6, 0.85, -0.1, {{255, 255, 255, 0.95}, {60, 62, 74, 0.55}}, 0.7}));
    EXPECT_EQ(WebCanvas::lights[1],
              (WebCanvas::Light{0.6, 0.7, -0.1, 1.1, {{226, 230, 240, 0.9}, {40, 44, 58, 0.6}}, 0.7}));
    EXPECT_EQ(WebCanvas::lights[2],
              (WebCanvas::Light{0.5, 0.5, 0.5, 0.5, {{248, 246, 244, 0.7}, {30, 30, 34, 0.5}}, 0.75}));
}

// Command 0 is the opaque base and command i holds lights[3 - i], so the first light is painted
// last and ends up on top.
TEST(WebCanvasTest, BaseThenLightsLastToFirst) {
    const ui::DisplayList list = WebCanvas::render(makeRect(0, 0, 1000, 600), ColorScheme::light);
    ASSERT_EQ(list.commands().size(), 4u);
    EXPECT_EQ(std::get<ui::FillCommand>(list.commands()[0]),
              (ui::FillCommand{makeRect(0, 0, 1000, 600), 0, {238, 238, 241, 1}}));
    // The outer stop keeps the light's own colour at zero opacity, so the glow fades without
    // shifting towards another colour.
    const ui::Color c{248, 246, 244, 0.7};
    EXPECT_EQ(glow(list.commands()[1]),
              (ui::RadialGradientPaint{{500, 300}, {500, 300}, {{c, 0}, {c.opacity(0), 0.75}}}));
    // Fractions times size: the centre is -0.1 * 1000 and 1.1 * 600, outside the canvas, and the
    // radii are 0.6 * 1000 and 0.7 * 600. The centres are compared with a tolerance because such
    // products need not be exact in binary.
    const ui::RadialGradientPaint& b = glow(list.commands()[2]);
    EXPECT_DOUBLE_EQ(b.center.x, -100);
    EXPECT_DOUBLE_EQ(b.center.y, 660);
    EXPECT_EQ(b.radii, (ui::Size{600, 420}));
    const ui::RadialGradientPaint& a = glow(list.commands()[3]);
    EXPECT_DOUBLE_EQ(a.center.x, 850);
    EXPECT_DOUBLE_EQ(a.center.y, -60);
    EXPECT_EQ(a.radii, (ui::Size{700, 360}));
    EXPECT_EQ(a.stops.back(), (ui::GradientStop{{255, 255, 255, 0}, 0.7}));
    // Every light covers the whole canvas; the gradient itself fades it out.
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(std::get<ui::ShapeFillCommand>(list.commands()[i]).outline,
                  ui::Outline(ui::RoundedRectOutline{makeRect(0, 0, 1000, 600), {}}));
}

TEST(WebCanvasTest, DarkSchemeTakesTheDarkColours) {
    const ui::DisplayList list = WebCanvas::render(makeRect(0, 0, 100, 60), ColorScheme::dark);
    ASSERT_EQ(list.commands().size(), 4u);
    EXPECT_EQ(std::get<ui::FillCommand>(list.commands()[0]).color, (ui::Color{12, 12, 14, 1}));
    EXPECT_EQ(glow(list.commands()[1]).stops.front().color, (ui::Color{30, 30, 34, 0.5}));
    EXPECT_EQ(glow(list.commands()[3]).stops.front().color, (ui::Color{60, 62, 74, 0.55}));
}

// One zero side is enough to drop the base fill along with the lights.
TEST(WebCanvasTest, EmptyCanvasDrawsNothing) {
    EXPECT_TRUE(WebCanvas::render(makeRect(0, 0, 0, 0), ColorScheme::light).empty());
    EXPECT_TRUE(WebCanvas::render(makeRect(0, 0, 300, 0), ColorScheme::dark).empty());
}

// Padding of 10 leaves the canvas 200 by 100 at (10, 10), so its middle light must sit at 10 + 100
// and 10 + 50. A centre computed without the origin would give (100, 50).
TEST(WebCanvasTest, ViewFillsItsOfferAtItsOrigin) {
    const ui::View view = WebCanvas().body().padding(10);
    const ui::Placed root = ui::layout(view, {220, 120});
    EXPECT_EQ(root.frame.size, (ui::Size{220, 120}));
    const ui::DisplayList list = ui::draw(root);
    ASSERT_EQ(list.commands().size(), 4u);
    EXPECT_EQ(glow(list.commands()[1]).center, (ui::Point{110, 60}));
}

TEST(WebCanvasTest, LightCFadesOutAtThreeQuartersOfItsRadii) {
    // Only light C, on a clear surface, to read its own alpha.
    const ui::DisplayList list = WebCanvas::render(makeRect(0, 0, 200, 120), ColorScheme::light);
    // Command 1 is lights[2]. Without the opaque base beneath it, the picture's alpha is the
    // light's alone: 0.7 * 255 is about 178 at the centre.
    ui::DisplayList lightC;
    lightC.add(list.commands()[1]);
    const ui::Picture picture = ui::Picture::render(lightC, {200, 120});
    EXPECT_NEAR(picture.pixel(100, 60).alpha, 178, 3);
    // The radii are 100 and 60 and the last stop is at 0.75, so the glow ends 75 across and 45
    // down: 77 and 46 are just past it, 70 is just within.
    EXPECT_EQ(picture.pixel(100 + 77, 60).alpha, 0);
    EXPECT_EQ(picture.pixel(100, 60 + 46).alpha, 0);
    EXPECT_GT(picture.pixel(100 + 70, 60).alpha, 0);
}

class WebCanvasGoldenTest : public ::testing::TestWithParam<ColorScheme> {};

TEST_P(WebCanvasGoldenTest, Backdrop) {
    const ColorScheme scheme = GetParam();
    const ui::Picture picture =
        ui::Picture::render(WebCanvas::render(makeRect(0, 0, 320, 200), scheme), {320, 200});
    EXPECT_TRUE(ui::testing::matchesGolden(picture, scheme == ColorScheme::dark ? "web-canvas-dark"
                                                                                : "web-canvas-light"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, WebCanvasGoldenTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace
} // namespace quorin
