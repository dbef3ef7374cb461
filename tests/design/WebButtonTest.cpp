// The push button: variant and size names, the style key and its failure path, and the
// measured face.
#include "design/WebButton.hpp"
#include "design/ColorRamps.hpp"
#include "design/NativeLook.hpp"
#include "design/UiColors.hpp"
#include "design/WebBox.hpp"
#include "design/WebButtonNativeLook.hpp"
#include "design/WebTextView.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "tests/support/LogCapture.hpp"
#include "ui/Text.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using facetest::drawFace;
using facetest::DrawnFace;
using facetest::faceEnvironment;
using ui::ColorScheme;

TEST(WebButtonNamesTest, RawValuesRoundTripExactly) {
    // Written in the order of allWebButtonVariants, because the loop pairs the two by index.
    // Reordering the list fails here, and a new variant needs its name added, since the loop runs
    // over this array.
    const std::array<std::string_view, 5> variants{"primary", "secondary", "ghost", "quiet", "danger"};
    for (std::size_t i = 0; i < variants.size(); ++i) {
        EXPECT_EQ(rawValue(allWebButtonVariants[i]), variants[i]);
        EXPECT_EQ(webButtonVariantFromRaw(variants[i]), allWebButtonVariants[i]);
    }
    EXPECT_EQ(rawValue(WebButtonSize::sm), "sm");
    EXPECT_EQ(rawValue(WebButtonSize::md), "md");
    EXPECT_EQ(webButtonSizeFromRaw("sm"), WebButtonSize::sm);
    EXPECT_EQ(webButtonSizeFromRaw("md"), WebButtonSize::md);
}

TEST(WebButtonNamesTest, AnythingElseNamesNothing) {
    // Matching is exact: case is not folded, spaces are not trimmed, and neither a longer word
    // such as "dangerous" nor a shortened "s" is accepted.
    for (const std::string_view raw : {"Primary", "PRIMARY", " primary", "primary ", "", "link", "dangerous"})
        EXPECT_EQ(webButtonVariantFromRaw(raw), std::nullopt) << raw;
    for (const std::string_view raw : {"SM", "Md", "lg", "", "s", "md "})
        EXPECT_EQ(webButtonSizeFromRaw(raw), std::nullopt) << raw;
}

TEST(WebButtonStyleTest, EveryVariantAndSizeNamesAStoredRow) {
    // Has to exist before the first lookup, since a missing row shows up as a log entry as well as
    // in the returned style.
    testing::LogCapture log;
    for (const WebButtonVariant variant : allWebButtonVariants)
        for (const WebButtonSize size : allWebButtonSizes) {
            const std::string key = webButtonStyleKey(variant, size);
            EXPECT_EQ(key, "button." + std::string(rawValue(variant)) + "." + std::string(rawValue(size)));
            const WebStylePair* stored = WebStyles::find(key);
            ASSERT_NE(stored, nullptr) << key;
            // With no height given, the row must come back unchanged. A key that fell back to the
            // neutral face would differ here or leave an entry in the log.
            EXPECT_EQ(webButtonStyle(key), *stored) << key;
        }
    EXPECT_TRUE(log.entries().empty());
}

TEST(WebButtonStyleTest, AStyleNameReplacesTheComposedKey) {
    EXPECT_EQ(webButtonStyleKey(WebButtonVariant::quiet, WebButtonSize::sm), "button.quiet.sm");
    // The style name is used whole: nothing of quiet or sm is mixed into it.
    EXPECT_EQ(webButtonStyleKey(WebButtonVariant::quiet, WebButtonSize::sm, "button.primary.md"),
              "button.primary.md");
}

TEST(WebButtonStyleTest, AHeightReplacesTheMeasuredHeightInBothRecordsOnly) {
    const WebStylePair& stored = WebStyles::named("button.secondary.md");
    // Pins the starting value, so that 40 below is known to be a change.
    ASSERT_EQ(stored.light.height, 28);
    const WebStylePair tall = webButtonStyle("button.secondary.md", 40);
    EXPECT_EQ(tall.light.height, 40);
    EXPECT_EQ(tall.dark.height, 40);
    // A copy of the stored pair with only the two heights altered. Comparing whole pairs shows
    // that no other value in either scheme moved.
    WebStylePair expected = stored;
    expected.light.height = 40;
    expected.dark.height = 40;
    EXPECT_EQ(tall, expected);
}

