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
#include "ui/ModifierNode.hpp"
#include "ui/Picture.hpp"

#include <gtest/gtest.h>

#include <array>

namespace quorin::ui {
namespace {

constexpr std::array allLevels{QuorinShadow::hairline, QuorinShadow::control, QuorinShadow::primary,
                               QuorinShadow::raised,   QuorinShadow::resting, QuorinShadow::lifted,
                               QuorinShadow::floating, QuorinShadow::overlay};

// A rounded fill of the whole frame, standing in for a card's own background.
class RoundedFillNode final : public ViewNode {
  public:
    RoundedFillNode(Color color, double radius) : color(color), radius(radius) {}
    Size sizeThatFits(ProposedSize proposal, const Environment&) const override {
        return {proposal.width.value_or(0), proposal.height.value_or(0)};
    }
    void draw(const Placed& self, const DrawContext& context, DisplayList& out) const override {
        out.fill(self.frame, color.opacity(context.opacity), radius);
    }

  private:
    Color color;
    double radius;
};

View roundedFill(Color color, double radius) {
    return View(std::make_shared<RoundedFillNode>(color, radius));
}

const Rect cardFrame = makeRect(0, 0, 100, 60);

DisplayList drawn(QuorinShadow level, ShadowOutline shape, ColorScheme scheme,
                  ColorSchemeContrast contrast = ColorSchemeContrast::standard) {
    Environment environment;
    environment.colorScheme = scheme;
    environment.colorSchemeContrast = contrast;
    const View view = quorinShadow(EmptyView().frame(cardFrame.width(), cardFrame.height()), level, shape);
    return draw(layout(view, ProposedSize::ideal(), environment));
}

template <class Command> std::vector<Command> only(const DisplayList& list) {
    std::vector<Command> found;
    for (const DrawCommand& command : list.commands())
        if (const auto* match = std::get_if<Command>(&command)) found.push_back(*match);
    return found;
}

std::size_t highlights(const DisplayList& list) {
    std::size_t count = 0;
    for (const DrawCommand& command : list.commands())
        count += std::holds_alternative<CairoCommand>(command) ? 1 : 0;
    return count;
}

TEST(QuorinShadowTest, LevelsSplitIntoDropsRingsAndInsets) {
    struct Row {
        QuorinShadow level;
        std::array<std::size_t, 3> light;
        std::array<std::size_t, 3> dark;
    };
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
            EXPECT_EQ((std::array{classes.drops.size(), classes.rings.size(), classes.insets.size()}),
                      expected)
                << static_cast<int>(row.level);
        }
    }
}

TEST(QuorinShadowTest, LayersThatDrawNothingAreDropped) {
    const RGBA black{0, 0, 0, 0.5};
    const ShadowClasses classes = classify({{0, 0, 0, 0, black, false},
                                            {0, 0, 0, -2, black, false},
                                            {0, 0, 0, 2, black, false},
                                            {1, 0, 0, 0, black, false},
                                            {0, 0, 0, -3, black, true}});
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
    const Case cases[] = {
        {ColorScheme::light, ColorSchemeContrast::standard, {74, 47, 44, 0.07}},
        {ColorScheme::light, ColorSchemeContrast::increased, {207, 207, 213, 1}},
        {ColorScheme::dark, ColorSchemeContrast::standard, {255, 240, 230, 0.07}},
        {ColorScheme::dark, ColorSchemeContrast::increased, {62, 62, 67, 1}},
    };
    for (const Case& test : cases) {
        const DisplayList list =
            drawn(QuorinShadow::hairline, ShadowOutline::roundedRectangle(10), test.scheme, test.contrast);
        ASSERT_EQ(list.commands().size(), 1u);
        EXPECT_EQ(std::get<BorderCommand>(list.commands()[0]), (BorderCommand{cardFrame, 10, 1, test.color}));
    }
}

TEST(QuorinShadowTest, IncreasedContrastChangesOnlyTheRings) {
    for (const QuorinShadow level : allLevels)
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const ShadowOutline shape = ShadowOutline::roundedRectangle(8);
            const DisplayList standard = drawn(level, shape, scheme);
            const DisplayList increased = drawn(level, shape, scheme, ColorSchemeContrast::increased);
            EXPECT_EQ(only<ShadowCommand>(standard), only<ShadowCommand>(increased));
            EXPECT_EQ(only<FillCommand>(standard), only<FillCommand>(increased));
            EXPECT_EQ(highlights(standard), highlights(increased));
            const auto rings = only<BorderCommand>(increased);
            ASSERT_EQ(rings.size(), only<BorderCommand>(standard).size());
            for (const BorderCommand& ring : rings)
                EXPECT_EQ(ring.color, toUi(QuorinTokens::Chrome::lineStrong.resolve(scheme)));
        }
}

