// The select trigger's face: its fixed and flexible widths, the label at the leading and the
// chevron at the trailing edge, the measured height and ink.
#include "design/WebSelectTrigger.hpp"
#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "design/styles/WebStyles.hpp"
#include "tests/design/DrawnCommands.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using facetest::drawFace;
using facetest::DrawnFace;
using facetest::faceEnvironment;
using ui::ColorScheme;

struct Case {
    const char* label;
    double minWidth;
    double offered;
    double expected;
};

TEST(WebSelectTriggerTest, WidthsLabelAndChevronPlacement) {
    const std::string longLabel(60, 'w');
    const Case cases[] = {
        {"Newest first", 160, 400, 160},
        {longLabel.c_str(), 160, 400, 160},
        {"Newest first", 160, 100, 160},
        {"Newest first", 0, 300, 300},
        {"A", 0, 220, 220},
    };
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + " in " + std::to_string(c.offered));
            const WebComputedStyle& style = quorin::resolve(WebStyles::named("select.trigger"), scheme);
            const DrawnFace face = drawFace(WebSelectTrigger{c.label, c.minWidth}, faceEnvironment(scheme),
                                            ui::ProposedSize::of({c.offered, 100}));
            EXPECT_EQ(face.placed.frame.size, (ui::Size{c.expected, style.height}));

            const auto texts = face.texts();
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].origin.x, style.padding.left);
            EXPECT_EQ(texts[0].color, toUi(style.color));
            const auto& line = texts[0].layout->lines().at(0);
            EXPECT_EQ(texts[0].layout->lines().size(), 1u);
            EXPECT_EQ(line.truncated, c.label == longLabel.c_str());

            // The 14-point chevron ends at the trailing padding, its stroke reaching 2 further,
            // at the chevron's measured opacity.
            const auto icons = face.all<ui::CairoCommand>();
            ASSERT_EQ(icons.size(), 1u);
            const double right = c.expected - style.padding.right;
            EXPECT_EQ(icons[0].first.bounds,
                      ui::makeRect(right - 14, (style.height - 14) / 2, 14, 14).outsetBy(2));
            EXPECT_EQ(icons[0].second,
                      quorin::resolve(WebStyles::named("select.trigger.chevron"), scheme).opacity);
            // The label gives way to the chevron and the gap on both sides of the space between.
            EXPECT_LE(line.width, right - 14 - 2 * style.gap - style.padding.left + 0.1);
            if (line.truncated) {
                EXPECT_GT(line.width, right - 14 - 2 * style.gap - style.padding.left - 10);
            }
        }
}

} // namespace
} // namespace quorin
