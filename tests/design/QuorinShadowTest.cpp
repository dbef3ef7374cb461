// Shadow levels around a native view: which layers draw as drops, rings and highlights, how
// contrast and scheme change them, and goldens of the eight levels.
//
// Goldens live in tests/design/fixtures/shadow-levels-*.png. To regenerate them after an
// intended change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests
// --gtest_filter='QuorinShadowGolden*' and look at the new pictures before committing them.
#include "design/QuorinShadow.hpp"
#include "design/ColorRamps.hpp"
#include "design/UiColors.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Picture.hpp"
#include "ui/Shape.hpp"

#include <gtest/gtest.h>

#include <array>

namespace quorin::ui {
namespace {

// The order matters to the goldens: levelSheet puts the first four in its upper row and the rest
// in its lower one.
constexpr std::array allLevels{QuorinShadow::hairline, QuorinShadow::control, QuorinShadow::primary,
                               QuorinShadow::raised,   QuorinShadow::resting, QuorinShadow::lifted,
                               QuorinShadow::floating, QuorinShadow::overlay};

View roundedFill(Color color, double radius) {
    return RoundedRectangle(radius).fill(color);
}

// Expected values below derive from this size: the centre line at x = 50, mid-height at y = 30,
// and a full capsule radius of 30.
const Rect cardFrame = makeRect(0, 0, 100, 60);

// The shadow wraps an empty view with the card's size, so the commands returned come from the
// shadow alone. Scheme and contrast reach it only through the environment at layout.
DisplayList drawn(QuorinShadow level, const Shape& shape, ColorScheme scheme,
                  ColorSchemeContrast contrast = ColorSchemeContrast::standard) {
    Environment environment;
    environment.colorScheme = scheme;
    environment.colorSchemeContrast = contrast;
    const View view = quorinShadow(EmptyView().frame(cardFrame.width(), cardFrame.height()), level, shape);
    return draw(layout(view, ProposedSize::ideal(), environment));
}

// Copies the commands of one kind in drawing order. It looks at the top level only: what a
// BlurCommand holds in its content is not found.
template <class Command> std::vector<Command> only(const DisplayList& list) {
    std::vector<Command> found;
    for (const DrawCommand& command : list.commands())
        if (const auto* match = std::get_if<Command>(&command)) found.push_back(*match);
    return found;
}

// Rings and highlights are both shape strokes, so only their placement tells them apart.
std::vector<ShapeStrokeCommand> strokes(const DisplayList& list, StrokePlacement placement) {
    std::vector<ShapeStrokeCommand> found;
    for (const ShapeStrokeCommand& stroke : only<ShapeStrokeCommand>(list))
        if (stroke.placement == placement) found.push_back(stroke);
    return found;
}

// This and highlights() rest on the shadow stroking rings inside the outline and highlights
// centred on it. A change of either placement would move strokes from one count to the other.
std::vector<ShapeStrokeCommand> rings(const DisplayList& list) {
    return strokes(list, StrokePlacement::inside);
}

std::vector<ShapeStrokeCommand> highlights(const DisplayList& list) {
    return strokes(list, StrokePlacement::centered);
}

// Builds the whole expected command, so that one comparison covers outline, colour, width and
// placement.
ShapeStrokeCommand ring(const Rect& rect, double radius, double width, Color color) {
    StrokeStyle style;
    style.lineWidth = width;
    return {RoundedRectOutline{rect, {radius, radius}}, color, style, StrokePlacement::inside};
}

ShapeFillCommand filled(const Rect& rect, double radius, Color color) {
    return {RoundedRectOutline{rect, {radius, radius}}, color};
}

TEST(QuorinShadowTest, LevelsSplitIntoDropsRingsAndInsets) {
    // The three counts are drops, rings and insets, in that order.
    struct Row {
        QuorinShadow level;
        std::array<std::size_t, 3> light;
        std::array<std::size_t, 3> dark;
    };
    // Control loses one of its two drops in the dark, as does primary, which has no ring but two
    // insets.
    const Row rows[] = {
        {QuorinShadow::hairline, {0, 1, 0}, {0, 1, 0}}, {QuorinShadow::control, {2, 1, 1}, {1, 1, 1}},
        {QuorinShadow::primary, {2, 0, 2}, {1, 0, 2}},  {QuorinShadow::raised, {2, 1, 1}, {2, 1, 1}},
        {QuorinShadow::resting, {2, 1, 1}, {2, 1, 1}},  {QuorinShadow::lifted, {2, 1, 1}, {2, 1, 1}},
        {QuorinShadow::floating, {2, 1, 1}, {2, 1, 1}}, {QuorinShadow::overlay, {2, 1, 1}, {2, 1, 1}},
    };
    for (const Row& row : rows) {
        const ShadowPair pair = tokenPair(row.level);
        for (const auto& [layers, expected] :
             {std::pair{pair.light, row.light}, std::pair{pair.dark, row.dark}}) {
            const ShadowClasses classes = classify(layers);
            // Comparing the counts as one array shows all three when a level fails; the number
            // printed after it identifies the level.
            EXPECT_EQ((std::array{classes.drops.size(), classes.rings.size(), classes.insets.size()}),
                      expected)
                << static_cast<int>(row.level);
        }
    }
}

TEST(QuorinShadowTest, LayersThatDrawNothingAreDropped) {
    const RGBA black{0, 0, 0, 0.5};
    // The first field is x, the fourth the spread and the last marks an inset. With no offset or
    // blur, a drop of spread 0 or -2 stays hidden behind the box and is left out, while spread 2
    // shows as an even band and becomes a ring. An offset of 1 is enough to stay a drop, and the
    // inset is kept despite its negative spread.
    const ShadowClasses classes = classify({{0, 0, 0, 0, black, false},
                                            {0, 0, 0, -2, black, false},
                                            {0, 0, 0, 2, black, false},
                                            {1, 0, 0, 0, black, false},
                                            {0, 0, 0, -3, black, true}});
    // The counts are asserted, not merely expected, because the next line indexes the list.
    ASSERT_EQ(classes.rings.size(), 1u);
    EXPECT_EQ(classes.rings[0].spread, 2);
    ASSERT_EQ(classes.drops.size(), 1u);
    EXPECT_EQ(classes.drops[0].x, 1);
    ASSERT_EQ(classes.insets.size(), 1u);
}

TEST(QuorinShadowTest, HairlineIsOneRingInsideTheEdge) {
    struct Case {
        ColorScheme scheme;
        ColorSchemeContrast contrast;
        Color color;
    };
    // Standard contrast uses a translucent tint at 0.07; increased contrast replaces it with an
    // opaque line.
    const Case cases[] = {
        {ColorScheme::light, ColorSchemeContrast::standard, {74, 47, 44, 0.07}},
        {ColorScheme::light, ColorSchemeContrast::increased, {207, 207, 213, 1}},
        {ColorScheme::dark, ColorSchemeContrast::standard, {255, 240, 230, 0.07}},
        {ColorScheme::dark, ColorSchemeContrast::increased, {62, 62, 67, 1}},
    };
    for (const Case& test : cases) {
        const DisplayList list =
            drawn(QuorinShadow::hairline, RoundedRectangle(10), test.scheme, test.contrast);
        // One command in total: a hairline has no drop, fill or highlight, and its ring stays
        // within the card's frame.
        ASSERT_EQ(list.commands().size(), 1u);
        EXPECT_EQ(std::get<ShapeStrokeCommand>(list.commands()[0]), ring(cardFrame, 10, 1, test.color));
    }
}

TEST(QuorinShadowTest, SchemeChangeRedrawsTheSameViewWithTheOtherList) {
    // The view is built once, before a scheme is known. That the two layouts below differ shows
    // the layers are chosen at layout and not when the view is made.
    const View view = quorinShadow(EmptyView().frame(100, 60), QuorinShadow::control, RoundedRectangle(8));
    Environment environment;
    environment.colorScheme = ColorScheme::dark;
    const Placed dark = layout(view, ProposedSize::ideal(), environment);
    // Control has one drop in the dark and two in the light, so the count alone tells which list
    // was used.
    EXPECT_EQ(only<ShadowCommand>(draw(dark)).size(), 1u);
    environment.colorScheme = ColorScheme::light;
    const DisplayList light = draw(layout(view, ProposedSize::ideal(), environment));
    EXPECT_EQ(only<ShadowCommand>(light).size(), 2u);
    EXPECT_EQ(rings(light)[0].paint, Paint(Color{74, 47, 44, 0.075}));
}

TEST(QuorinShadowTest, IncreasedContrastChangesOnlyTheRings) {
    for (const QuorinShadow level : allLevels)
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const Shape shape = RoundedRectangle(8);
            const DisplayList standard = drawn(level, shape, scheme);
            const DisplayList increased = drawn(level, shape, scheme, ColorSchemeContrast::increased);
            EXPECT_EQ(only<ShadowCommand>(standard), only<ShadowCommand>(increased));
            EXPECT_EQ(only<ShapeFillCommand>(standard), only<ShapeFillCommand>(increased));
            EXPECT_EQ(highlights(standard), highlights(increased));
            const auto strong = rings(increased);
            // The lists must be equally long, since contrast may recolour rings but not add them.
            // Primary has none, so for it the loop below does not run.
            ASSERT_EQ(strong.size(), rings(standard).size());
            for (const ShapeStrokeCommand& ring : strong)
                EXPECT_EQ(ring.paint, Paint(toUi(QuorinTokens::Chrome::lineStrong.resolve(scheme))));
        }
}

TEST(QuorinShadowTest, ElevationsAddTheEdgeLayersAndDropsFollowSpread) {
    const DisplayList list = drawn(QuorinShadow::resting, RoundedRectangle(10), ColorScheme::light);
    const Color black4{0, 0, 0, 0.04};
    const Color black8{0, 0, 0, 0.08};
    // The second drop has a spread of -6, which takes 6 points off each side: 100 by 60 becomes 88
    // by 48. The spread is already in the rectangle, so the command carries 0 for it, and the
    // corner radius stays 10.
    const Rect shrunk = cardFrame.outsetBy(-6);
    EXPECT_EQ(only<ShadowCommand>(list), (std::vector<ShadowCommand>{{cardFrame, 10, {0, 1, 2, 0, black4}},
                                                                     {shrunk, 10, {0, 4, 12, 0, black8}}}));
    // Each drop comes with a plain fill of the same rectangle, radius and colour.
    EXPECT_EQ(only<ShapeFillCommand>(list),
              (std::vector{filled(cardFrame, 10, black4), filled(shrunk, 10, black8)}));
    EXPECT_EQ(rings(list), (std::vector{ring(cardFrame, 10, 1, {0, 0, 0, 0.06})}));
    EXPECT_EQ(highlights(list).size(), 1u);
    // Drops under the content, rings and highlights over it: the first command is a drop.
    EXPECT_TRUE(std::holds_alternative<ShadowCommand>(list.commands().front()));
    // The highlight comes last, so the ring does not cover it.
    EXPECT_EQ(std::get<ShapeStrokeCommand>(list.commands().back()).placement, StrokePlacement::centered);
}

TEST(QuorinShadowTest, CapsuleRadiusFollowsEachDropsFrame) {
    const DisplayList list = drawn(QuorinShadow::floating, Capsule(), ColorScheme::dark);
    const auto drops = only<ShadowCommand>(list);
    ASSERT_EQ(drops.size(), 2u);
    // A spread of -2 leaves a height of 56.
    EXPECT_EQ(drops[0].rect, cardFrame.outsetBy(-2));
    // A capsule's radius is half the height of the frame it is drawn in, so it is worked out anew
    // for each drop: 56 / 2 = 28 here, and 44 / 2 = 22 for the next. A rounded rectangle keeps its
    // radius instead.
    EXPECT_EQ(drops[0].radius, 28);
    EXPECT_EQ(drops[1].radius, 22);
    EXPECT_EQ(rings(list)[0].outline, (Outline{RoundedRectOutline{cardFrame, {30, 30}}}));
}

TEST(QuorinShadowTest, ContinuousCornersBlurTheirOwnOutline) {
    const Shape shape = RoundedRectangle(10, RoundedCornerStyle::continuous);
    const DisplayList list = drawn(QuorinShadow::raised, shape, ColorScheme::light);
    // A ShadowCommand knows only a rectangle and a radius, which cannot describe continuous
    // corners. Such a shape is filled with its own outline and blurred instead.
    EXPECT_TRUE(only<ShadowCommand>(list).empty());
    const auto blurs = only<BlurCommand>(list);
    ASSERT_EQ(blurs.size(), 2u);
    EXPECT_EQ(blurs[1].radius, 3);
    // The blurred copy is the outline moved by the offset (0, 1).
    EXPECT_EQ(std::get<ShapeFillCommand>(blurs[1].content->commands()[0]).outline,
              shape.outline(cardFrame.offsetBy(0, 1)));
    // This is the fill beside the blurs, at the card's own position; the fills inside the blurs
    // are not part of this list.
    EXPECT_EQ(only<ShapeFillCommand>(list)[0].outline, shape.outline(cardFrame));
}

TEST(QuorinShadowTest, HighlightGradientRunsFromTheTopToMidHeight) {
    // raised: the edge's highlight (y = 1); primary: a highlight and a bottom shade (y = -1).
    const auto raised = highlights(drawn(QuorinShadow::raised, RoundedRectangle(10), ColorScheme::light));
    ASSERT_EQ(raised.size(), 1u);
    // The highlight is centred on an outline 0.25 inside the edge. At a width of 1 it reaches from
    // 0.25 outside the card to 0.75 inside.
    EXPECT_EQ(raised[0].outline, RoundedRectangle(10).inset(0.25).outline(cardFrame));
    EXPECT_EQ(raised[0].style.lineWidth, 1);
    // The gradient ends in the same white at zero opacity, so only its strength changes on the way
    // down.
    const Color white{255, 255, 255, 0.9};
    EXPECT_EQ(raised[0].paint,
              Paint(LinearGradientPaint{{50, 0}, {50, 30}, {{white, 0}, {white.opacity(0), 1}}}));

    const auto primary = highlights(drawn(QuorinShadow::primary, RoundedRectangle(10), ColorScheme::dark));
    ASSERT_EQ(primary.size(), 2u);
    // With y = -1 the stops swap: clear at the top and at full strength from mid-height down.
    const Color shade{42, 23, 20, 0.075};
    EXPECT_EQ(primary[1].paint,
              Paint(LinearGradientPaint{{50, 0}, {50, 30}, {{shade.opacity(0), 0}, {shade, 1}}}));
    // The width is the size of the offset without its sign.
    EXPECT_EQ(primary[1].style.lineWidth, 1);
}

// The content is opaque white; the highlight and shade are read off its inner rows.
Picture renderedCard(QuorinShadow level, ColorScheme scheme, Color fill) {
    Environment environment;
    environment.colorScheme = scheme;
    // Square corners and a background of the same colour as the card leave the shadow's layers as
    // the only source of other colours.
    const View card = quorinShadow(roundedFill(fill, 0).frame(100, 60), level, Rectangle())
                          .padding(20)
                          .background(ColorView(fill));
    // The padding adds 20 points on each side, 100 + 40 by 60 + 40, which at scale 2 makes 280 by
    // 200 pixels.
    return Picture::render(draw(layout(card, ProposedSize::ideal(), environment)), {140, 100}, 2);
}

TEST(QuorinShadowTest, HighlightShowsAlongTheTopAndShadeAlongTheBottom) {
    // raised dark: white at 0.06 along the top, fading out by mid-height (y = 1: 1 point wide).
    const Picture raised = renderedCard(QuorinShadow::raised, ColorScheme::dark, {0, 0, 0, 1});
    // Half of 280 pixels, the card's centre line, well away from the corners.
    const int midX = 140;
    // The card starts at pixel row 40. Row 41 lies between 0.5 and 1 point below its top edge,
    // where the highlight's stroke still reaches.
    EXPECT_GT(raised.pixel(midX, 2 * 20 + 1).red, 5);
    EXPECT_EQ(raised.pixel(midX, 2 * 20 + 58).red, 0);
    // Row 117 of the card ends one point above its bottom edge and must stay untouched.
    EXPECT_EQ(raised.pixel(midX, 2 * 20 + 117).red, 0);
    // primary light: its shade (y = -1) darkens the lowest rows; its top highlight is white on white.
    const Picture primary = renderedCard(QuorinShadow::primary, ColorScheme::light, {255, 255, 255, 1});
    // Row 118 begins 59 points down, where the shade's stroke starts to cover. Primary has no
    // ring, so the darkening comes from the shade.
    EXPECT_LT(primary.pixel(midX, 2 * 20 + 118).red, 250);
    EXPECT_EQ(primary.pixel(midX, 2 * 20 + 30).red, 255);
}

View levelSheet(ColorScheme scheme) {
    std::vector<View> cards;
    // The card and page colours are resolved here and now, while the shadows read the scheme at
    // layout. The caller must lay the sheet out in the same scheme.
    const Color surface = toUi(QuorinTokens::Chrome::surface.resolve(scheme));
    for (const QuorinShadow level : allLevels)
        cards.push_back(quorinShadow(roundedFill(surface, 10).frame(72, 48), level, RoundedRectangle(10)));
    const RGBA page = scheme == ColorScheme::dark ? RGBA{16, 16, 17, 1} : RGBA{244, 244, 246, 1};
    // Two rows of four, so a further level would lengthen the lower one. The sheet measures 4 * 72
    // + 3 * 48 + 2 * 44 = 520 points across and 2 * 48 + 56 + 2 * 44 = 240 down; a change to these
    // numbers changes the goldens' size.
    return VStack({HStack(std::vector(cards.begin(), cards.begin() + 4), VerticalAlignment::center, 48),
                   HStack(std::vector(cards.begin() + 4, cards.end()), VerticalAlignment::center, 48)},
                  HorizontalAlignment::leading, 56)
        .padding(44)
        .background(ColorView(toUi(page)));
}

Picture renderSheet(ColorScheme scheme, ColorSchemeContrast contrast) {
    Environment environment;
    environment.colorScheme = scheme;
    environment.colorSchemeContrast = contrast;
    const Placed root = layout(levelSheet(scheme), ProposedSize::ideal(), environment);
    // The picture takes its size from the laid-out sheet, so it follows the sheet without a second
    // set of numbers.
    return Picture::render(draw(root), root.frame.size, 2);
}

TEST(QuorinShadowGoldenTest, EightLevels) {
    EXPECT_TRUE(testing::matchesGolden(renderSheet(ColorScheme::light, ColorSchemeContrast::standard),
                                       "shadow-levels-light"));
    EXPECT_TRUE(testing::matchesGolden(renderSheet(ColorScheme::dark, ColorSchemeContrast::standard),
                                       "shadow-levels-dark"));
}

// Against the standard sheets only the rings should look different, as
// IncreasedContrastChangesOnlyTheRings checks on the commands.
TEST(QuorinShadowGoldenTest, EightLevelsInIncreasedContrast) {
    EXPECT_TRUE(testing::matchesGolden(renderSheet(ColorScheme::light, ColorSchemeContrast::increased),
                                       "shadow-levels-light-contrast"));
    EXPECT_TRUE(testing::matchesGolden(renderSheet(ColorScheme::dark, ColorSchemeContrast::increased),
                                       "shadow-levels-dark-contrast"));
}

} // namespace
} // namespace quorin::ui
