// The native field box, its label and the process's overlay scroller choice.
//
// Goldens live in tests/design/fixtures/native-field-*.png. To regenerate them after an
// intended change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests
// --gtest_filter='NativeFieldGolden*' and look at the new pictures before committing them.
#include "design/NativeField.hpp"
#include "design/MacScrollers.hpp"
#include "design/NativeChrome.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Animation.hpp"
#include "ui/Picture.hpp"
#include "ui/Scrollers.hpp"
#include "ui/Shape.hpp"
#include "ui/Text.hpp"

#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

// What collect gathers from a display list. Both vectors keep drawing order, so a test can tell
// the halo, drawn first, from the box's own fill, drawn last.
struct Drawn {
    std::vector<ShapeFillCommand> fills;
    std::vector<ShapeStrokeCommand> borders;
    double opacity = 1;
};

// The box's own commands, with the opacity they are drawn at.
Drawn collect(const DisplayList& list, double opacity = 1) {
    Drawn drawn;
    drawn.opacity = opacity;
    for (const DrawCommand& command : list.commands()) {
        if (const auto* fill = std::get_if<ShapeFillCommand>(&command)) drawn.fills.push_back(*fill);
        if (const auto* stroke = std::get_if<ShapeStrokeCommand>(&command)) drawn.borders.push_back(*stroke);
        // An opacity group holds its own display list, so the walk has to descend into it. Without
        // this step a half-opaque box would come back with no fills and no borders.
        if (const auto* faded = std::get_if<OpacityCommand>(&command)) {
            const Drawn inner = collect(*faded->content, faded->opacity);
            drawn.fills.insert(drawn.fills.end(), inner.fills.begin(), inner.fills.end());
            drawn.borders.insert(drawn.borders.end(), inner.borders.begin(), inner.borders.end());
            // The group's opacity replaces the outer value and is not multiplied with it: one
            // group at 0.5 gives 0.5, and so would a group at 0.5 inside another at 0.5.
            drawn.opacity = inner.opacity;
        }
    }
    return drawn;
}

Environment schemed(ColorScheme scheme, bool enabled = true) {
    Environment environment;
    environment.colorScheme = scheme;
    environment.isEnabled = enabled;
    return environment;
}

Placed placedBox(const NativeFieldBox& box, bool hovered, const Environment& environment) {
    // The empty 100 by 16 content gives the box a known size, so whatever a test measures beyond
    // that comes from the box itself.
    return layout(box.body(EmptyView().frame(100, 16), hovered), ProposedSize::ideal(), environment);
}

Drawn drawnBox(const NativeFieldBox& box, bool hovered, const Environment& environment) {
    return collect(draw(placedBox(box, hovered, environment)));
}

// The outline expected for the border, with the same corner radius that the Constants test pins to
// 8.
const Shape fieldShape = RoundedRectangle(8, RoundedCornerStyle::continuous);

TEST(NativeFieldTest, Constants) {
    EXPECT_EQ(NativeField::height, 34);
    EXPECT_EQ(NativeField::radius, 8);
    EXPECT_EQ(NativeField::inset, 12);
    EXPECT_EQ(NativeField::textSize, 13);
    EXPECT_EQ(NativeField::labelSize, 12);
    EXPECT_EQ(NativeField::labelGap, 6);
    EXPECT_EQ(NativeField::fieldGap, 16);
}

TEST(NativeFieldTest, WithoutAHeightTheBoxIsTheContentAndItsPadding) {
    // The braces hold focus, fixed height and vertical padding. Width is 100 + 12 + 12 = 124 and
    // height is 16 + 5 + 5 = 26.
    const Placed placed = placedBox({false, std::nullopt, 5}, false, {});
    EXPECT_EQ(placed.frame.size, (Size{124, 26}));
    // A fixed height decides the result instead of the content: 34, although the content is 16
    // high and the padding is 0.
    const Placed fixed = placedBox({false, NativeField::height, 0}, false, {});
    EXPECT_EQ(fixed.frame.size, (Size{124, 34}));
}

