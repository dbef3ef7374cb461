// Goldens live in tests/design/fixtures/mac-form-group-*.png; regenerate with
// QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='MacForms*' and look at the
// pictures before committing them.
#include "design/MacForms.hpp"

#include "design/MacLook.hpp"
#include "tests/design/ControlSheet.hpp"
#include "ui/Text.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

// Leaves of the placed tree exactly one point high: the separators.
int separators(const ui::Placed& node) {
    // The match is on height alone, so the rows under test must not contain other leaves one point
    // high; the 20-point toggle is well clear of that.
    int count = node.children.empty() && node.frame.height() == 1 ? 1 : 0;
    for (const ui::Placed& child : node.children)
        count += separators(child);
    return count;
}

// Searches depth first in child order, so it finds the line after the first row. The pointer
// refers into the given tree, which has to outlive it.
const ui::Placed* firstSeparator(const ui::Placed& node) {
    if (node.children.empty() && node.frame.height() == 1) return &node;
    for (const ui::Placed& child : node.children)
        if (const ui::Placed* found = firstSeparator(child)) return found;
    return nullptr;
}

// A plain block in place of a real control. At 20 high it is too small to make a row grow past its
// minimum of 38, which keeps the heights below predictable.
ui::View toggle() {
    return ui::ColorView({0, 120, 0, 1}).frame(36, 20);
}

TEST(MacFormsTest, SeparatorsStandOnlyBetweenRowsInsetTwelve) {
    const ui::Placed placed = ui::layout(FormGroup(std::nullopt, std::nullopt,
                                                   {FormRow("One", std::nullopt, true, toggle()),
                                                    FormRow("Two", std::nullopt, false, toggle()),
                                                    FormRow("Three", std::nullopt, false, toggle())}),
                                         ui::ProposedSize::of({400, 400}));
    // Three rows give two lines: the row whose flag is true is the first and gets none above it.
    EXPECT_EQ(separators(placed), 2);
    const ui::Placed* line = firstSeparator(placed);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frame.minX(), 12);
    // The inset applies at both ends, 12 + 12, leaving 376 of the 400.
    EXPECT_EQ(line->frame.width(), 400 - 24);
    // A group without title and footer is the box alone.
    EXPECT_EQ(placed.frame.height(), 38 * 3 + 2);
}

TEST(MacFormsTest, RowsAreAtLeast38AndGrowWithTheirControl) {
    const auto height = [](ui::View control) {
        return ui::layout(FormRow("Label", std::nullopt, true, std::move(control)),
                          ui::ProposedSize::of({400, 400}))
            .frame.height();
    };
    EXPECT_EQ(height(ui::ColorView({}).frame(20, 10)), 38);
    // A control of 40 gives 56, so 16 is added around it. The control of 10 above would come to 26
    // and is lifted to 38.
    EXPECT_EQ(height(ui::ColorView({}).frame(20, 40)), 56);
}

TEST(MacFormsTest, ALongFooterWrapsInsteadOfBeingCut) {
    const std::string footer(400, 'x');
    const auto group = [](std::optional<std::string> text) {
        return ui::layout(FormGroup("Title", std::move(text), {FormRow("One", std::nullopt, true, toggle())}),
                          ui::ProposedSize::of({240, 1000}))
            .frame.height();
    };
    // Forty short words with spaces between them, so the text has places to break at a width of
    // 240.
    const std::string words = [] {
        std::string text;
        for (int i = 0; i < 40; ++i)
            text += "word ";
        return text;
    }();
    // Both groups have the same title and row, so the difference is just the footer's extra lines.
    // More than three times the small text size means that it really wrapped.
    EXPECT_GT(group(words) - group("word"), 3 * MacLook::Text::Size::small);
}

TEST(MacFormsTest, TheEdgeMaskRampsOverTwentyFourPoints) {
    // Reduces a gradient to location and alpha, the part that matters in a mask.
    const auto alphas = [](const ui::Gradient& gradient) {
        std::vector<std::pair<double, double>> stops;
        for (const ui::GradientStop& stop : gradient.stops)
            stops.emplace_back(stop.location, stop.color.alpha);
        return stops;
    };
    using Stops = std::vector<std::pair<double, double>>;
    // The ramp is 24 points, so on a length of 240 it covers 24 / 240 = 0.1 at each end. With both
    // fades off the stops stay in place at full alpha. The comparison of doubles is exact, so
    // reordering the arithmetic in `mask` can break it.
    EXPECT_EQ(alphas(EdgeFade{false, false, 0}.mask(240)), (Stops{{0, 1}, {0.1, 1}, {0.9, 1}, {1, 1}}));
    EXPECT_EQ(alphas(EdgeFade{true, false, 0}.mask(240)), (Stops{{0, 0}, {0.1, 1}, {0.9, 1}, {1, 1}}));
    // The 40 points kept clear are 0.1 of 400, so the fade ends at 0.9. It starts 24 points
    // earlier, at 0.84, and everything from 0.9 to the end is hidden.
    EXPECT_EQ(alphas(EdgeFade{false, true, 40}.mask(400)),
              (Stops{{0, 1}, {0.06, 1}, {0.84, 1}, {0.9, 0}, {0.9, 0}, {1, 0}}));
    // With the end fade off the same stops remain, but the 40 points hide nothing.
    EXPECT_EQ(alphas(EdgeFade{false, false, 40}.mask(400)),
              (Stops{{0, 1}, {0.06, 1}, {0.84, 1}, {0.9, 1}, {0.9, 1}, {1, 1}}));
}

// The taller size leaves room for the title and the wrapped footer. The Repeat row is the one with
// a second text, so each picture shows both kinds of row.
facetest::Cell group(bool withTitle) {
    return {[withTitle] {
                return FormGroup(withTitle ? std::optional<std::string>("Reminders") : std::nullopt,
                                 withTitle
                                     ? std::optional<std::string>(
                                           "Reminders show as notifications at the time you set, even while "
                                           "the window is closed.")
                                     : std::nullopt,
                                 {FormRow("Time", std::nullopt, true, toggle()),
                                  FormRow("Repeat", std::string("Every weekday"), false, toggle()),
                                  FormRow("Sound", std::nullopt, false, toggle())})
                    .frame(320, std::nullopt);
            },
            ui::Size{320, withTitle ? 230.0 : 170.0}};
}

// A strip of one solid colour, so any variation along it comes from the mask.
facetest::Cell faded(EdgeFade fade) {
    return {[fade] {
                return fade.applied(ui::ColorView({30, 90, 200, 1}).frame(320, 24));
            },
            {320, 24},
            [](ui::ViewDriver& driver) { driver.advance(0); }};
}

// The two strips cover a fade at the start alone, and fades at both ends with 40 points hidden.
TEST(MacFormsTest, GoldenFormGroupInBothSchemes) {
    facetest::matchesInBothSchemes(
        {group(true), group(false), faded({true, false, 0}), faded({true, true, 40})}, "mac-form-group");
}

} // namespace
} // namespace quorin
