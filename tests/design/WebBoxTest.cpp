// The web box: which layers a computed style draws, how the native look adapts it, and
// goldens of measured rows in light, dark and native look.
//
// Goldens live in tests/design/fixtures/web-box-*.png. To regenerate them after an intended
// change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='WebBoxGolden*'
// and look at the new pictures before committing them.
#include "design/WebBox.hpp"
#include "design/NativeChrome.hpp"
#include "design/UiColors.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Picture.hpp"
#include "ui/View.hpp"

#include <gtest/gtest.h>

#include <array>

namespace quorin::ui {
namespace {

constexpr RGBA black{0, 0, 0, 1};
constexpr RGBA white{255, 255, 255, 1};
constexpr RGBA light{240, 240, 240, 1};
constexpr RGBA dark{20, 20, 20, 1};

// A black shadow outside the box, with no sideways offset. With no offset and no blur, a positive
// `spread` makes it a solid ring of that width.
ShadowLayer outer(double y, double blur, double spread, double alpha = 0.2) {
    return {0, y, blur, spread, black.opacity(alpha), false};
}

// An opaque black shadow inside the box; `spread` is how far it reaches in from each edge before
// any blur.
ShadowLayer insetLayer(double spread, double blur = 0) {
    return {0, 0, blur, spread, black, true};
}

TEST(WebBoxStyleTest, NativeLookKeepsOnlySoftShadowsAndHairlineRings) {
    WebBoxStyle style;
    // One layer for each outcome: the inset one, the shadow with blur 8 and the ring of 2 go,
    // while the shadow with blur 24 and the ring of 1 stay in their original order.
    style.shadows = {insetLayer(1), outer(4, 8, 0), outer(12, 24, 0), outer(0, 0, 1), outer(0, 0, 2)};
    const WebBoxStyle same = style.nativeAdapted(1);
    ASSERT_EQ(same.shadows.size(), 2u);
    EXPECT_EQ(same.shadows[0], outer(12, 24, 0));
    EXPECT_EQ(same.shadows[1], outer(0, 0, 1));

    // The scale weakens the soft shadow, 0.2 * 0.5 = 0.1, but leaves the hairline ring at 0.2,
    // since the ring draws an edge and not depth.
    const WebBoxStyle scaled = style.nativeAdapted(0.5);
    ASSERT_EQ(scaled.shadows.size(), 2u);
    EXPECT_DOUBLE_EQ(scaled.shadows[0].color.a, 0.1);
    EXPECT_DOUBLE_EQ(scaled.shadows[1].color.a, 0.2);
}

TEST(WebBoxStyleTest, NativeLookTurnsAnOpaqueGradientIntoItsLastColour) {
    struct Case {
        const char* name;
        RGBA background;
        std::vector<RGBA> stops;
        RGBA expected;
    };
    // The last stop becomes the fill only if the stops are opaque and the box has no background of
    // its own. In the other cases the background stays as it was, yet the gradient is dropped all
    // the same.
    const Case cases[] = {
        {"opaque stops over nothing", {}, {light, dark}, dark},
        {"a translucent stop", {}, {light, dark.opacity(0.9)}, {}},
        {"a background of its own", white, {light, dark}, white},
        {"no stops", {}, {}, {}},
    };
    for (const Case& c : cases) {
        WebBoxStyle style;
        style.background = c.background;
        style.gradient = WebBoxStyle::Gradient{180, c.stops};
        const WebBoxStyle adapted = style.nativeAdapted(1);
        EXPECT_EQ(adapted.background, c.expected) << c.name;
        EXPECT_FALSE(adapted.gradient) << c.name;
    }
}

TEST(WebBoxStyleTest, OfCopiesTheBoxFieldsOfARecord) {
    const WebStylePair& card = WebStyles::named("card");
    const WebBoxStyle style = WebBoxStyle::of(card.light);
    EXPECT_EQ(style.radius, card.light.radius);
    EXPECT_EQ(style.background, card.light.background);
    // Compares the layers one by one, in order, without needing both sides to be the same
    // container type.
    EXPECT_TRUE(std::ranges::equal(style.shadows, card.light.shadows));
    EXPECT_EQ(style.borderWidth, card.light.borderWidth);
    // Comparing addresses shows that `resolve` hands back the pair's own record and not a copy.
    EXPECT_EQ(&resolve(card, ColorScheme::dark), &card.dark);
    EXPECT_EQ(&resolve(card, ColorScheme::light), &card.light);
}

TEST(WebBoxLayersTest, NothingVisibleDrawsNothing) {
    // Each part is present but shows nothing: a border of width 2 in a fully transparent colour,
    // and a gradient with a single stop. Neither may leave a command in the list.
    WebBoxStyle style;
    style.borderWidth = 2;
    style.borderColor = black.opacity(0);
    style.gradient = WebBoxStyle::Gradient{180, {light}};
    EXPECT_TRUE(webBoxLayers(style, makeRect(0, 0, 50, 20)).empty());
}

TEST(WebBoxLayersTest, LayersGoShadowsFillGradientInsetsBorder) {
    WebBoxStyle style;
    style.radius = 6;
    style.background = white;
    style.gradient = WebBoxStyle::Gradient{180, {light, dark}};
    const ShadowLayer a = outer(2, 4, 0);
    const ShadowLayer b = outer(8, 16, 0);
    // The inset layer stands between the two outer ones, so the result must sort the layers by
    // kind and not just walk the list.
    style.shadows = {a, insetLayer(1), b};
    style.borderWidth = 0.5;
    style.borderColor = black;
    const Rect box = makeRect(10, 20, 100, 40);
    const DisplayList layers = webBoxLayers(style, box);
    const auto& commands = layers.commands();
    ASSERT_EQ(commands.size(), 6u);
    // B first so that A, first in CSS order, ends on top.
    EXPECT_EQ(std::get<ShadowCommand>(commands[0]).shadow.y, b.y);
    EXPECT_EQ(std::get<ShadowCommand>(commands[1]).shadow.y, a.y);
    EXPECT_EQ(std::get<FillCommand>(commands[2]), (FillCommand{box, 6, toUi(white)}));
    EXPECT_TRUE(std::holds_alternative<LinearGradientCommand>(commands[3]));
    // The inset shadow comes after the fill and the gradient, both opaque here, which would
    // otherwise cover it.
    EXPECT_TRUE(std::get<ShadowCommand>(commands[4]).shadow.inset);
    EXPECT_EQ(std::get<BorderCommand>(commands[5]), (BorderCommand{box, 6, 0.5, toUi(black)}));
}

// The line runs through the box's centre, (60, 40), towards the given angle: 0 points up, 90 right
// and 180 down. At 90 it reaches half the width, 50, to either side, so it goes from x = 10 to x =
// 110; at 180 it reaches half the height, 20.
TEST(WebBoxLayersTest, GradientAngleFollowsCss) {
    struct Case {
        double angle;
        Point start;
        Point end;
    };
    // On a box at (10, 20), 100 by 40.
    const Case cases[] = {
        {180, {60, 20}, {60, 60}},
        {90, {10, 40}, {110, 40}},
        {0, {60, 60}, {60, 20}},
    };
    for (const Case& c : cases) {
        WebBoxStyle style;
        style.gradient = WebBoxStyle::Gradient{c.angle, {light, dark}};
        const DisplayList layers = webBoxLayers(style, makeRect(10, 20, 100, 40));
        const auto& commands = layers.commands();
        // With no background, shadow or border set, the gradient must be the only command.
        ASSERT_EQ(commands.size(), 1u);
        const auto& gradient = std::get<LinearGradientCommand>(commands[0]);
        // A tolerance is needed because the sine and cosine of such angles need not come out as
        // exactly 0 or 1.
        EXPECT_NEAR(gradient.start.x, c.start.x, 1e-9) << c.angle;
        EXPECT_NEAR(gradient.start.y, c.start.y, 1e-9) << c.angle;
        EXPECT_NEAR(gradient.end.x, c.end.x, 1e-9) << c.angle;
        EXPECT_NEAR(gradient.end.y, c.end.y, 1e-9) << c.angle;
    }
}

// Draws the layers alone, with no page behind them, so an alpha of 0 means that nothing was
// painted there. No scale is passed, and the tests read pixel positions as points.
Picture renderBox(const WebBoxStyle& style, Rect box, Size canvas) {
    return Picture::render(webBoxLayers(style, box), canvas);
}

TEST(WebBoxDrawingTest, OuterShadowStaysWithinItsReach) {
    WebBoxStyle style;
    style.shadows = {outer(4, 12, 0, 1)};
    // Reach 0 + 4 + 18 + 2 = 24 beyond the box on every side.
    const Picture picture = renderBox(style, makeRect(40, 40, 40, 40), {120, 130});
    // The box covers 40 to 80 both ways. Row 84 is just below it, where the shadow is still
    // strong; row 80 + 24 + 1 = 105 is just past its reach. The last sample, at the box's centre,
    // shows that an outer shadow is cut out under the box even when no fill would hide it.
    EXPECT_GT(picture.pixel(60, 84).alpha, 60);
    EXPECT_EQ(picture.pixel(60, 80 + 24 + 1).alpha, 0);
    EXPECT_EQ(picture.pixel(60, 60).alpha, 0);
}

TEST(WebBoxDrawingTest, ShrunkenShadowDrawsNothing) {
    WebBoxStyle style;
    // A spread of -10 takes 10 from each side, so a 12-point box would leave 12 - 20 = -8, which
    // has no area to draw.
    style.shadows = {outer(0, 0, -10, 1)};
    const Picture picture = renderBox(style, makeRect(10, 10, 12, 12), {32, 32});
    // Goes over the whole canvas, since a negative size could also turn up as a stray shape away
    // from the box; the assertion stops at the first painted pixel.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(picture.pixel(x, y).alpha, 0) << x << "," << y;
}

TEST(WebBoxDrawingTest, WideInsetShadowFillsTheWholeBox) {
    WebBoxStyle style;
    style.radius = 8;
    // The shadow reaches 10 points in from each edge of a 20-point box, so the clear hole in the
    // middle shrinks to 20 - 2 * 10 = 0 and even the centre must be solid black.
    style.shadows = {insetLayer(10, 4)};
    const Picture picture = renderBox(style, makeRect(0, 0, 20, 20), {24, 24});
    EXPECT_EQ(picture.pixel(10, 10), (Pixel{0, 0, 0, 255}));
    // Column 22 is outside the box, where an inset shadow must not show, blurred or not.
    EXPECT_EQ(picture.pixel(22, 10).alpha, 0);
}

TEST(WebBoxViewTest, DrawsTheRecordOfTheSchemeBehindUnchangedContent) {
    const WebStylePair& card = WebStyles::named("card");
    const auto listFor = [&](ColorScheme scheme) {
        const View view = webBox(EmptyView().frame(80, 40), card).colorScheme(scheme);
        // Offers far more room than the content needs. The frame must stay 80 by 40, so wrapping
        // content in a web box does not change its layout.
        const Placed root = layout(view, ProposedSize::of({200, 200}));
        EXPECT_EQ(root.frame.size, (Size{80, 40}));
        return draw(root);
    };
    // The fill must cover the content's frame exactly, with the radius and background of the
    // record for that scheme.
    const auto expectedFill = [&](const WebComputedStyle& style) {
        return FillCommand{makeRect(0, 0, 80, 40), style.radius, toUi(style.background)};
    };
    // Keeps just the fills at the top level of the list, so the card's shadows and border do not
    // enter the comparison. Comparing whole vectors also fails on a second fill.
    const auto fills = [](const DisplayList& list) {
        std::vector<FillCommand> found;
        for (const DrawCommand& command : list.commands())
            if (const auto* fill = std::get_if<FillCommand>(&command)) found.push_back(*fill);
        return found;
    };
    EXPECT_EQ(fills(listFor(ColorScheme::light)), std::vector{expectedFill(card.light)});
    EXPECT_EQ(fills(listFor(ColorScheme::dark)), std::vector{expectedFill(card.dark)});
}

TEST(WebBoxViewTest, NativeChromeInTheEnvironmentAdaptsTheBox) {
    const WebStylePair& button = WebStyles::named("button.primary.md");
    const View view = webBox(EmptyView().frame(96, 36), button);
    Environment native;
    // The box is not told about the native look directly; it has to find the chrome and the shadow
    // scale in the environment it is laid out with.
    setNativeChrome(native, NativeChrome{22, 15, 13, 11, {}, {}, {}, false, false});
    native.nativeShadowScale = 0.5;
    const DisplayList drawn = draw(layout(view, ProposedSize::of({96, 36}), native));
    // Builds the expected layers by hand with the same 0.5 as the environment. The light record is
    // used because the view sets no colour scheme.
    const WebBoxStyle expected = WebBoxStyle::of(button.light).nativeAdapted(0.5);
    const DisplayList direct = webBoxLayers(expected, makeRect(0, 0, 96, 36));
    // Compares how many layers there are, then checks that neither of the kinds the native look
    // removes, inset shadows and gradients, is among those drawn.
    EXPECT_EQ(drawn.commands().size(), direct.commands().size());
    for (const DrawCommand& command : drawn.commands()) {
        if (const auto* shadow = std::get_if<ShadowCommand>(&command)) {
            EXPECT_FALSE(shadow->shadow.inset);
        }
        EXPECT_FALSE(std::holds_alternative<LinearGradientCommand>(command));
    }
}

// Measured rows and a few made-up boxes that exercise every layer, on a page of the scheme.
View boxSheet(ColorScheme scheme) {
    // Eight keys, laid out below as two rows of four; the split at `begin() + 4` relies on that
    // count.
    const std::array<StyleKey, 8> keys = {
        "button.primary.md", "button.secondary.md", "button.danger.md", "card", "chip", "kbd", "input",
        "menu.panel"};
    std::vector<View> measured;
    for (const StyleKey key : keys)
        measured.push_back(webBox(EmptyView().frame(96, 40), WebStyles::named(key)));

    // Static storage keeps the stops and layers alive after this function returns, when its view
    // has yet to be laid out and drawn.
    static const std::array<RGBA, 2> stops = {RGBA{120, 160, 255, 1}, RGBA{40, 60, 200, 1}};
    static const std::array<ShadowLayer, 3> layers = {ShadowLayer{0, 0, 0, 1, {0, 0, 0, 0.3}, false},
                                                      ShadowLayer{0, 8, 20, 0, {0, 0, 0, 0.35}, false},
                                                      ShadowLayer{0, 2, 6, 1, {255, 255, 255, 0.6}, true}};
    // This one box has a gradient, a ring, a soft drop shadow, a light inset glow and a half-point
    // border, so a mistake in their order shows in the picture.
    WebComputedStyle made;
    made.radius = 12;
    made.gradient = WebGradient{180, stops};
    made.shadows = layers;
    made.borderWidth = 0.5;
    made.borderColor = {0, 0, 0, 0.4};
    // Copied after `made` is complete, so only the gradient's direction and the square corners
    // differ.
    WebComputedStyle sideways = made;
    sideways.gradient = WebGradient{90, stops};
    sideways.radius = 0;
    // The same record serves both schemes, so these two boxes keep their style and only the page
    // behind them changes.
    const std::vector<View> madeUp = {webBox(EmptyView().frame(96, 40), {made, made}),
                                      webBox(EmptyView().frame(96, 40), {sideways, sideways})};

    // Unlike every dark surface, so the fills show against it.
    const RGBA page = scheme == ColorScheme::dark ? RGBA{48, 40, 60, 1} : RGBA{246, 246, 247, 1};
    // The scheme is applied outside everything else, so it reaches each box in the rows. The
    // padding and the gaps leave room for shadows that reach past their boxes.
    return VStack({HStack(std::vector(measured.begin(), measured.begin() + 4), VerticalAlignment::center, 24),
                   HStack(std::vector(measured.begin() + 4, measured.end()), VerticalAlignment::center, 24),
                   HStack(madeUp, VerticalAlignment::center, 24)},
                  HorizontalAlignment::leading, 32)
        .padding(28)
        .background(ColorView(toUi(page)))
        .colorScheme(scheme);
}

// The native variant differs only in its environment; the same sheet is built for both looks.
Picture renderSheet(ColorScheme scheme, bool native) {
    Environment environment;
    if (native) {
        setNativeChrome(environment, NativeChrome{22, 15, 13, 11, {}, {}, {}, false, false});
        environment.nativeShadowScale = 0.5;
    }
    // At its ideal size the sheet is 4 * 96 + 3 * 24 + 2 * 28 = 512 wide and 3 * 40 + 2 * 32 + 2 *
    // 28 = 240 high. Scale 2 makes that 1024 by 480 pixels and turns a border of 0.5 into one full
    // pixel.
    const Placed root = layout(boxSheet(scheme), ProposedSize::ideal(), environment);
    return Picture::render(draw(root), root.frame.size, 2);
}

TEST(WebBoxGoldenTest, WebLook) {
    EXPECT_TRUE(testing::matchesGolden(renderSheet(ColorScheme::light, false), "web-box-light"));
    EXPECT_TRUE(testing::matchesGolden(renderSheet(ColorScheme::dark, false), "web-box-dark"));
}

// Uses names of its own, so a change to the native adaptation alone leaves the web look's pictures
// as they are.
TEST(WebBoxGoldenTest, NativeLook) {
    EXPECT_TRUE(testing::matchesGolden(renderSheet(ColorScheme::light, true), "web-box-native-light"));
    EXPECT_TRUE(testing::matchesGolden(renderSheet(ColorScheme::dark, true), "web-box-native-dark"));
}

} // namespace
} // namespace quorin::ui