TEST(NativeFieldTest, FocusedLightFieldHasNoFillAStrongBorderAndAHalo) {
    const Drawn drawn = drawnBox({true, NativeField::height, 0}, false, schemed(ColorScheme::light));
    const Rect box = makeRect(0, 0, 124, 34);
    // The single fill is the halo, so this count is also what proves that a focused light box has
    // no fill of its own.
    ASSERT_EQ(drawn.fills.size(), 1u);
    // The halo reaches 3 beyond the box, and its radius grows by the same amount, 8 + 3 = 11,
    // which keeps its corners parallel to the box's.
    EXPECT_EQ(drawn.fills[0],
              (ShapeFillCommand{RoundedRectangle(11, RoundedCornerStyle::continuous).outline(box.outsetBy(3)),
                                Color{0, 0, 0, 0.1}}));
    StrokeStyle focusedLine;
    focusedLine.lineWidth = 1.5;
    // Comparing whole vectors also checks that there is exactly one stroke. It lies inside the
    // outline, so the thicker focus line doesn't make the box larger.
    EXPECT_EQ(drawn.borders, (std::vector<ShapeStrokeCommand>{{fieldShape.outline(box), Color{0, 0, 0, 0.82},
                                                               focusedLine, StrokePlacement::inside}}));
}

TEST(NativeFieldTest, FillAndBorderByStateAndScheme) {
    // Fill and border are alphas only, because the ink colour follows from the scheme. An empty
    // fill means that the box draws none of its own.
    struct Case {
        ColorScheme scheme;
        bool focused;
        bool hovered;
        std::optional<double> fill;
        double border;
    };
    // The third row is focused and hovered at once and expects 0.82, the same border as focus
    // alone in the test above: focus wins over hover.
    const Case cases[] = {
        {ColorScheme::light, false, false, 0.035, 0.12},      {ColorScheme::light, false, true, 0.035, 0.26},
        {ColorScheme::light, true, true, std::nullopt, 0.82}, {ColorScheme::dark, false, false, 0.055, 0.14},
        {ColorScheme::dark, false, true, 0.055, 0.3},         {ColorScheme::dark, true, false, 0.1, 0.92},
    };
    for (const Case& test : cases) {
        const Drawn drawn = drawnBox({test.focused, std::nullopt, 0}, test.hovered, schemed(test.scheme));
        const double ink = test.scheme == ColorScheme::dark ? 255 : 0;
        // The box's own fill is the last fill; a focused box has its halo first.
        ASSERT_EQ(drawn.fills.size(), (test.fill ? 1u : 0u) + (test.focused ? 1u : 0u));
        // Dark and focused gives two fills, the halo and then 0.1. Light and focused gives only
        // the halo, so there is no own fill to compare.
        if (test.fill) {
            EXPECT_EQ(drawn.fills.back().paint, Paint(Color{ink, ink, ink, *test.fill}));
        }
        ASSERT_EQ(drawn.borders.size(), 1u);
        EXPECT_EQ(drawn.borders[0].paint, Paint(Color{ink, ink, ink, test.border}));
        EXPECT_EQ(drawn.borders[0].style.lineWidth, test.focused ? 1.5 : 1);
    }
}

TEST(NativeFieldTest, DisabledFieldIsHalfOpaqueAndStillShowsHover) {
    const Drawn drawn = drawnBox({false, std::nullopt, 0}, true, schemed(ColorScheme::light, false));
    // The dimming is a group around the box and not a change to its colours, which is why the
    // border below still has the full 0.26 of an enabled hovered box.
    EXPECT_EQ(drawn.opacity, 0.5);
    ASSERT_EQ(drawn.borders.size(), 1u);
    EXPECT_EQ(drawn.borders[0].paint, Paint(Color{0, 0, 0, 0.26}));
}

