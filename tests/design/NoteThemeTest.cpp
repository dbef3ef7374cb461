/*
 * Checks the lookup of note themes by id, the colours a theme gives for each scheme, and the
 * built-in list behind both. The lookup runs through a table of well-formed and malformed ids. The
 * later tests read the list directly, where positions count from zero while ids count from one.
 */
#include "design/NoteTheme.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace quorin;

namespace {

struct ThemeCase {
    std::optional<std::string> id;
    std::optional<std::string> name;
};

class ThemeIds : public testing::TestWithParam<ThemeCase> {};

TEST_P(ThemeIds, GiveTheirThemeOrNone) {
    const auto& c = GetParam();
    // Turns the optional string into an optional view. The view points into the test parameter,
    // which lives through the call.
    const auto theme = NoteTheme::named(c.id ? std::optional<std::string_view>(*c.id) : std::nullopt);
    EXPECT_EQ(theme ? std::optional<std::string>(theme->name) : std::nullopt, c.name)
        << c.id.value_or("(none)");
}

// After the exact prefix "art-" comes a decimal number with optional leading zeros and at most one
// plus sign. Its theme is at (n - 1) mod 57, so 58 gives 57 mod 57 = 0, the first theme, and 114
// gives 56, the last. Zero, negative numbers, stray characters, non-ASCII digits and values beyond
// 64 bits give none.
INSTANTIATE_TEST_SUITE_P(
    Ids, ThemeIds,
    testing::Values(ThemeCase{"art-07", "Deco"}, ThemeCase{"art-7", "Deco"}, ThemeCase{"art-007", "Deco"},
                    ThemeCase{"art-+7", "Deco"}, ThemeCase{"art-01", "Poppy print"},
                    ThemeCase{"art-57", "Neon silk"}, ThemeCase{"art-58", "Poppy print"},
                    ThemeCase{"art-114", "Neon silk"}, ThemeCase{"art-115", "Poppy print"},
                    // The largest 64-bit number still wraps: (2^63 - 2) mod 57 = 54.
                    ThemeCase{"art-9223372036854775807", "Deep teal"},
                    ThemeCase{"art-9223372036854775808", std::nullopt},
                    ThemeCase{"art-99999999999999999999999", std::nullopt}, ThemeCase{"art-0", std::nullopt},
                    ThemeCase{"art-00", std::nullopt}, ThemeCase{"art--3", std::nullopt},
                    ThemeCase{"art--0", std::nullopt}, ThemeCase{"art-", std::nullopt},
                    ThemeCase{"art-+", std::nullopt}, ThemeCase{"art-+-7", std::nullopt},
                    ThemeCase{"art-++7", std::nullopt}, ThemeCase{"art-x1", std::nullopt},
                    ThemeCase{"art-1x", std::nullopt}, ThemeCase{"art- 7", std::nullopt},
                    ThemeCase{"art-7 ", std::nullopt}, ThemeCase{"art-0x7", std::nullopt},
                    ThemeCase{"art-\u0667", std::nullopt}, ThemeCase{"ART-01", std::nullopt},
                    ThemeCase{"Art-01", std::nullopt}, ThemeCase{"art01", std::nullopt},
                    ThemeCase{" art-01", std::nullopt}, ThemeCase{"", std::nullopt},
                    ThemeCase{std::nullopt, std::nullopt}));

TEST(NoteTheme, ColoursFollowTheScheme) {
    const auto irises = NoteTheme::named("art-03");
    ASSERT_TRUE(irises);
    EXPECT_EQ(irises->paperFor(ColorScheme::dark), (RGBA{14, 29, 24, 1}));
    EXPECT_EQ(irises->paperFor(ColorScheme::light), (RGBA{234, 250, 244, 1}));
    EXPECT_EQ(irises->inkFor(ColorScheme::dark), irises->inkDark);
    EXPECT_EQ(irises->accentFor(ColorScheme::light), (RGBA{0, 110, 88, 1}));
}

// Themes that share every colour and differ only in id, name and the cover flag.
TEST(NoteTheme, TwinsShareTheirColours) {
    // Gathers the six colours into an array so that one comparison covers them all.
    const auto colours = [](const NoteTheme& theme) {
        return std::array{theme.paper,   theme.ink,    theme.paperDark,
                          theme.inkDark, theme.accent, theme.accentDark};
    };
    const auto& themes = QuorinTokens::noteThemes;
    // themes[9] is "art-10", the theme these five share their colours with.
    for (const char* id : {"art-14", "art-35", "art-43", "art-51", "art-53"})
        EXPECT_EQ(colours(*NoteTheme::named(id)), colours(themes[9])) << id;
    EXPECT_EQ(colours(*NoteTheme::named("art-54")), colours(*NoteTheme::named("art-36")));
    EXPECT_NE(colours(themes[9]), colours(themes[10]));
}

TEST(NoteTheme, TheListHoldsFiftySevenNumberedThemes) {
    const auto& themes = QuorinTokens::noteThemes;
    int deep = 0;
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        // Pads to two digits, so index 6 must hold "art-07". The subtraction suits numbers of one
        // or two digits; a third would wrap the unsigned length.
        EXPECT_EQ(themes[i].id, "art-" + std::string(2 - number.size(), '0') + number);
        deep += themes[i].deepCover ? 1 : 0;
    }
    EXPECT_EQ(deep, 34);
}

} // namespace
