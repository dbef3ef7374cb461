// The measured word wrap of card titles on the bundled faces: greedy lines, the line limit, the
// ellipsis on a cut word and on an overflowing last line, and the view that draws the lines.
#include "design/WordWrappedText.hpp"
#include "design/QuorinFont.hpp"
#include "tests/design/DrawnCommands.hpp"
#include "ui/Accessibility.hpp"
#include "ui/TextLayout.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorin {
namespace {

using Lines = std::vector<std::string>;

// Word wrapping is checked twice here, first as plain strings from WordWrap::lines and then as the
// rows a drawn WordWrappedText shows. The limits of the close fits are measured with the same
// source and font that the wrapper gets, so the cases hold no glyph widths of their own. The view
// tests draw titleView, read the rows back with shownRows and compare them with the wrapper's
// answer. That comparison needs this font to keep the family, size, weight and tracking that
// titleView passes.
const ui::Font titleFont = QuorinFonts::font(FontFamily::display, 16, FontWeight::medium, false);

const ui::FontSource& source() {
    return *testing::bundledFontSource();
}

// Gives the exact width of a text on one line, which the cases use as the limit at which that text
// just fits.
double measured(std::string_view text, double tracking = 0) {
    return ui::measureWidth(source(), titleFont, tracking, text);
}

// Puts the tracking last so that it can default to 0; WordWrap::lines takes it before the width.
Lines wrapped(std::string_view text, double width, int maxLines, double tracking = 0) {
    return WordWrap::lines(text, source(), titleFont, tracking, width, maxLines);
}

// Greedy filling with a limit, traced on "aaa aaa aaa aaa aaa" at the width of two words and two
// lines: the first line takes two words, and the second could too, but a fifth word is left over.
// The last line then needs an ellipsis, "aaa aaa…" is wider than the limit, and the line drops a
// word to become "aaa…". With four words nothing is left over and no ellipsis appears.
TEST(WordWrapTest, LinesForEveryEdgeCase) {
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::string text;
        // Zero, negative, infinite and NaN widths switch wrapping off: the words come back on one
        // line, joined by single spaces.
        double width;
        // Zero and negative limits both give an empty list, even when there are words.
        int maxLines;
        // No-break spaces do not separate words, but they are trimmed from a cut word and take no
        // room from it, so "alp…" still fits in its own width.
        Lines expected;
    } cases[] = {
        {"empty text", "", 200, 2, {}},
        {"white space only", "  \n\t  ", 200, 2, {}},
        {"no lines", "alpha beta", 200, 0, {}},
        {"negative lines", "alpha beta", 200, -3, {}},
        {"zero width joins the words", "alpha  beta\ngamma", 0, 1, {"alpha beta gamma"}},
        {"negative width", "alpha  beta\ngamma", -4, 1, {"alpha beta gamma"}},
        {"infinite width", "alpha\tbeta gamma", infinity, 1, {"alpha beta gamma"}},
        {"not a number", "alpha\tbeta gamma", std::nan(""), 1, {"alpha beta gamma"}},
        {"separator runs act as one space", "alpha  beta\ngamma\tdelta", 1000, 1, {"alpha beta gamma delta"}},
        {"a carriage return belongs to its word", "alpha\r\nbeta", 1000, 3, {"alpha\r\nbeta"}},
        {"an exact fit is kept whole", "alpha beta", measured("alpha beta"), 1, {"alpha beta"}},
        {"just short of a fit wraps", "alpha beta", measured("alpha beta") - 0.01, 2, {"alpha", "beta"}},
        {"two of three words fit with the ellipsis",
         "alpha beta gamma",
         measured("alpha beta…"),
         1,
         {"alpha beta…"}},
        {"only the first word fits with the ellipsis",
         "alpha beta gamma",
         measured("alpha beta"),
         1,
         {"alpha…"}},
        {"the first word is cut to fit", "alphabet beta gamma", measured("alph…"), 1, {"alph…"}},
        {"a first word too wide ends the text", "alphabet beta gamma", measured("alph…"), 3, {"alph…"}},
        {"a later word too wide is cut on its own line",
         "to supercalifragilistic",
         measured("supercal…"),
         3,
         {"to", "supercal…"}},
        {"a later word too wide at the limit ends the last line",
         "to supercalifragilistic",
         measured("supercal…"),
         1,
         {"to…"}},
        {"the last line loses words before characters",
         "one two three four",
         measured("one two three"),
         1,
         {"one two…"}},
        {"every line used, the rest dropped",
         "aaa aaa aaa aaa aaa",
         measured("aaa aaa"),
         2,
         {"aaa aaa", "aaa…"}},
        {"all words placed, no ellipsis", "aaa aaa aaa aaa", measured("aaa aaa"), 2, {"aaa aaa", "aaa aaa"}},
        {"nothing fits but the ellipsis", "alpha", 1, 2, {"…"}},
        {"a cut word is trimmed of its blanks", "\u00a0\u00a0alphabet", measured("alp…"), 1, {"alp…"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapped(c.text, c.width, c.maxLines), c.expected) << c.name;
}

TEST(WordWrapTest, TrackingTakesPartInEveryFit) {
    // Measured without tracking, so the pair fits exactly at 0 and a tracking of 0.5 is enough to
    // push the second word down.
    const double width = measured("alpha beta");
    EXPECT_EQ(wrapped("alpha beta", width, 2), (Lines{"alpha beta"}));
    EXPECT_EQ(wrapped("alpha beta", width, 2, 0.5), (Lines{"alpha", "beta"}));
    // The tracked width of the pair, and it fits again.
    EXPECT_EQ(wrapped("alpha beta", measured("alpha beta", 0.5), 2, 0.5), (Lines{"alpha beta"}));
}

// The comparison has no slack, and it covers lines that end in an ellipsis. The widths stay well
// above that of the ellipsis, since at a width of 1 the table expects a bare "…" however wide it
// is.
TEST(WordWrapTest, EveryLineFitsTheWidth) {
    const std::string text = "The quarterly planning notes for the garden and the kitchen renovation";
    for (const double width : {40.0, 75.0, 120.0, 180.5, 260.0})
        for (const std::string& line : wrapped(text, width, 4))
            EXPECT_LE(measured(line), width) << line << " at " << width;
}

// The 1.25 and 0.005 are multiples of the font size: at 16 points the tests expect rows 20 points
// high and a tracking of 0.08.
ui::View titleView(std::string text, std::optional<double> width, int maxLines = 2) {
    return WordWrappedText(std::move(text), FontFamily::display, 16, FontWeight::medium, maxLines, 1.25,
                           0.005, width);
}

// Flattens the lines of the text commands in drawing order, so the result compares directly with a
// list from WordWrap::lines.
std::vector<std::string> shownRows(const facetest::DrawnFace& face) {
    std::vector<std::string> rows;
    for (const ui::TextCommand& text : face.texts())
        for (const ui::TextLine& line : text.layout->lines())
            rows.push_back(line.text);
    return rows;
}

TEST(WordWrappedTextTest, RowsOfTheFixedLineHeightInTheWidth) {
    const std::string title = "Quarterly planning notes for the garden";
    const auto face = facetest::drawFace(titleView(title, 120));
    const double tracking = 0.005 * 16;
    const Lines expected = WordWrap::lines(title, source(), titleFont, tracking, 120, 2);
    // Has to stop the test here, because back() on an empty list is undefined.
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_TRUE(expected.back().ends_with("…"));
    EXPECT_EQ(shownRows(face), expected);
    // The frame keeps the full 120 points rather than shrinking to its longest row.
    EXPECT_EQ(face.placed.frame.size.width, 120);
    EXPECT_EQ(face.placed.frame.size.height, 2 * 16 * 1.25);
    // Each row is centred in its own line box, one under the other.
    const auto texts = face.texts();
    // Reads one text command per row; 16 × 1.25 puts the second 20 points below the first.
    EXPECT_NEAR(texts[1].origin.y - texts[0].origin.y, 20, 1e-9);
}

TEST(WordWrappedTextTest, NoWordsDrawNoRowsButKeepTheWidthAndLabel) {
    // The label must be the text as given, blanks included, although nothing is drawn for it.
    for (const std::string text : {"", "   \t"}) {
        const auto face = facetest::drawFace(titleView(text, 150));
        EXPECT_TRUE(face.texts().empty());
        EXPECT_EQ(face.placed.frame.size.width, 150);
        const auto elements = ui::accessibleElements(face.placed);
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0].element.label, text);
    }
    // A limit of 0 lines draws nothing even for a word that would fit.
    EXPECT_TRUE(facetest::drawFace(titleView("Plans", 150, 0)).texts().empty());
}

