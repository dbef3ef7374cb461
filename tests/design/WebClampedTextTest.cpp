// Clamped web text: where its lines break, the ellipsis, balancing, the line limit of one word,
// the cache key, and which look it draws in.
#include "design/WebClampedText.hpp"
#include "design/NativeChrome.hpp"
#include "design/WebLineBreaker.hpp"
#include "tests/support/BundledFonts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quorin {
namespace {

using Lines = std::vector<std::string>;

// Line breaking is checked here first as plain functions from text, style, limit and width to a
// list of strings, then through the laid out view. Most expectations are relative: the text is
// broken once without a limit, and the clamped result is compared with those lines, so no break
// position is written down. The cache key is checked as a string, and the last test compares view
// heights under a native chrome. All measuring uses the bundled fonts.
const ui::FontSource& fonts() {
    return *testing::bundledFontSource();
}

WebTextStyle body() {
    return WebTextStyle::role(WebTypeRole::body);
}

// Measures in the body style, so it fits only lines that were broken in that style.
double widthOf(const std::string& line) {
    return WebLineBreaker::width({WebRun(line)}, body(), fonts());
}

TEST(WebClampedTextTest, LinesAreTrimmedAndTheRestGoesWholeIntoTheLast) {
    const std::string text = "  Groceries for the long weekend at the lake house  ";
    const Lines all = typesetterLines(text, body(), unlimitedLines, 120, fonts());
    ASSERT_GE(all.size(), 3u);
    for (const std::string& line : all) {
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
    }
    const Lines two = typesetterLines(text, body(), 2, 120, fonts());
    ASSERT_EQ(two.size(), 2u);
    // The limit must not move an earlier break: the first line is the same with two lines as with
    // no limit.
    EXPECT_EQ(two[0], all[0]);
    // Joining with one space gives back the text without its outer spaces, so the second line
    // holds all the rest, even where that is wider than 120.
    EXPECT_EQ(two[0] + " " + two[1], "Groceries for the long weekend at the lake house");
}

TEST(WebClampedTextTest, AnEmptyTextOrNoWidthIsItsOwnLine) {
    EXPECT_EQ(typesetterLines("", body(), 3, 100, fonts()), (Lines{""}));
    // With no room to break in, the text comes back whole and unbroken, for a zero width as for a
    // negative one.
    EXPECT_EQ(typesetterLines("a few words", body(), 3, 0, fonts()), (Lines{"a few words"}));
    EXPECT_EQ(typesetterLines("a few words", body(), 3, -5, fonts()), (Lines{"a few words"}));
    EXPECT_EQ(clampedLines("", body(), 3, 100, true, fonts()), (Lines{""}));
}

TEST(WebClampedTextTest, OneUnbrokenWordTakesOneLineWhateverTheLimit) {
    const struct {
        const char* text;
        int limit;
    } cases[] = {{"Supercalifragilisticexpialidocious", 3},
                 {"Überlange-Überschrift", 1},
                 {"a\u00a0b", 2},
                 {"word", 3}};
    EXPECT_EQ(effectiveLineLimit(cases[0].text, 3), 1);
    // A hyphen is not white space, so this counts as one word and three allowed lines become one.
    EXPECT_EQ(effectiveLineLimit(cases[1].text, 3), 1);
    EXPECT_EQ(effectiveLineLimit(cases[2].text, 3), 3) << "a no-break space is white space";
    EXPECT_EQ(effectiveLineLimit("two\twords", 3), 3);
    // The word comes back whole although the width is only 60. No break is forced inside it and no
    // ellipsis is added at this stage.
    const Lines lines = clampedLines(cases[0].text, body(), cases[0].limit, 60, false, fonts());
    EXPECT_EQ(lines, (Lines{cases[0].text})) << "one line, cut by the text view's tail truncation";
}

TEST(WebClampedTextTest, BalancedTwoLinesComeOutAboutEquallyLong) {
    const std::string text = "Plans for the garden and a few more words";
    const Lines plain = typesetterLines(text, body(), 3, 260, fonts());
    ASSERT_EQ(plain.size(), 2u);
    const Lines balanced = clampedLines(text, body(), 3, 260, true, fonts());
    ASSERT_EQ(balanced.size(), 2u);
    const auto span = [](const Lines& lines) { return std::abs(widthOf(lines[0]) - widthOf(lines[1])); };
    EXPECT_LT(span(balanced), span(plain));
    // Balancing moves the break but loses no words and adds no ellipsis while the text fits the
    // limit.
    EXPECT_EQ(balanced[0] + " " + balanced[1], text);
}

TEST(WebClampedTextTest, BalancedTextNeedingMoreLinesThanTheLimitEndsWithAnEllipsis) {
    const std::string text = "one two three four five six seven eight nine ten eleven twelve thirteen";
    const Lines all = typesetterLines(text, body(), unlimitedLines, 90, fonts());
    // Five or more lines against a limit of three make sure that something is really cut off.
    ASSERT_GE(all.size(), 5u);
    const Lines clamped = clampedLines(text, body(), 3, 90, true, fonts());
    ASSERT_EQ(clamped.size(), 3u);
    EXPECT_EQ(clamped[0], all[0]);
    EXPECT_EQ(clamped[1], all[1]);
    // The third line keeps the words it has without a limit and gains the ellipsis, and the later
    // lines are dropped. The lines are not evened out in this case.
    EXPECT_EQ(clamped[2], all[2] + "\u2026");
}

TEST(WebClampedTextTest, UnbalancedTextAtTheLimitKeepsTheRestOnTheLastLine) {
    const std::string text = "one two three four five six seven eight nine ten eleven twelve thirteen";
    const Lines all = typesetterLines(text, body(), unlimitedLines, 90, fonts());
    const Lines clamped = clampedLines(text, body(), 3, 90, false, fonts());
    ASSERT_EQ(clamped.size(), 3u);
    EXPECT_EQ(clamped[1], all[1]);
    // Unlike the balanced case, the third line starts as before and then runs on to the text's
    // last word, with no ellipsis.
    EXPECT_EQ(clamped[2].substr(0, all[2].size()), all[2]);
    EXPECT_EQ(clamped[2].substr(clamped[2].size() - 8), "thirteen");
}

TEST(WebClampedTextTest, TheKeyHoldsTheExactStyleValuesSoCloseStylesNeverShareLines) {
    WebTextStyle style = body();
    const std::string key = clampKey(true, 3, 212, style, "Title");
    // The first 11 characters hold true as 1, the limit 3 and the width with one decimal, 212.0,
    // before the next field begins.
    EXPECT_EQ(key.substr(0, 11), "1|3|212.0|0");
    EXPECT_EQ(key.substr(key.size() - 6), "|Title");
    WebTextStyle nudged = style;
    // The next representable double is the smallest possible change. A key that rounded the
    // spacing would miss it and hand one style the lines of another.
    nudged.letterSpacing = std::nextafter(style.letterSpacing, 1.0);
    EXPECT_NE(clampKey(true, 3, 212, nudged, "Title"), key);
    WebTextStyle zero = style;
    zero.letterSpacing = 0;
    WebTextStyle negativeZero = style;
    negativeZero.letterSpacing = -0.0;
    // The two zeros compare equal but print differently, so the key has to treat them as one
    // value.
    EXPECT_EQ(clampKey(false, 1, 10, zero, "x"), clampKey(false, 1, 10, negativeZero, "x"));
    WebTextStyle mono = style;
    mono.family = WebFontFamily::mono;
    EXPECT_NE(clampKey(true, 3, 212, mono, "Title"), key);
}

TEST(WebClampedTextTest, TheViewTakesItsWidthAndOneLineBoxPerLine) {
    const std::string text = "one two three four five six seven eight nine ten eleven twelve thirteen";
    const WebTextStyle style = body();
    const ui::Placed placed =
        ui::layout(WebClampedText(text, style, 3, 90, ui::HorizontalAlignment::leading, true),
                   ui::ProposedSize::ideal(), testing::bundledFontsEnvironment());
    // The proposal is the ideal size and names no width, so the 90 can only come from the view's
    // own argument.
    EXPECT_EQ(placed.frame.width(), 90);
    EXPECT_NEAR(placed.frame.height(), 3 * style.leading, 0.01);
}

TEST(WebClampedTextTest, UnderANativeChromeOnlyMonoOrBrandTextKeepTheWebLines) {
    const std::string text = "one two three four five six seven eight nine ten eleven twelve thirteen";
    // Lays out the same text under a native chrome, varying only the font family and the brand
    // flag, and returns the height. Three web lines give 3 times the leading, which tells the two
    // looks apart.
    const auto height = [&](WebFontFamily family, bool brand) {
        ui::Environment environment = testing::bundledFontsEnvironment();
        NativeChrome chrome;
        chrome.body = 13;
        chrome.brandText = brand;
        setNativeChrome(environment, chrome);
        WebTextStyle style = body();
        style.family = family;
        return ui::layout(WebClampedText(text, style, 3, 90, ui::HorizontalAlignment::leading, false),
                          ui::ProposedSize::ideal(), environment)
            .frame.height();
    };
    const WebTextStyle style = body();
    EXPECT_NEAR(height(WebFontFamily::mono, false), 3 * style.leading, 0.01);
    EXPECT_NEAR(height(WebFontFamily::sans, true), 3 * style.leading, 0.01);
    // The difference is taken without its sign, since native text may come out taller or shorter
    // than the web lines.
    EXPECT_GT(std::abs(height(WebFontFamily::sans, false) - 3 * style.leading), 0.01)
        << "native text sets its own line boxes";
}

} // namespace
} // namespace quorin
