// Chips and key caps: one line of text at its ideal size in the measured element.
#include "design/WebChip.hpp"
#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "design/WebKbd.hpp"
#include "design/WebTextView.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Text.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using facetest::drawFace;
using facetest::DrawnFace;
using facetest::faceEnvironment;
using ui::ColorScheme;

// Chips and key caps share one table of cases, so each rule is checked on both through the same
// code. A case pairs the key of a measured style record with a function that builds the element
// from a text. The element is drawn to a list of commands, and its frame, text, fill and shadows
// are compared with that record, resolved for the scheme.
struct Case {
    const char* key;
    std::function<ui::View(std::string)> make;
};

const Case cases[] = {
    {"chip", [](std::string text) { return ui::View(WebChip(std::move(text))); }},
    {"kbd", [](std::string text) { return ui::View(WebKbd(std::move(text))); }},
};

TEST(WebChipTest, TheElementIsTheMeasuredHeightAndHugsItsText) {
    for (const Case& c : cases)
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark})
            for (const std::string text : {"Draft", "⌘K", "Ctrl+Shift+P"}) {
                const WebComputedStyle& style = resolve(*WebStyles::find(c.key), scheme);
                // The expected width comes from measuring the same text alone in the same style.
                // For a chip the two side paddings then add 10.4 + 10.4 = 20.8.
                const double width =
                    facetest::lineWidth(webText(ui::Text(text), textStyle(style)), faceEnvironment(scheme));
                const DrawnFace face = drawFace(c.make(text), faceEnvironment(scheme));
                EXPECT_EQ(face.placed.frame.height(), style.height) << c.key << " " << text;
                EXPECT_NEAR(face.placed.frame.width(), width + style.padding.left + style.padding.right, 1e-9)
                    << c.key << " " << text;
                const auto texts = face.texts();
                ASSERT_EQ(texts.size(), 1u);
                EXPECT_NEAR(texts[0].origin.x, style.padding.left, 1e-9);
                EXPECT_EQ(texts[0].color, toUi(style.color));
            }
}

// Literal numbers on purpose: the other tests take their expectations from the same records the
// elements use, so a changed record would pass there unnoticed.
TEST(WebChipTest, MeasuredHeightsAndPaddings) {
    EXPECT_EQ(WebStyles::named("chip").light.height, 25.59);
    EXPECT_EQ(WebStyles::named("chip").light.padding, (WebInsets{0, 10.4, 0, 10.4}));
    EXPECT_EQ(WebStyles::named("kbd").light.height, 20);
    EXPECT_EQ(WebStyles::named("kbd").light.padding, (WebInsets{0, 4.8, 0, 4.8}));
}

TEST(WebChipTest, ALongShortcutGrowsAndIsNeverTruncated) {
    const std::string keys = "Ctrl + Alt + Shift + Page Down";
    for (const Case& c : cases) {
        // The proposal of 40 by 20 is narrower than the text and, for the chip at 25.59, also
        // lower than the element. Neither may squeeze it.
        const DrawnFace face = drawFace(c.make(keys), faceEnvironment(), ui::ProposedSize::of({40, 20}));
        EXPECT_GT(face.placed.frame.width(), 100) << c.key;
        EXPECT_EQ(face.placed.frame.height(), WebStyles::find(c.key)->light.height) << c.key;
        EXPECT_TRUE(face.showsOneWholeLine(keys)) << c.key;
    }
}

TEST(WebChipTest, TheBoxIsTheRecordOfTheScheme) {
    for (const Case& c : cases)
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const WebComputedStyle& style = resolve(*WebStyles::find(c.key), scheme);
            const DrawnFace face = drawFace(c.make("Tab"), faceEnvironment(scheme));
            const auto fills = face.all<ui::FillCommand>();
            // Must hold before the first fill is read, and it also rules out a second background.
            ASSERT_EQ(fills.size(), 1u);
            EXPECT_EQ(fills[0].first,
                      (ui::FillCommand{face.placed.frame, style.radius, toUi(style.background)}));
            // Only the number of shadows is compared, not their offsets or colours.
            EXPECT_EQ(face.all<ui::ShadowCommand>().size(), style.shadows.size());
        }
}

} // namespace
} // namespace quorin