TEST(NativeFieldTest, FocusAndHoverChangesAnimateWithEaseOut) {
    const Placed outer = placedBox({true, std::nullopt, 0}, false, {});
    // The hover animation is the outermost node and the focus animation is its first child.
    // Changing the order in which the body wraps them breaks these lookups.
    const AnimationNode* hover = animationOf(outer);
    ASSERT_NE(hover, nullptr);
    EXPECT_EQ(hover->value(), EnvironmentValue::of(false));
    EXPECT_EQ(hover->animationForChange(EnvironmentValue::of(true), {})->duration(), 0.1);
    const AnimationNode* focus = animationOf(outer.children[0]);
    ASSERT_NE(focus, nullptr);
    // The box was laid out focused, so a change to false is the one that has to animate.
    const auto animation = focus->animationForChange(EnvironmentValue::of(false), {});
    EXPECT_EQ(animation->duration(), 0.14);
    // Ease-out: ahead of linear part-way through.
    EXPECT_GT(animation->progress(0.07), 0.5);
}

TEST(NativeFieldTest, LabelIsOneLineOfMediumSystemTextAtSeventyTwoPercent) {
    const Placed light =
        layout(NativeFieldLabel("Folder name"), ProposedSize::ideal(), schemed(ColorScheme::light));
    // The label hands its text style down through the environment, so the values are read from the
    // child and not from the label's own node.
    const Environment& inner = light.children[0].environment;
    EXPECT_EQ(inner.font, systemFont(12, 500));
    EXPECT_EQ(inner.font.weight, 500);
    EXPECT_EQ(inner.font.size, 12);
    EXPECT_EQ(inner.font.family, std::string(systemSansFamily));
    EXPECT_EQ(inner.lineLimit, 1);
    EXPECT_EQ(inner.foreground, (Color{0, 0, 0, 0.72}));
    const Placed dark = layout(NativeFieldLabel("x"), ProposedSize::ideal(), schemed(ColorScheme::dark));
    EXPECT_EQ(dark.children[0].environment.foreground, (Color{255, 255, 255, 0.72}));
}

TEST(MacScrollersTest, OverlayIsAProcessChoiceAndRepeatsHarmlessly) {
    MacScrollers::useOverlay();
    EXPECT_TRUE(overlayScrollersInUse());
    // The second call must leave the choice as it was. Nothing here switches it back, so tests
    // that run later in the same process also get overlay scrollers.
    MacScrollers::useOverlay();
    EXPECT_TRUE(overlayScrollersInUse());
}

View fieldSheet(ColorScheme scheme) {
    // Fills and borders are translucent, so the pictures need an opaque page behind them to have
    // definite colours.
    const Color page = scheme == ColorScheme::dark ? Color{28, 28, 30, 1} : Color{255, 255, 255, 1};
    std::vector<View> fields;
    for (const auto& [focused, hovered] : {std::pair{false, false}, {false, true}, {true, false}})
        fields.push_back(
            NativeFieldBox{focused, NativeField::height, 0}.body(EmptyView().frame(120, 1), hovered));
    // The disabled box is drawn hovered, so the picture shows both the dimming and the stronger
    // border.
    fields.push_back(NativeFieldBox{false, NativeField::height, 0}
                         .body(EmptyView().frame(120, 1), true)
                         .environment([](Environment& environment) { environment.isEnabled = false; }));
    // The first box is wrapped together with its label before the outer stack is built, so the
    // small label gap applies inside the pair and the larger field gap between rows.
    fields[0] = VStack({NativeFieldLabel("Folder name"), fields[0]}, HorizontalAlignment::leading,
                       NativeField::labelGap);
    // Padding comes before the background so that the margin is painted too. The scheme goes on
    // last, around everything, because the golden test lays the sheet out without passing one.
    return VStack(fields, HorizontalAlignment::leading, NativeField::fieldGap)
        .padding(16)
        .background(ColorView(page))
        .colorScheme(scheme);
}

TEST(NativeFieldGoldenTest, BoxStates) {
    for (const auto& [scheme, name] : {std::pair{ColorScheme::light, "native-field-light"},
                                       std::pair{ColorScheme::dark, "native-field-dark"}}) {
        // The picture takes the size of the laid-out sheet, so a changed gap, height or padding
        // alters its dimensions as well as its pixels.
        const Placed root = layout(fieldSheet(scheme), ProposedSize::ideal());
        EXPECT_TRUE(testing::matchesGolden(Picture::render(draw(root), root.frame.size, 2), name));
    }
}

} // namespace
} // namespace quorin::ui