TEST(WebButtonStyleTest, AnUnknownKeyDrawsTheNeutralFaceAndIsLoggedOnce) {
    testing::LogCapture log;
    const WebStylePair first = webButtonStyle("button.primary.xl");
    // Same key with another height. The height applies to the fallback face too, and the single
    // log entry shows that it does not make the key count as new.
    const WebStylePair again = webButtonStyle("button.primary.xl", 36);
    EXPECT_EQ(first, WebStyles::named("button.ghost.md"));
    EXPECT_EQ(again.light.height, 36);
    // Neutral means the ghost face: a transparent background and no shadows, so a mistyped key
    // gives a plain button, not a missing one.
    EXPECT_EQ(again.light.background.a, 0);
    EXPECT_TRUE(again.light.shadows.empty());
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::error);
    EXPECT_NE(entries[0].message.find("button.primary.xl"), std::string::npos);
}

// The title's single line as the button's record sets it.
double titleWidth(const std::string& title, std::string_view key, ColorScheme scheme = ColorScheme::light) {
    // Looks the record up directly, without the fallback of webButtonStyle(), so the key must name
    // a stored row. The text is measured on its own, which gives the face tests a width that does
    // not come from the button's layout.
    const WebComputedStyle& style = resolve(*WebStyles::find(key), scheme);
    return facetest::lineWidth(webText(ui::Text(title), textStyle(style)), faceEnvironment(scheme));
}

TEST(WebButtonFaceTest, EveryFaceIsItsMeasuredHeightAndHugsItsTitle) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark})
        for (const WebButtonVariant variant : allWebButtonVariants)
            for (const WebButtonSize size : allWebButtonSizes) {
                const std::string key = webButtonStyleKey(variant, size);
                const WebComputedStyle& style = resolve(*WebStyles::find(key), scheme);
                const DrawnFace face =
                    drawFace(WebButton{.title = "Save changes", .variant = variant, .size = size},
                             faceEnvironment(scheme));
                const double text = titleWidth("Save changes", key, scheme);
                // Guards the checks below: if the text measured as nothing, a face made of padding
                // alone would pass them.
                ASSERT_GT(text, 40) << key;
                EXPECT_EQ(face.placed.frame.height(), style.height) << key;
                // Title plus side padding and nothing more, so a border or minimum width that took
                // up space would show up here.
                EXPECT_NEAR(face.placed.frame.width(), text + style.padding.left + style.padding.right, 1e-9)
                    << key;
                const auto texts = face.texts();
                ASSERT_EQ(texts.size(), 1u) << key;
                // The face is laid out from zero, so the title's x is the left padding itself.
                EXPECT_NEAR(texts[0].origin.x, style.padding.left, 1e-9) << key;
                // The line box of the measured line height sits centred in the face.
                EXPECT_NEAR(texts[0].origin.y, (style.height - *style.lineHeight) / 2, 1e-9) << key;
                EXPECT_EQ(texts[0].color, toUi(style.color)) << key;
            }
}

TEST(WebButtonFaceTest, ALeadingIconSitsBeforeTheTitleAtTheMeasuredGap) {
    const WebComputedStyle& style = WebStyles::named("button.secondary.md").light;
    // Fixes the gap that the sums below write out as 7.2, so a changed style record fails here
    // first with a clear reason.
    ASSERT_EQ(style.gap, 7.2);
    const DrawnFace face =
        drawFace(WebButton{.title = "Copy", .icon = WebIcon::copy, .variant = WebButtonVariant::secondary});
    const double text = titleWidth("Copy", "button.secondary.md");
    // Padding 12, icon 15, gap 7.2, the title, padding 12: the title's width plus 46.2. The title
    // itself starts at 12 + 15 + 7.2 = 34.2.
    EXPECT_NEAR(face.placed.frame.width(), 12 + 15 + 7.2 + text + 12, 1e-9);
    EXPECT_EQ(face.placed.frame.height(), 28);
    const auto icons = face.all<ui::CairoCommand>();
    // In a face 28 high the icon of 15 is centred at (28 - 15) / 2 = 6.5, which is the y expected
    // below.
    ASSERT_EQ(icons.size(), 1u);
    // The icon's drawing reaches 2 points past its frame for the stroke.
    EXPECT_EQ(icons[0].first.bounds, ui::makeRect(12, 6.5, 15, 15).outsetBy(2));
    EXPECT_NEAR(face.texts().at(0).origin.x, 12 + 15 + 7.2, 1e-9);
}

