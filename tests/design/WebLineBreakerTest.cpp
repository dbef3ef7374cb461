/*
 * Checks how styled runs of text are broken into lines under greedy, pretty, balanced and
 * last-line-weighted wrapping. Most tests pass in a made-up measuring function with round widths,
 * so that each expected break can be worked out by hand. The optimal wraps are judged by cost: the
 * square of the space left over on each line, added up. The last two tests measure with the
 * bundled fonts instead, and compare widths with one another rather than with fixed numbers.
 */
#include "design/WebLineBreaker.hpp"

#include "tests/support/BundledFonts.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <cmath>

namespace quorin {
namespace {

// Ten points a character, twelve at weight 700: line widths are easy to work out.
double tenAPoint(const std::vector<WebRun>& runs) {
    // Counts characters, not bytes: the guillemets and the Unicode hyphen used below take several
    // bytes in UTF-8 but must count as one. Spaces count too, so "aaa bbb" is 70 wide.
    double width = 0;
    for (const WebRun& run : runs)
        width += static_cast<double>(g_utf8_strlen(run.text.c_str(), -1)) * (run.weight == 700 ? 12 : 10);
    return width;
}

// Joins the runs of each line, so weight and colour are lost; tests that care about them compare
// WebLine values directly.
std::vector<std::string> texts(const std::vector<WebLine>& lines) {
    std::vector<std::string> out;
    for (const WebLine& line : lines) {
        std::string text;
        for (const WebRun& run : line)
            text += run.text;
        out.push_back(text);
    }
    return out;
}

std::vector<std::string> broken(const std::string& text, double width, WebTextWrap wrap) {
    return texts(WebLineBreaker::lines({WebRun(text)}, width, wrap, tenAPoint));
}

struct BreakCase {
    const char* name;
    std::string text;
    double width;
    std::vector<std::string> greedy;
    std::vector<std::string> pretty;
};

TEST(WebLineBreaker, GreedyAndOptimalFit) {
    // For "aaaaaaaa b cccccc" at 100, greedy leaves 0 and 40 over, costing 0 + 1600, while the
    // even split leaves 20 and 20, costing 400 + 400 = 800, and wins. The last two cases surround
    // the tolerance: the text is 110 wide, and 109.995 is within 0.01 of it while 109.985 is not.
    const BreakCase cases[] = {
        {"empty", "", 100, {}, {}},
        {"one line", "aaa bbb", 100, {"aaa bbb"}, {"aaa bbb"}},
        {"the space after a guillemet holds",
         "Notes \u203A Travel \u203A Kyoto",
         100,
         {"Notes", "\u203A Travel", "\u203A Kyoto"},
         {"Notes", "\u203A Travel", "\u203A Kyoto"}},
        {"and after the opening one", "x \u2039 back", 40, {"x", "\u2039 back"}, {"x", "\u2039 back"}},
        {"after a hyphen, which stays", "well-known", 60, {"well-", "known"}, {"well-", "known"}},
        // Leading spaces of a line stay, so the optimal fit prefers the wider " bb".
        {"after a hyphen before a space", "aa - bb", 40, {"aa -", "bb"}, {"aa -", " bb"}},
        {"after a unicode hyphen", "well\u2010known", 60, {"well\u2010", "known"}, {"well\u2010", "known"}},
        {"a digit hyphen too", "3-4", 20, {"3-", "4"}, {"3-", "4"}},
        {"trailing spaces go, leading stay", "  lead  word", 60, {"  lead", "word"}, {"  lead", " word"}},
        {"overflowing word stands alone",
         "a bbbbbbbbbb c",
         50,
         {"a", "bbbbbbbbbb", "c"},
         {"a", "bbbbbbbbbb", "c"}},
        {"overflowing word first", "bbbbbbbbbb a", 50, {"bbbbbbbbbb", "a"}, {"bbbbbbbbbb", "a"}},
        {"optimal evens two lines",
         "aaaaaaaa b cccccc",
         100,
         {"aaaaaaaa b", "cccccc"},
         {"aaaaaaaa", "b cccccc"}},
        {"fits within a hundredth", "aaaaa bbbbb", 109.995, {"aaaaa bbbbb"}, {"aaaaa bbbbb"}},
        {"not beyond it", "aaaaa bbbbb", 109.985, {"aaaaa", "bbbbb"}, {"aaaaa", "bbbbb"}},
    };
    for (const BreakCase& c : cases) {
        EXPECT_EQ(broken(c.text, c.width, WebTextWrap::greedy()), c.greedy) << c.name;
        EXPECT_EQ(broken(c.text, c.width, WebTextWrap::pretty()), c.pretty) << c.name;
        // Balance has no column of its own in the table; it is held to the pretty result.
        EXPECT_EQ(broken(c.text, c.width, WebTextWrap::balance()), c.pretty)
            << c.name << ": balance is pretty";
    }
}

TEST(WebLineBreaker, ALineOfSpacesOnlyHasNoRuns) {
    // The five spaces measure 50, too wide to share a line of 20 with the word. They take a line
    // of their own, and dropping trailing spaces then empties it. Callers therefore have to cope
    // with a line that has no runs.
    const auto lines = WebLineBreaker::lines({WebRun("     aaaa")}, 20, WebTextWrap::greedy(), tenAPoint);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].empty());
    EXPECT_EQ(lines[1], (WebLine{WebRun("aaaa")}));
}

