// The cards' line operations: spaces collapsed per line, the clamp with its ellipsis over
// paragraphs, pretty paragraphs through the shared memo, and the environment and mixer the
// cards read.
#include "design/CardTextLines.hpp"
#include "design/WebCardEnvironment.hpp"
#include "design/WebLineBreaker.hpp"
#include "design/WebPrettyWrap.hpp"
#include "tests/support/BundledFonts.hpp"
#include "ui/Environment.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorin {
namespace {

using Lines = std::vector<std::string>;

const ui::FontSource& fonts() {
    return *testing::bundledFontSource();
}

WebTextStyle excerpt() {
    return {WebFontFamily::sans, 13, 18, 400, -0.096};
}

Lines clamped(std::string_view text, int maxLines, double width) {
    return clampedWrappedLines(text, WebFontFamily::sans, maxLines, 13, 400, -0.096, width, fonts());
}

TEST(CardTextLinesTest, SpacesCollapseInsideEachLineAndLineBreaksStay) {
    const struct {
        const char* text;
        const char* collapsed;
    } cases[] = {
        {"  a   b  \n\n c ", "a b\n\nc"}, {"", ""}, {"   ", ""}, {"\n", "\n"}, {"a\tb  \t c", "a\tb \t c"},
        {"one two", "one two"},
    };
    for (const auto& [text, collapsed] : cases)
        EXPECT_EQ(collapsedLineSpaces(text), collapsed) << '"' << text << '"';
}

TEST(CardTextLinesTest, TheClampCountsBlankParagraphsAndEndsInAnEllipsis) {
    EXPECT_EQ(clamped("a\n\nb", 2, 200), (Lines{"a", " \u2026"}));
    EXPECT_EQ(clamped("a\n\nb", 3, 200), (Lines{"a", " ", "b"}));
    EXPECT_EQ(clamped("a\n\nb", 4, 200), (Lines{"a", " ", "b"}));
    for (const auto& [limit, width] : {std::pair{0, 200.0}, {-1, 200.0}, {3, 0.0}, {3, -4.0}})
        EXPECT_TRUE(clamped("a\n\nb", limit, width).empty()) << limit << " " << width;
}

TEST(CardTextLinesTest, TheClampBreaksLongParagraphsAsThePhoneDoesAndTrimsEveryLine) {
    const std::string text = "  Pack the tent,   the stove and two warm blankets before Friday evening  ";
    const Lines all = clamped(text, 100, 110);
    ASSERT_GE(all.size(), 3u);
    std::string joined;
    for (const std::string& line : all) {
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        EXPECT_LE(WebLineBreaker::width({WebRun(line)}, excerpt(), fonts()), 110.5) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, collapsedLineSpaces(text));
    const auto broken = WebLineBreaker::lines({WebRun(collapsedLineSpaces(text))}, excerpt(), 110,
                                              WebTextWrap::iPhonePretty(), fonts());
    EXPECT_EQ(all.size(), broken.size());

    const Lines two = clamped(text, 2, 110);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], all[0]);
    EXPECT_EQ(two[1], all[1] + "\u2026");
}

TEST(CardTextLinesTest, PrettyParagraphsKeepBlankLinesAndANoWidthTextIsUntouched) {
    const std::string raw = "  first  line \n\nsecond";
    EXPECT_EQ(prettyParagraphLines(raw, excerpt(), 0, fonts()), (Lines{raw}));
    EXPECT_EQ(prettyParagraphLines(raw, excerpt(), -1, fonts()), (Lines{raw}));
    EXPECT_EQ(prettyParagraphLines(raw, excerpt(), 300, fonts()), (Lines{"first line", "", "second"}));

    const std::string long_ = "The quick brown fox jumps over the lazy dog while the cat sleeps in the sun";
    const Lines lines = prettyParagraphLines(long_ + "\n" + long_, excerpt(), 120, fonts());
    const auto one = WebPrettyWrap::lines(long_, excerpt(), 120, WebPrettyWrap::lastLine, fonts());
    ASSERT_GE(one.size(), 2u);
    Lines twice = one;
    twice.insert(twice.end(), one.begin(), one.end());
    EXPECT_EQ(lines, twice);
}

TEST(CardTextLinesTest, PrettyParagraphsAreRememberedAndTheMemoStartsAfreshPastItsLimit) {
    auto& memo = WebPrettyWrap::Memo::shared();
    const std::string text = "A paragraph the memo has not seen before in this run of the tests";
    prettyParagraphLines(text, excerpt(), 97.25, fonts());
    EXPECT_TRUE(memo.wrapped(text, excerpt(), 97.25, WebPrettyWrap::lastLine).has_value());

    while (memo.wrappedCount() <= WebPrettyWrap::Memo::wrappedLimit)
        prettyParagraphLines("w" + std::to_string(memo.wrappedCount()), excerpt(), 50, fonts());
    prettyParagraphLines("one entry past the limit", excerpt(), 50, fonts());
    EXPECT_EQ(memo.wrappedCount(), 1u);
    EXPECT_FALSE(memo.wrapped(text, excerpt(), 97.25, WebPrettyWrap::lastLine).has_value());
}

TEST(CardTextLinesTest, TheCardEntriesDefaultToTheDesktopLookAndTheMixerWeighsTheFirstColour) {
    ui::Environment environment;
    EXPECT_FALSE(environment.entries.get(webCardMiniature));
    EXPECT_FALSE(environment.entries.get(webPhoneCards));
    EXPECT_EQ(environment.entries.get(webCardMenuRoom), 0);

    const RGBA ink{40, 60, 200, 1}, paper{250, 240, 220, 1};
    const CardColorMixer mix{ink, paper};
    const auto near = [](const RGBA& a, const RGBA& b) {
        return std::abs(a.r - b.r) < 0.01 && std::abs(a.g - b.g) < 0.01 && std::abs(a.b - b.b) < 0.01 &&
               std::abs(a.a - b.a) < 1e-9;
    };
    EXPECT_TRUE(near(mix(100), ink));
    EXPECT_TRUE(near(mix(0), paper));
    EXPECT_EQ(mix(62), ink.oklabMix(paper, 0.62));
}

} // namespace
} // namespace quorin