TEST(WebButtonFaceTest, IconOpacityAndSizeApplyToTheIconOnly) {
    const DrawnFace face =
        drawFace(WebButton{.title = "Add", .icon = WebIcon::plus, .iconSize = 14, .iconOpacity = 0.5});
    const auto icons = face.all<ui::CairoCommand>();
    ASSERT_EQ(icons.size(), 1u);
    // 14 for the icon plus 2 of stroke room on each side gives 18.
    EXPECT_EQ(icons[0].first.bounds.size, (ui::Size{18, 18}));
    EXPECT_DOUBLE_EQ(icons[0].second, 0.5);
    // The second value of each pair is the opacity in effect for that command, with the groups
    // around it counted in. The title staying at 1 shows that only the icon was wrapped.
    for (const auto& [text, opacity] : face.all<ui::TextCommand>())
        EXPECT_EQ(opacity, 1);
}

TEST(WebButtonFaceTest, WithoutAnIconThereIsNoLeadingGap) {
    const DrawnFace face = drawFace(WebButton{.title = "Done"});
    EXPECT_TRUE(face.all<ui::CairoCommand>().empty());
    // Just the left padding. A gap kept for the absent icon would put the title at 19.2.
    EXPECT_NEAR(face.texts().at(0).origin.x, 12, 1e-9);
}

TEST(WebButtonFaceTest, AHeightReplacesTheMeasuredOneInBothSchemesAndKeepsTheWidth) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const DrawnFace measured = drawFace(WebButton{.title = "Open"}, faceEnvironment(scheme));
        const DrawnFace tall = drawFace(WebButton{.title = "Open", .height = 40}, faceEnvironment(scheme));
        EXPECT_EQ(measured.placed.frame.height(), 28);
        EXPECT_EQ(tall.placed.frame.height(), 40);
        // Only the height gives way; the side padding is not scaled with it.
        EXPECT_EQ(tall.placed.frame.width(), measured.placed.frame.width());
    }
}

TEST(WebButtonFaceTest, ALongTitleIsNeverCutOrWrapped) {
    const std::string title = "Export every note of this library as Markdown files";
    // Proposes less width than the title needs. The button has to overflow the 120 and not shorten
    // or wrap its text.
    const DrawnFace face =
        drawFace(WebButton{.title = title}, faceEnvironment(), ui::ProposedSize::of({120, 28}));
    // The 24 is the padding of 12 on each side.
    EXPECT_NEAR(face.placed.frame.width(), titleWidth(title, "button.primary.md") + 24, 1e-9);
    EXPECT_GT(face.placed.frame.width(), 120);
    EXPECT_TRUE(face.showsOneWholeLine(title));
}

TEST(WebButtonFaceTest, TheSchemePicksTheRecordOfTheFace) {
    const WebStylePair& primary = WebStyles::named("button.primary.md");
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const auto fills = drawFace(WebButton{.title = "Go"}, faceEnvironment(scheme)).all<ui::FillCommand>();
        // Exactly one fill: the face is a single layer, and its index below is only valid once
        // this holds.
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].first.color, toUi(resolve(primary, scheme).background));
        EXPECT_EQ(fills[0].first.radius, resolve(primary, scheme).radius);
    }
}

TEST(WebButtonFaceTest, AStyleNameGivesThatRowsLook) {
    // The variant and size are deliberately at odds with the style name, so a face that still used
    // them would differ.
    const auto fills = drawFace(WebButton{.title = "Go",
                                          .styleName = "button.primary.md",
                                          .variant = WebButtonVariant::quiet,
                                          .size = WebButtonSize::sm})
                           .all<ui::FillCommand>();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].first.color, toUi(WebStyles::named("button.primary.md").light.background));
    // The counterpart without a style name: quiet at sm draws no fill at all, so the fill above
    // can only come from the named row.
    EXPECT_TRUE(
        drawFace(WebButton{.title = "Go", .variant = WebButtonVariant::quiet, .size = WebButtonSize::sm})
            .all<ui::FillCommand>()
            .empty());
}

