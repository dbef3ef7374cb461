// The whole web element and the pair adjustments: touch sizing, radius, insets.
#include "design/WebElement.hpp"
#include "design/UiColors.hpp"
#include "ui/View.hpp"

#include <gtest/gtest.h>

namespace quorin::ui {
namespace {

// Checks how a light and dark pair of web styles is adjusted and then turned into a laid-out
// element. A key decides whether a pair counts as a touch target, and that decision gates the
// height change in touchSized. Radius and inset conversion are checked on their own. The last test
// sends one pair through webElement, layout and draw, so sizes, text colour and opacity are read
// from the finished result.
WebStylePair pairOfHeight(double height) {
    WebStylePair pair;
    pair.light.height = height;
    pair.dark.height = height;
    return pair;
}

TEST(TouchKeyTest, Table) {
    struct Case {
        std::string_view key;
        bool touch;
    };
    // Matching goes by whole segments between dots and minds case: "button" alone counts while
    // "buttons.x" does not, and "seeAll" counts while "seeall" does not. An empty segment, as in
    // "a..field", does not stop a later one from matching.
    const Case cases[] = {
        {"button.primary.md", true},
        {"vault.gate.input", true},
        {"settings.buttons", false},
        {"menu.row.btn", true},
        {"home.seeAll", true},
        {"home.seeall", false},
        {"select.trigger", true},
        {"a..field", true},
        {"buttons.x", false},
        {"button", true},
        {"", false},
        {"inputs.submitted", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isTouchKey(c.key), c.touch) << c.key;
}

TEST(TouchSizedTest, RaisesMidHeightsOfTouchKeysOnly) {
    struct Case {
        std::string_view key;
        double height;
        double expected;
    };
    // For a touch key, heights from 24 up to 44 become 44. The lower bound is inclusive, so 24 is
    // raised while 23.99 and 20 stay, and 50 is not shrunk. "settings.buttons" keeps its 32
    // because its key is not a touch key.
    const Case cases[] = {
        {"button.primary.md", 36, 44}, {"button.primary.md", 20, 20},       {"button.primary.md", 24, 44},
        {"button.primary.md", 44, 44}, {"button.primary.md", 50, 50},       {"vault.gate.input", 32, 44},
        {"settings.buttons", 32, 32},  {"button.quiet.icon", 23.99, 23.99},
    };
    for (const Case& c : cases) {
        const WebStylePair sized = touchSized(pairOfHeight(c.height), c.key);
        EXPECT_EQ(sized.light.height, c.expected) << c.key << " " << c.height;
        EXPECT_EQ(sized.dark.height, c.expected) << c.key << " " << c.height;
    }
}

TEST(WebElementTest, RadiusZeroSquaresBothRecords) {
    const WebStylePair square = withRadius(WebStyles::named("button.primary.md"), 0);
    EXPECT_EQ(square.light.radius, 0);
    EXPECT_EQ(square.dark.radius, 0);
    // The background guards against an adjustment that rebuilds the record and loses its other
    // values.
    EXPECT_EQ(square.light.background, WebStyles::named("button.primary.md").light.background);
}

TEST(WebElementTest, InsetsMapCssOrderToEdges) {
    // CSS lists top, right, bottom, left, while EdgeInsets takes top, left, bottom, right, so the
    // second and fourth values trade places.
    EXPECT_EQ(edgeInsets({1, 2, 3, 4}), (EdgeInsets{1, 4, 3, 2}));
}

TEST(WebElementTest, PadsFixesTheMeasuredHeightAndColoursTheContent) {
    WebComputedStyle style;
    style.width = 300;
    style.height = 28;
    style.padding = {2, 12, 4, 10};
    style.color = {255, 255, 255, 1};
    style.opacity = 0.5;
    style.background = {0, 0, 255, 1};
    WebComputedStyle darkStyle = style;
    darkStyle.color = {10, 10, 10, 1};
    const WebStylePair pair{style, darkStyle};

    const View content = EmptyView().frame(50, 10).identifier("content");
    const auto place = [&](bool fixedHeight, bool fixedWidth, ColorScheme scheme) {
        Environment environment;
        environment.colorScheme = scheme;
        return layout(webElement(content, pair, fixedHeight, fixedWidth), ProposedSize::of({400, 400}),
                      environment);
    };
    const Placed button = place(true, false, ColorScheme::light);
    // The width hugs the content, 10 + 50 + 12 = 72, and ignores the style's 300 because
    // fixedWidth is false.
    EXPECT_EQ(button.frame.size, (Size{72, 28}));
    const Placed* inner = button.find("content");
    ASSERT_NE(inner, nullptr);
    // Centred in the 28-high frame, the padded 16-high content starts at 6; content 2 further.
    EXPECT_EQ(inner->frame, makeRect(10, 8, 50, 10));
    EXPECT_EQ(inner->environment.foreground, toUi(style.color));
    // With the flags swapped, the width is the style's 300 and the height falls back to 2 + 10 + 4
    // = 16.
    EXPECT_EQ(place(false, true, ColorScheme::light).frame.size, (Size{300, 16}));
    EXPECT_EQ(place(false, false, ColorScheme::dark).find("content")->environment.foreground,
              toUi(darkStyle.color));

    // The content is an empty view, so the background is the one thing painted. The opacity has to
    // wrap that fill as a group, which leaves a single command at the top level.
    const DisplayList drawn = draw(button);
    ASSERT_EQ(drawn.commands().size(), 1u);
    const auto& faded = std::get<OpacityCommand>(drawn.commands().front());
    EXPECT_EQ(faded.opacity, 0.5);
    ASSERT_EQ(faded.content->commands().size(), 1u);
    EXPECT_EQ(std::get<FillCommand>(faded.content->commands().front()).rect, makeRect(0, 0, 72, 28));
}

} // namespace
} // namespace quorin::ui
