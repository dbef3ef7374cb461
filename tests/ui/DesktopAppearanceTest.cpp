// From the desktop's raw settings to the view environment; the system reader only reads.
#include "ui/DesktopAppearance.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace quorin::ui {
namespace {

// Every scripted setting is left absent here, so this pins the fallback of each field at once: the
// reader must give exactly a default-constructed DesktopAppearance.
TEST(DesktopAppearanceTest, NothingOfferedReadsAsTheDefaults) {
    EXPECT_EQ(readAppearance(ScriptedAppearanceSource{}), DesktopAppearance{});
}

TEST(DesktopAppearanceTest, PortalDecidesDarkAndGtkDecidesOnlyWithoutAPreference) {
    struct Case {
        std::optional<std::uint32_t> portal;
        std::optional<bool> preferDark;
        ColorScheme expected;
    };
    // Portal value 1 means dark and 2 means light, whatever GTK says. For 0, an absent value or an
    // unknown one such as 7, the GTK flag decides, so {7, true} gives dark and {7, false} gives
    // light. With neither, the result is light.
    const Case cases[] = {
        {1u, false, ColorScheme::dark},          {2u, true, ColorScheme::light},
        {0u, true, ColorScheme::dark},           {0u, std::nullopt, ColorScheme::light},
        {std::nullopt, true, ColorScheme::dark}, {7u, true, ColorScheme::dark},
        {7u, false, ColorScheme::light},
    };
    for (const Case& test : cases) {
        ScriptedAppearanceSource settings;
        settings.colorScheme = test.portal;
        settings.preferDarkTheme = test.preferDark;
        // An absent portal value prints as 99, which no row uses, so a failure message tells it
        // apart from a real 0.
        EXPECT_EQ(readAppearance(settings).colorScheme, test.expected)
            << test.portal.value_or(99) << " " << test.preferDark.value_or(false);
    }
}

TEST(DesktopAppearanceTest, ContrastAndReduceMotion) {
    ScriptedAppearanceSource settings;
    settings.contrast = true;
    settings.enableAnimations = false;
    DesktopAppearance appearance = readAppearance(settings);
    EXPECT_EQ(appearance.contrast, ColorSchemeContrast::increased);
    EXPECT_TRUE(appearance.reduceMotion);
    settings.contrast = false;
    settings.enableAnimations = true;
    appearance = readAppearance(settings);
    EXPECT_EQ(appearance.contrast, ColorSchemeContrast::standard);
    EXPECT_FALSE(appearance.reduceMotion);
}

TEST(DesktopAppearanceTest, TextScaleFromXftResolutionElseScalingFactor) {
    struct Case {
        std::optional<int> dpi;
        std::optional<double> factor;
        double expected;
    };
    // The resolution is in 1024ths of a dot per inch, with 96 dpi as scale 1, so 120 * 1024 gives
    // 120 / 96 = 1.25 and wins over the factor of 1.5. A resolution of -1 or 0 counts as unset and
    // the factor is tried next. A factor that is zero, negative or NaN is dropped too, which
    // leaves 1.
    const Case cases[] = {
        {96 * 1024, std::nullopt, 1},
        {120 * 1024, 1.5, 1.25},
        {-1, 1.5, 1.5},
        {std::nullopt, 1.25, 1.25},
        {0, 0.0, 1},
        {std::nullopt, -2.0, 1},
        {std::nullopt, std::nan(""), 1},
        {-1, std::nullopt, 1},
    };
    for (const Case& test : cases) {
        ScriptedAppearanceSource settings;
        settings.xftDpi = test.dpi;
        settings.scalingFactor = test.factor;
        EXPECT_EQ(readAppearance(settings).textScale, test.expected)
            << test.dpi.value_or(0) << " " << test.factor.value_or(0);
    }
}

TEST(DesktopAppearanceTest, FillsTheEnvironment) {
    Environment environment;
    // This field is not part of the appearance. It is set beforehand to show that apply writes its
    // own four values into the environment and does not reset the rest.
    environment.lineLimit = 2;
    apply({ColorScheme::dark, ColorSchemeContrast::increased, true, 1.5}, environment);
    EXPECT_EQ(environment.colorScheme, ColorScheme::dark);
    EXPECT_EQ(environment.colorSchemeContrast, ColorSchemeContrast::increased);
    EXPECT_TRUE(environment.reduceMotion);
    EXPECT_EQ(environment.textScale, 1.5);
    EXPECT_EQ(environment.lineLimit, 2);
}

// Without a display GTK's settings are not there; the reader answers from what it finds.
TEST(DesktopAppearanceTest, SystemReaderAnswersWithoutADisplay) {
    // The answer depends on the machine running the test, so the checks ask for no exact scale,
    // just one that text can be laid out with.
    const DesktopAppearance appearance = readAppearance(*systemAppearanceSource());
    EXPECT_TRUE(std::isfinite(appearance.textScale));
    EXPECT_GT(appearance.textScale, 0);
}

} // namespace
} // namespace quorin::ui