TEST(WebLineBreaker, LastLineWeighting) {
    // Measures 100 and 60 when set greedily, or 80 and 80 when set evenly.
    const std::string twoLines = "aaaaaaaa b cccccc";
    // Greedy sets it in two lines, so the weighted pretty keeps greedy.
    EXPECT_EQ(broken(twoLines, 100, WebTextWrap::iPhonePretty()),
              (std::vector<std::string>{"aaaaaaaa b", "cccccc"}));
    // Every line counted: 0 + 1600 × factor against 400 + 400 × factor.
    EXPECT_EQ(broken(twoLines, 100, WebTextWrap::prettyAllLastWeighted(0.6)),
              (std::vector<std::string>{"aaaaaaaa", "b cccccc"}));
    // With 0.1 the greedy setting costs 0 + 160 and the even one 400 + 40, so the result flips
    // back to greedy.
    EXPECT_EQ(broken(twoLines, 100, WebTextWrap::prettyAllLastWeighted(0.1)),
              (std::vector<std::string>{"aaaaaaaa b", "cccccc"}));

    // The lines are 100, 60 and 80 wide when set greedily. With three lines the weighted search is
    // used, unlike the two-line text above.
    const std::string threeLines = "aaaaaaaa b cccccc dddddddd";
    EXPECT_EQ(broken(threeLines, 100, WebTextWrap::greedy()),
              (std::vector<std::string>{"aaaaaaaa b", "cccccc", "dddddddd"}));
    // Greedy costs 0 + 1600 + 0.6 * 400 = 1840, against 400 + 400 + 240 = 1040 for this setting.
    // The last line is the same in both, as "cccccc dddddddd" would be 150 wide.
    EXPECT_EQ(broken(threeLines, 100, WebTextWrap::iPhonePretty()),
              (std::vector<std::string>{"aaaaaaaa", "b cccccc", "dddddddd"}));
    EXPECT_EQ(broken(threeLines, 100, WebTextWrap::iPhonePretty()),
              broken(threeLines, 100, WebTextWrap::prettyAllLastWeighted(0.6)));
}

// Both settings leave 10 on one line and 40 on the other, so each costs 100 + 1600 = 1700 and only
// the tie rule decides. A change in the order or strictness of the comparison would show up here.
TEST(WebLineBreaker, EqualCostsTakeTheLaterStart) {
    // "aa bb" + "cc" and "aa" + "bb cc" cost alike: the shorter last line wins.
    EXPECT_EQ(broken("aa bb cc", 60, WebTextWrap::pretty()), (std::vector<std::string>{"aa bb", "cc"}));
}

TEST(WebLineBreaker, RunsKeepTheirWeightAndColourAcrossLines) {
    const RGBA red{200, 30, 30, 1};
    const std::vector<WebRun> runs{WebRun("Hello ", 700), WebRun("big ", std::nullopt, red), WebRun("world")};
    const auto oneLine = WebLineBreaker::lines(runs, 500, WebTextWrap::greedy(), tenAPoint);
    ASSERT_EQ(oneLine.size(), 1u);
    EXPECT_EQ(oneLine[0],
              (WebLine{WebRun("Hello ", 700), WebRun("big ", std::nullopt, red), WebRun("world")}));

    // "Hello " in bold is 72 and "big" 30, so they cannot share 70, nor can "big world" at 90. The
    // space at the end of a run is dropped where the line breaks, while the run keeps its weight
    // and colour.
    const auto split = WebLineBreaker::lines(runs, 70, WebTextWrap::greedy(), tenAPoint);
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[0], (WebLine{WebRun("Hello", 700)}));
    EXPECT_EQ(split[1], (WebLine{WebRun("big", std::nullopt, red)}));
    EXPECT_EQ(split[2], (WebLine{WebRun("world")}));
}