TEST(WebButtonFaceTest, DisabledDimsTheWholeFaceAsOneLayer) {
    ui::Environment disabled = faceEnvironment();
    disabled.isEnabled = false;
    const DrawnFace dimmed =
        drawFace(WebButton{.title = "Delete", .variant = WebButtonVariant::danger}, disabled);
    // These are the top-level commands only. A single one, the opacity group, means that the whole
    // face is dimmed together.
    const auto& top = dimmed.list.commands();
    ASSERT_EQ(top.size(), 1u);
    const auto* group = std::get_if<ui::OpacityCommand>(&top[0]);
    ASSERT_NE(group, nullptr);
    EXPECT_DOUBLE_EQ(group->opacity, 0.4);
    // Inside the group every layer draws at full strength, so overlaps do not show through.
    for (const auto& [text, opacity] : dimmed.all<ui::TextCommand>())
        EXPECT_DOUBLE_EQ(opacity, 0.4);
    // An enabled button gets no group at all, not even one at full opacity, and its frame is the
    // same, so enabling a button does not move its neighbours.
    const DrawnFace enabled = drawFace(WebButton{.title = "Delete", .variant = WebButtonVariant::danger});
    EXPECT_TRUE(enabled.all<ui::OpacityCommand>().empty());
    EXPECT_EQ(enabled.placed.frame, dimmed.placed.frame);
}

TEST(WebButtonFaceTest, AnUnknownStyleNameDrawsTheNeutralFaceAndLogsOnce) {
    testing::LogCapture log;
    // The unknown name must win over the valid primary variant: the face falls back to ghost, not
    // to the variant's own row.
    const WebButton button{
        .title = "Odd", .styleName = "button.link.md", .variant = WebButtonVariant::primary};
    const DrawnFace first = drawFace(button);
    // The second drawing uses the other scheme, which picks the dark ink of the fallback but must
    // not log the key again.
    const DrawnFace second = drawFace(button, faceEnvironment(ColorScheme::dark));
    EXPECT_EQ(first.placed.frame.height(), 28);
    EXPECT_TRUE(first.all<ui::FillCommand>().empty());
    EXPECT_TRUE(first.all<ui::ShadowCommand>().empty());
    EXPECT_EQ(first.texts().at(0).color, toUi(WebStyles::named("button.ghost.md").light.color));
    EXPECT_EQ(second.texts().at(0).color, toUi(WebStyles::named("button.ghost.md").dark.color));
    EXPECT_EQ(log.entries().size(), 1u);
}

const NativeChrome macChrome{22,    15,   13, 11, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 0.08},
                             false, false};

// The usual face environment with the chrome added, which is what turns on the native look. The
// scheme and the enabled state can then be varied on top.
ui::Environment nativeEnvironment(ColorScheme scheme = ColorScheme::light, bool enabled = true) {
    ui::Environment environment = facetest::faceEnvironment(scheme);
    setNativeChrome(environment, macChrome);
    environment.isEnabled = enabled;
    return environment;
}

// Measures the title in the system text at the chrome's body size, since the native look takes no
// type from the stored web styles.
double systemTitleWidth(const std::string& title) {
    return facetest::lineWidth(NativeLook::systemText(title, macChrome.body, 400));
}