TEST(QuorinShadowTest, ElevationsAddTheEdgeLayersAndDropsFollowSpread) {
    const DisplayList list =
        drawn(QuorinShadow::resting, ShadowOutline::roundedRectangle(10), ColorScheme::light);
    const Color black4{0, 0, 0, 0.04};
    const Color black8{0, 0, 0, 0.08};
    const Rect shrunk = cardFrame.outsetBy(-6);
    EXPECT_EQ(only<ShadowCommand>(list), (std::vector<ShadowCommand>{{cardFrame, 10, {0, 1, 2, 0, black4}},
                                                                     {shrunk, 10, {0, 4, 12, 0, black8}}}));
    EXPECT_EQ(only<FillCommand>(list),
              (std::vector<FillCommand>{{cardFrame, 10, black4}, {shrunk, 10, black8}}));
    EXPECT_EQ(only<BorderCommand>(list), (std::vector<BorderCommand>{{cardFrame, 10, 1, {0, 0, 0, 0.06}}}));
    EXPECT_EQ(highlights(list), 1u);
    // Drops under the content, rings and highlights over it: the first command is a drop.
    EXPECT_TRUE(std::holds_alternative<ShadowCommand>(list.commands().front()));
    EXPECT_TRUE(std::holds_alternative<CairoCommand>(list.commands().back()));
}

TEST(QuorinShadowTest, CapsuleRadiusFollowsEachDropsFrame) {
    const DisplayList list = drawn(QuorinShadow::floating, ShadowOutline::capsuleShape(), ColorScheme::dark);
    const auto drops = only<ShadowCommand>(list);
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].rect, cardFrame.outsetBy(-2));
    EXPECT_EQ(drops[0].radius, 28);
    EXPECT_EQ(drops[1].radius, 22);
    EXPECT_EQ(only<BorderCommand>(list)[0].radius, 30);
}

// The content is opaque white; the highlight and shade are read off its inner rows.
Picture renderedCard(QuorinShadow level, ColorScheme scheme, Color fill) {
    Environment environment;
    environment.colorScheme = scheme;
    const View card = quorinShadow(roundedFill(fill, 0).frame(100, 60), level, ShadowOutline::rectangle())
                          .padding(20)
                          .background(ColorView(fill));
    return Picture::render(draw(layout(card, ProposedSize::ideal(), environment)), {140, 100}, 2);
}

TEST(QuorinShadowTest, HighlightShowsAlongTheTopAndShadeAlongTheBottom) {
    // raised dark: white at 0.06 along the top, fading out by mid-height (y = 1: 1 point wide).
    const Picture raised = renderedCard(QuorinShadow::raised, ColorScheme::dark, {0, 0, 0, 1});
    const int midX = 140;
    EXPECT_GT(raised.pixel(midX, 2 * 20 + 1).red, 5);
    EXPECT_EQ(raised.pixel(midX, 2 * 20 + 58).red, 0);
    EXPECT_EQ(raised.pixel(midX, 2 * 20 + 117).red, 0);
    // primary light: its shade (y = -1) darkens the lowest rows; its top highlight is white on white.
    const Picture primary = renderedCard(QuorinShadow::primary, ColorScheme::light, {255, 255, 255, 1});
    EXPECT_LT(primary.pixel(midX, 2 * 20 + 118).red, 250);
    EXPECT_EQ(primary.pixel(midX, 2 * 20 + 30).red, 255);
}

View levelSheet(ColorScheme scheme) {
    std::vector<View> cards;
    const Color surface = toUi(QuorinTokens::Chrome::surface.resolve(scheme));
    for (const QuorinShadow level : allLevels)
        cards.push_back(
            quorinShadow(roundedFill(surface, 10).frame(72, 48), level, ShadowOutline::roundedRectangle(10)));
    const RGBA page = scheme == ColorScheme::dark ? RGBA{16, 16, 17, 1} : RGBA{244, 244, 246, 1};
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
    return Picture::render(draw(root), root.frame.size, 2);
}

TEST(QuorinShadowGoldenTest, EightLevels) {
    EXPECT_TRUE(testing::matchesGolden(renderSheet(ColorScheme::light, ColorSchemeContrast::standard),
                                       "shadow-levels-light"));
    EXPECT_TRUE(testing::matchesGolden(renderSheet(ColorScheme::dark, ColorSchemeContrast::standard),
                                       "shadow-levels-dark"));
}

TEST(QuorinShadowGoldenTest, EightLevelsInIncreasedContrast) {
    EXPECT_TRUE(testing::matchesGolden(renderSheet(ColorScheme::light, ColorSchemeContrast::increased),
                                       "shadow-levels-light-contrast"));
    EXPECT_TRUE(testing::matchesGolden(renderSheet(ColorScheme::dark, ColorSchemeContrast::increased),
                                       "shadow-levels-dark-contrast"));
}

} // namespace
} // namespace quorin::ui