// The weighted wrap looks at the greedy setting as well as the optimal one, and both can need the
// same stretch of text. Measuring is the costly part with real fonts, so a repeated candidate must
// reuse its first width.
TEST(WebLineBreaker, EachCandidateIsMeasuredOnce) {
    std::map<std::string, int> measured;
    const WebLineBreaker::Measure counting = [&](const std::vector<WebRun>& runs) {
        std::string text;
        for (const WebRun& run : runs)
            text += run.text;
        // The text alone can serve as the key because all words differ and there is only one
        // style, so no two candidates read alike.
        ++measured[text];
        return tenAPoint(runs);
    };
    WebLineBreaker::lines({WebRun("one two three four five six")}, 90, WebTextWrap::iPhonePretty(), counting);
    for (const auto& [text, times] : measured)
        EXPECT_EQ(times, 1) << text;
}

TEST(WebLineBreakerFonts, BoldRunsMeasureWiderAndLinesFitTheWidth) {
    const auto& source = *testing::bundledFontSource();
    const WebTextStyle style = WebTextStyle::role(WebTypeRole::body);
    const double regular = WebLineBreaker::width({WebRun("Kyoto in November")}, style, source);
    const double bold = WebLineBreaker::width({WebRun("Kyoto in November", 700)}, style, source);
    EXPECT_GT(regular, 50);
    EXPECT_GT(bold, regular);

    // The spaces sit at the edges of the runs, so breaks can fall next to a change of weight.
    const std::vector<WebRun> runs{WebRun("Temples to see in "), WebRun("Kyoto", 700),
                                   WebRun(" before the leaves fall")};
    for (WebTextWrap wrap : {WebTextWrap::greedy(), WebTextWrap::pretty(), WebTextWrap::iPhonePretty()}) {
        const auto lines = WebLineBreaker::lines(runs, style, 120, wrap, source);
        EXPECT_GE(lines.size(), 2u);
        std::string joined;
        for (const WebLine& line : lines) {
            // Allows the same hundredth of overflow that the breaker accepts when fitting a line.
            EXPECT_LE(WebLineBreaker::width(line, style, source), 120.01);
            for (const WebRun& run : line)
                joined += run.text;
            // Puts back the space dropped at each break, and adds one after the last line, which
            // is why the expected text ends in a space. Lost or repeated words would change the
            // joined text.
            joined += ' ';
        }
        EXPECT_EQ(joined, "Temples to see in Kyoto before the leaves fall ");
    }
}

// Widths are kept across calls; each differing part of the run or the style is measured anew.
TEST(WebLineBreakerFonts, AKeptWidthAnswersOnlyTheSameRunsInTheSameStyle) {
    const auto& source = *testing::bundledFontSource();
    WebTextStyle style = WebTextStyle::role(WebTypeRole::body);
    const double plain = WebLineBreaker::width({WebRun("Kyoto in November")}, style, source);
    EXPECT_EQ(WebLineBreaker::width({WebRun("Kyoto in November")}, style, source), plain);
    EXPECT_GT(WebLineBreaker::width({WebRun("Kyoto in November", 700)}, style, source), plain);
    // Runs are measured separately and added up, so the total matches exactly. The weight has to
    // be part of what a kept width is matched by, or the bold half would get the regular answer.
    EXPECT_EQ(WebLineBreaker::width({WebRun("Kyoto in "), WebRun("November", 700)}, style, source),
              WebLineBreaker::width({WebRun("Kyoto in ")}, style, source) +
                  WebLineBreaker::width({WebRun("November", 700)}, style, source));
    EXPECT_LT(WebLineBreaker::width({WebRun("Kyoto in Novembe")}, style, source), plain);
    WebTextStyle spaced = style;
    spaced.letterSpacing = style.letterSpacing + 1;
    // One extra unit on each of 17 characters adds about 17; asking for 10 leaves room for how the
    // spacing is applied at the ends.
    EXPECT_GT(WebLineBreaker::width({WebRun("Kyoto in November")}, spaced, source), plain + 10);
    WebTextStyle larger = style;
    larger.size = style.size * 2;
    // Not a full 2, because the letter spacing stays the same while the size doubles.
    EXPECT_GT(WebLineBreaker::width({WebRun("Kyoto in November")}, larger, source), plain * 1.9);
    WebTextStyle unknown = style;
    // NaN is not equal to itself, so a key holding it cannot be matched by plain comparison. The
    // check below also fails if the width itself is NaN, so both calls must give the same ordinary
    // number.
    unknown.letterSpacing = std::nan("");
    EXPECT_EQ(WebLineBreaker::width({WebRun("Kyoto in November")}, unknown, source),
              WebLineBreaker::width({WebRun("Kyoto in November")}, unknown, source));
}

} // namespace
} // namespace quorin
