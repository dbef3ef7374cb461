/*
 * Checks native line breaking from its smallest step upwards: cutting a text into pieces, joining
 * the pieces into greedy, balanced or pretty lines, and remembering widths and results. Most
 * wrapping tests pass in their own measuring function, which makes every width a round number that
 * can be added up by hand. The last test measures with the bundled fonts instead and finds its
 * results in the shared memo afterwards.
 */
#include "design/WebPrettyWrap.hpp"

#include "tests/support/BundledFonts.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <map>

namespace quorin {
namespace {

using Lines = std::vector<std::string>;

// Ten points a character, the space included.
double tenAPoint(std::string_view text) {
    // Counts characters rather than bytes, so an accented letter is also ten wide. The size is
    // passed because a string_view need not end in a null byte.
    return static_cast<double>(g_utf8_strlen(text.data(), text.size())) * 10;
}

// The flag of a piece is false when the piece was cut after a hyphen, so that no space is put back
// when it is joined to the next one.
struct PieceCase {
    std::string text;
    std::vector<WebPrettyWrap::Piece> pieces;
};

// A hyphen is a cut only with a letter on both sides, accented letters included, so "3-4", "a-1"
// and "a--b" stay whole. Each further space gives an empty piece, which lets "a  b" be rebuilt
// with both of its spaces. An empty text still gives one piece.
TEST(WebPrettyWrapPieces, SpacesAndLetterHyphenLetter) {
    const PieceCase cases[] = {
        {"", {{"", true}}},
        {"word", {{"word", true}}},
        {"e-mail", {{"e-", false}, {"mail", true}}},
        {"3-4", {{"3-4", true}}},
        {"-x", {{"-x", true}}},
        {"x-", {{"x-", true}}},
        {"a-1", {{"a-1", true}}},
        {"well-known-fact", {{"well-", false}, {"known-", false}, {"fact", true}}},
        {"\u00e9-\u00fc", {{"\u00e9-", false}, {"\u00fc", true}}},
        {"a--b", {{"a--b", true}}},
        {"a  b", {{"a", true}, {"", true}, {"b", true}}},
        {" a", {{"", true}, {"a", true}}},
    };
    for (const PieceCase& c : cases)
        EXPECT_EQ(WebPrettyWrap::pieces(c.text), c.pieces) << c.text;
}

// One text and width with the lines expected from each of the three ways of wrapping.
struct WrapCase {
    const char* name;
    std::string text;
    double width;
    Lines greedy;
    Lines balanced;
    Lines pretty;
};

TEST(WebPrettyWrap, GreedyBalancedAndPretty) {
    // In "aa bb cc dd ee" at 120, greedy fills 110 and leaves "ee"; balanced narrows to 80, where
    // "aa bb cc" still fits and the count stays two. In the pretty case two breaks end in "dddd e"
    // and cost the same, 10² + 60² before the last line; the one with the fuller first line is
    // expected. When some piece fits no line, as at width zero, greedy gives it a line of its own
    // while pretty returns the text whole.
    const WrapCase cases[] = {
        {"one line comes back unchanged", "aaa bbb", 100, {"aaa bbb"}, {"aaa bbb"}, {"aaa bbb"}},
        {"one piece is never wrapped",
         "aaaaaaaaaaaaaaa",
         50,
         {"aaaaaaaaaaaaaaa"},
         {"aaaaaaaaaaaaaaa"},
         {"aaaaaaaaaaaaaaa"}},
        {"balanced takes the narrowest width",
         "aa bb cc dd ee",
         120,
         {"aa bb cc dd", "ee"},
         {"aa bb cc", "dd ee"},
         {"aa bb cc", "dd ee"}},
        {"pretty avoids a short last line",
         "aaaa bbbb cccc dddd e",
         100,
         {"aaaa bbbb", "cccc dddd", "e"},
         {"aaaa bbbb", "cccc dddd", "e"},
         {"aaaa bbbb", "cccc", "dddd e"}},
        {"e-mail cuts after its hyphen",
         "send e-mail now",
         80,
         {"send e-", "mail now"},
         {"send e-", "mail now"},
         {"send e-", "mail now"}},
        {"3-4 stays whole",
         "pages 3-4 here",
         60,
         {"pages", "3-4", "here"},
         {"pages", "3-4", "here"},
         {"pages", "3-4", "here"}},
        {"two spaces survive in a line", "a  b cc", 60, {"a  b", "cc"}, {"a  b", "cc"}, {"a  b", "cc"}},
        {"a piece wider than the width",
         "a bbbbbbbbbb c",
         50,
         {"a", "bbbbbbbbbb", "c"},
         {"a", "bbbbbbbbbb", "c"},
         {"a bbbbbbbbbb c"}},
        {"fits within a hundredth",
         "aaaaa bbbbb",
         109.995,
         {"aaaaa bbbbb"},
         {"aaaaa bbbbb"},
         {"aaaaa bbbbb"}},
        {"zero width keeps the text whole", "aa bb", 0, {"aa", "bb"}, {"aa", "bb"}, {"aa bb"}},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(WebPrettyWrap::greedy(c.text, c.width, tenAPoint), c.greedy) << c.name;
        EXPECT_EQ(WebPrettyWrap::balanced(c.text, c.width, tenAPoint), c.balanced) << c.name;
        EXPECT_EQ(WebPrettyWrap::pretty(c.text, c.width, WebPrettyWrap::lastLine, tenAPoint), c.pretty)
            << c.name;
    }
}

// The fraction times the width is the target of the last line: 0.85 × 200 = 170 and 0.75 × 200 =
// 150. Other lines pay the square of their unused width, and "a b" pays nothing because 185 + 10 +
// 5 fills the 200 exactly.
TEST(WebPrettyWrap, TheLastLineCostsOnlyBelowItsTarget) {
    // Width 200; pieces 185, 5 and 150 wide, spaces 10.
    const auto measure = [](std::string_view text) {
        // Looking up a text that is not in the map throws, so the wrapping has to add up pieces
        // and spaces and may not measure a joined line such as "a b".
        const std::map<std::string_view, double> widths{{" ", 10}, {"a", 185}, {"b", 5}, {"c", 150}};
        return widths.at(text);
    };
    // Target 170: "a b" | "c" costs 0 + 20² = 400 (a last line of 150), "a" | "b c" costs 15² + 5² = 250.
    EXPECT_EQ(WebPrettyWrap::pretty("a b c", 200, 0.85, measure), (Lines{"a", "b c"}));
    // Target 150: a last line of 150 costs nothing, so "a b" | "c" costs 0.
    EXPECT_EQ(WebPrettyWrap::pretty("a b c", 200, 0.75, measure), (Lines{"a b", "c"}));
}

TEST(WebPrettyWrap, BalancedBisectsToWithinHalfAPoint) {
    // A two-line text at 300: the narrowest width keeping two lines is the wider half, 150.
    const auto measure = [](std::string_view text) {
        return text == " " ? 10.0 : static_cast<double>(text.size()) * 10;
    };
    const std::string text = "aaaaaaaaaaaaaaa bbbbbbbbbb ccccc";
    // The first two words take 150 + 10 + 100 = 260; the third would bring the line to 320.
    EXPECT_EQ(WebPrettyWrap::greedy(text, 300, measure), (Lines{"aaaaaaaaaaaaaaa bbbbbbbbbb", "ccccc"}));
    // Moving the second word down gives lines of 150 and 100 + 10 + 50 = 160.
    EXPECT_EQ(WebPrettyWrap::balanced(text, 300, measure), (Lines{"aaaaaaaaaaaaaaa", "bbbbbbbbbb ccccc"}));
    // The search stops within 0.5 of 149.99: at 149.4 greedy needs three lines.
    EXPECT_EQ(WebPrettyWrap::greedy(text, 149.4, measure).size(), 3u);
}

TEST(WebPrettyWrapMemo, TablesEmptyWholeWhenTheyPassTheirLimits) {
    WebPrettyWrap::Memo memo;
    const WebTextStyle style = WebTextStyle::role(WebTypeRole::body);
    // The loop includes the limit itself, so it stores one entry more than the limit. The size is
    // checked before an entry is added, which is why the table can hold 20001 and is emptied only
    // by the store after that.
    for (std::size_t i = 0; i <= WebPrettyWrap::Memo::widthLimit; ++i)
        memo.storeWidth(std::to_string(i), style, 1);
    EXPECT_EQ(memo.widthCount(), 20001u) << "20000 is within the limit; the table empties only past it";
    memo.storeWidth("next", style, 2);
    EXPECT_EQ(memo.widthCount(), 1u);
    EXPECT_EQ(memo.width("next", style), 2);
    // Emptying drops the old entries together, not just the oldest.
    EXPECT_EQ(memo.width("0", style), std::nullopt);

    for (std::size_t i = 0; i <= WebPrettyWrap::Memo::wrappedLimit; ++i)
        memo.storeWrapped(std::to_string(i), style, 100, 0.85, {"x"});
    EXPECT_EQ(memo.wrappedCount(), 4001u);
    memo.storeWrapped("next", style, 100, 0.85, {"n"});
    EXPECT_EQ(memo.wrappedCount(), 1u);
    EXPECT_EQ(memo.wrapped("next", style, 100, 0.85), (Lines{"n"}));
    // The last-line fraction and the width both belong to the key, so a near miss in either finds
    // nothing.
    EXPECT_EQ(memo.wrapped("next", style, 100, 0.8), std::nullopt);
    EXPECT_EQ(memo.wrapped("next", style, 101, 0.85), std::nullopt);
}

TEST(WebPrettyWrapMemo, KeysTellStylesAndFamiliesApart) {
    WebPrettyWrap::Memo memo;
    const WebTextStyle sans = WebTextStyle::role(WebTypeRole::body);
    WebTextStyle display = sans;
    display.family = WebFontFamily::display;
    memo.storeWidth("x", sans, 7);
    EXPECT_EQ(memo.width("x", sans), 7);
    EXPECT_EQ(memo.width("x", display), std::nullopt);
    // The weight is part of the key too, since it changes how wide a text is.
    EXPECT_EQ(memo.width("x", sans.withWeight(600)), std::nullopt);
}

TEST(WebPrettyWrapFonts, PrettyLinesFitAndAreRemembered) {
    const auto& source = *testing::bundledFontSource();
    const WebTextStyle style = WebTextStyle::role(WebTypeRole::body);
    const std::string text = "Reservations open two months ahead, so book Saiho-ji early.";
    const Lines pretty = WebPrettyWrap::lines(text, style, 160, WebPrettyWrap::lastLine, source);
    const Lines greedy = WebPrettyWrap::greedy(text, style, 160, source);
    ASSERT_GE(pretty.size(), 2u);
    EXPECT_EQ(pretty.size(), greedy.size()) << "pretty keeps the greedy line count";
    std::string joined;
    for (const std::string& line : pretty) {
        EXPECT_LE(WebPrettyWrap::width(line, style, source), 160.01) << line;
        // Joining with spaces restores the text only if no line ends at the hyphen of Saiho-ji;
        // another font, width or text could break there and fail the comparison below.
        joined += line + " ";
    }
    EXPECT_EQ(joined, text + " ");
    // The call to lines above left its result in the shared memo under this same text, style,
    // width and fraction.
    EXPECT_EQ(WebPrettyWrap::Memo::shared().wrapped(text, style, 160, WebPrettyWrap::lastLine), pretty);
    EXPECT_TRUE(WebPrettyWrap::Memo::shared().width("early.", style).has_value());
}

} // namespace
} // namespace quorin
