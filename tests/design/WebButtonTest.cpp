// The push button: variant and size names, the style key and its failure path, and the
// measured face.
#include "design/WebButton.hpp"
#include "tests/support/LogCapture.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

TEST(WebButtonNamesTest, RawValuesRoundTripExactly) {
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
    for (const std::string_view raw : {"Primary", "PRIMARY", " primary", "primary ", "", "link", "dangerous"})
        EXPECT_EQ(webButtonVariantFromRaw(raw), std::nullopt) << raw;
    for (const std::string_view raw : {"SM", "Md", "lg", "", "s", "md "})
        EXPECT_EQ(webButtonSizeFromRaw(raw), std::nullopt) << raw;
}

TEST(WebButtonStyleTest, EveryVariantAndSizeNamesAStoredRow) {
    testing::LogCapture log;
    for (const WebButtonVariant variant : allWebButtonVariants)
        for (const WebButtonSize size : allWebButtonSizes) {
            const std::string key = webButtonStyleKey(variant, size);
            EXPECT_EQ(key, "button." + std::string(rawValue(variant)) + "." + std::string(rawValue(size)));
            const WebStylePair* stored = WebStyles::find(key);
            ASSERT_NE(stored, nullptr) << key;
            EXPECT_EQ(webButtonStyle(key), *stored) << key;
        }
    EXPECT_TRUE(log.entries().empty());
}

TEST(WebButtonStyleTest, AStyleNameReplacesTheComposedKey) {
    EXPECT_EQ(webButtonStyleKey(WebButtonVariant::quiet, WebButtonSize::sm), "button.quiet.sm");
    EXPECT_EQ(webButtonStyleKey(WebButtonVariant::quiet, WebButtonSize::sm, "button.primary.md"),
              "button.primary.md");
}

TEST(WebButtonStyleTest, AHeightReplacesTheMeasuredHeightInBothRecordsOnly) {
    const WebStylePair& stored = WebStyles::named("button.secondary.md");
    ASSERT_EQ(stored.light.height, 28);
    const WebStylePair tall = webButtonStyle("button.secondary.md", 40);
    EXPECT_EQ(tall.light.height, 40);
    EXPECT_EQ(tall.dark.height, 40);
    WebStylePair expected = stored;
    expected.light.height = 40;
    expected.dark.height = 40;
    EXPECT_EQ(tall, expected);
}

TEST(WebButtonStyleTest, AnUnknownKeyDrawsTheNeutralFaceAndIsLoggedOnce) {
    testing::LogCapture log;
    const WebStylePair first = webButtonStyle("button.primary.xl");
    const WebStylePair again = webButtonStyle("button.primary.xl", 36);
    EXPECT_EQ(first, WebStyles::named("button.ghost.md"));
    EXPECT_EQ(again.light.height, 36);
    EXPECT_EQ(again.light.background.a, 0);
    EXPECT_TRUE(again.light.shadows.empty());
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::error);
    EXPECT_NE(entries[0].message.find("button.primary.xl"), std::string::npos);
}

} // namespace
} // namespace quorin