// The rows are cut at 90 points, but the label must stay whole, so that a screen reader gets the
// full title.
TEST(WordWrappedTextTest, ReadAsOneElementWithTheWholeText) {
    const std::string title = "A title far too long for the two lines it is given here";
    const auto face = facetest::drawFace(titleView(title, 90));
    const auto elements = ui::accessibleElements(face.placed);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].element.label, title);
}

TEST(WordWrappedTextTest, AZeroOrInfiniteWidthShowsEveryWordOnOneRow) {
    for (const double width : {0.0, std::numeric_limits<double>::infinity()}) {
        const auto face = facetest::drawFace(titleView("alpha  beta\ngamma", width));
        EXPECT_EQ(shownRows(face), (std::vector<std::string>{"alpha beta gamma"})) << width;
    }
}

TEST(WordWrappedTextTest, WithoutAWidthItWrapsToTheOfferOnceLaidOut) {
    const std::string title = "Quarterly planning notes for the garden";
    // Before any layout has reported a width: 1 point, which holds only the ellipsis.
    EXPECT_EQ(shownRows(facetest::drawFace(titleView(title, std::nullopt))), (std::vector<std::string>{"…"}));

    // The host is 200 points wide and the frame 140, so rows that match a wrap at 140 show that
    // the view follows the width offered to it and not the host's.
    ui::ViewDriver driver(
        [title] { return titleView(title, std::nullopt).frame(140, 60, ui::Alignment::topLeading()); },
        {200, 60});
    driver.host().setEnvironment(facetest::faceEnvironment());
    // Runs the layout that reports the width; the draw below must come after it, or the rows would
    // still be those of the 1 point start.
    driver.advance(0);
    std::vector<facetest::Drawn> commands;
    const ui::DisplayList list = driver.host().draw();
    facetest::collect(list, 1, commands);
    std::vector<std::string> rows;
    for (const facetest::Drawn& drawn : commands)
        if (const auto* text = std::get_if<ui::TextCommand>(drawn.command))
            rows.push_back(text->layout->lines().front().text);
    const Lines expected = WordWrap::lines(title, source(), titleFont, 0.005 * 16, 140, 2);
    EXPECT_EQ(rows, expected);
    // Guards the comparison above: a title that fitted on one row would not show that wrapping
    // took place.
    EXPECT_GT(expected.size(), 1u);
}

} // namespace
} // namespace quorin