TEST(WebButtonNativeTest, BorderedVariantsAreCapsulesInThePlatformColours) {
    struct Case {
        WebButtonVariant variant;
        ui::Color fill;
        ui::Color ink;
    };
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Secondary and danger share this fill and differ only in their ink. Primary alone takes
        // the accent colour, and that does not change with the scheme.
        const ui::Color bordered = toUi(NativeLook::borderedFill.resolve(scheme));
        const Case cases[] = {
            {WebButtonVariant::primary, toUi(macChrome.accent), toUi(macChrome.onAccent)},
            {WebButtonVariant::secondary, bordered, toUi(NativeLook::primary.resolve(scheme))},
            {WebButtonVariant::danger, bordered, toUi(QuorinTokens::Chrome::destructive.resolve(scheme))},
        };
        for (const Case& c : cases) {
            const DrawnFace face =
                drawFace(WebButton{.title = "Continue", .variant = c.variant}, nativeEnvironment(scheme));
            // The native face hugs its title as the web face does, with the same padding on both
            // sides.
            const double width = nativeButtonPadding + systemTitleWidth("Continue") + nativeButtonPadding;
            EXPECT_EQ(face.placed.frame, ui::makeRect(0, 0, width, nativeButtonHeight))
                << rawValue(c.variant);
            const auto fills = face.all<ui::ShapeFillCommand>();
            ASSERT_EQ(fills.size(), 1u) << rawValue(c.variant);
            // Also demands a plain colour: std::get throws if the paint holds anything else.
            EXPECT_EQ(std::get<ui::Color>(fills[0].first.paint), c.fill) << rawValue(c.variant);
            const auto& outline = std::get<ui::RoundedRectOutline>(fills[0].first.outline);
            EXPECT_EQ(outline.rect, face.placed.frame);
            // Corners of half the height turn the rectangle into a capsule. A taller button needs
            // larger corners to stay one.
            EXPECT_EQ(outline.cornerSize, (ui::Size{nativeButtonHeight / 2, nativeButtonHeight / 2}));
            EXPECT_EQ(face.texts().at(0).color, c.ink) << rawValue(c.variant);
            EXPECT_TRUE(face.all<ui::ShadowCommand>().empty());
        }
    }
}

TEST(WebButtonNativeTest, GhostAndQuietAreBorderlessInPrimaryAndSecondaryInk) {
    for (const auto& [variant, ink] : {std::pair{WebButtonVariant::ghost, NativeLook::primary},
                                       std::pair{WebButtonVariant::quiet, NativeLook::secondary}}) {
        const DrawnFace face = drawFace(WebButton{.title = "Later", .variant = variant}, nativeEnvironment());
        // Borderless buttons are smaller than the bordered ones: 8 of padding on each side and 24
        // high. With no fill drawn, only the frame and the ink tell them apart from plain text.
        EXPECT_EQ(face.placed.frame, ui::makeRect(0, 0, 8 + systemTitleWidth("Later") + 8, 24))
            << rawValue(variant);
        EXPECT_TRUE(face.all<ui::ShapeFillCommand>().empty());
        EXPECT_TRUE(face.all<ui::FillCommand>().empty());
        EXPECT_EQ(face.texts().at(0).color, toUi(ink.light));
    }
}

TEST(WebButtonNativeTest, TheMeasuredStyleIconSizeAndHeightPlayNoPart) {
    // Each of these values differs from what the native look uses, so any that leaked through
    // would show in the frame or the icon. The icon opacity is the exception and still applies.
    const WebButton button{.title = "Copy",
                           .icon = WebIcon::copy,
                           .iconSize = 22,
                           .iconOpacity = 0.5,
                           .styleName = "button.danger.md",
                           .variant = WebButtonVariant::secondary,
                           .size = WebButtonSize::sm,
                           .height = 44};
    const DrawnFace face = drawFace(button, nativeEnvironment());
    EXPECT_EQ(face.placed.frame.height(), nativeButtonHeight);
    // Padding 12, icon 14, gap 6, the title, padding 12: the title's width plus 44. The requested
    // icon size of 22 would have made it 8 wider.
    EXPECT_NEAR(face.placed.frame.width(), 12 + 14 + 6 + systemTitleWidth("Copy") + 12, 1e-9);
    const auto icons = face.all<ui::CairoCommand>();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].first.bounds, ui::makeRect(12, 7, 14, 14).outsetBy(2));
    EXPECT_DOUBLE_EQ(icons[0].second, 0.5);
    EXPECT_TRUE(face.all<ui::LinearGradientCommand>().empty());
}

TEST(WebButtonNativeTest, DisabledTakesThePlatformsDimming) {
    for (const WebButtonVariant variant : allWebButtonVariants) {
        const DrawnFace face = drawFace(WebButton{.title = "Send", .variant = variant},
                                        nativeEnvironment(ColorScheme::light, false));
        // The native look has two strengths of dimming: borderless titles go to 0.4, and bordered
        // ones to the shared constant.
        const bool borderless = variant == WebButtonVariant::ghost || variant == WebButtonVariant::quiet;
        for (const auto& [text, opacity] : face.all<ui::TextCommand>())
            EXPECT_DOUBLE_EQ(opacity, borderless ? 0.4 : nativeDisabledOpacity) << rawValue(variant);
    }
}

} // namespace
} // namespace quorin
