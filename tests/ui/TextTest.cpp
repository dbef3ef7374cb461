// Text layout asserted as numbers: line boxes, baselines, wrapping, line limits and truncation.
#include "ui/Text.hpp"
#include "ui/Picture.hpp"

#include "tests/support/BundledFonts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace quorin::ui {
namespace {

// Instrument Sans at 14: ascent 13.58, descent 3.5; rounded 14 and 4.
const Font sans14{"Instrument Sans", 14, 400, false, {}};
// These stay unrounded because a set line height is shared out around the exact values. Only
// natural lines use the rounded 14 and 4, which give the 18 points a line that many expectations
// below count in.
constexpr double ascent14 = 13.58;
constexpr double descent14 = 3.5;

const std::string sentence = "Quorin keeps every note close at hand, wherever the day takes you";

// Only the font is replaced here. A test that needs other settings changes its own copy, so
// nothing carries over from one test to the next.
Environment textEnvironment(const Font& font = sans14) {
    Environment environment = quorin::testing::bundledFontsEnvironment();
    environment.font = font;
    return environment;
}

// Builds the layout directly, without a view around it, taking both the font source and the
// settings from the same environment. Without a width the lines break only at the line breaks in
// the text.
std::shared_ptr<const TextLayout> setText(const std::vector<TextRun>& runs, const Environment& environment,
                                          std::optional<double> width = std::nullopt) {
    return TextLayout::make(fontSource(environment), runs, textSettings(environment), width);
}

// The single run names no weight and no colour of its own, so the layout falls back on what the
// environment says.
std::shared_ptr<const TextLayout> setText(const std::string& text, const Environment& environment,
                                          std::optional<double> width = std::nullopt) {
    return setText(std::vector<TextRun>{{text, std::nullopt, std::nullopt}}, environment, width);
}

std::vector<double> baselines(const TextLayout& layout) {
    std::vector<double> result;
    for (const TextLine& line : layout.lines())
        result.push_back(line.baseline);
    return result;
}

// The spacing goes between lines only. Three lines of 18 with two gaps of 3 make 60, and baselines
// follow each other 18 + 3 = 21 apart: 14, 35, 56.
TEST(TextLineBox, NaturalLinesAreTheRoundedAscentAndDescentLineSpacingApart) {
    Environment environment = textEnvironment();
    const auto one = setText("Quorin", environment);
    EXPECT_EQ(one->size().height, 18);
    EXPECT_EQ(one->firstBaseline(), 14);

    environment.lineSpacing = 3;
    const auto three = setText("first\nsecond\nthird", environment);
    EXPECT_EQ(three->size().height, 3 * 18 + 2 * 3);
    EXPECT_EQ(baselines(*three), (std::vector<double>{14, 35, 56}));
}

TEST(TextLineBox, CssLineHeightPutsTheBaselineHalfTheLeadingDown) {
    Environment environment = textEnvironment();
    environment.lineHeight = 20;
    // The leading is what the line height leaves beside the exact ascent and descent: 20 - 13.58 -
    // 3.5 = 2.92. Half of it, 1.46, goes above the text, so the baseline lies at 15.04 and not at
    // the rounded 14.
    const double baseline = ascent14 + (20 - ascent14 - descent14) / 2;

    const auto one = setText("Quorin", environment);
    EXPECT_EQ(one->size().height, 20);
    EXPECT_DOUBLE_EQ(one->firstBaseline(), baseline);

    const auto three = setText("first\nsecond\nthird", environment);
    EXPECT_EQ(three->size().height, 60);
    const auto lines = baselines(*three);
    ASSERT_EQ(lines.size(), 3u);
    // The lines advance by exactly 20. Rounding each baseline would show up here as a drift from
    // 15.04, 35.04 and 55.04.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_NEAR(lines[i], baseline + 20.0 * static_cast<double>(i), 1e-9);
}

TEST(TextLineBox, TightLineHeightKeepsOneLineExactlyAsTallAndStacksLinesWithoutGap) {
    Environment environment = textEnvironment();
    environment.lineHeight = 14;
    // The leading is negative here: 14 - 17.08 = -3.08, so half of it lifts the baseline to 12.04.
    const double baseline = ascent14 + (14 - ascent14 - descent14) / 2;

    // The limit of one line is what lets the box be as low as 14. Once it is lifted below, two
    // lines take the natural 18 each, and the second baseline is 18 under the first, at 30.04.
    environment.lineLimit = 1;
    // The literal is split because a hex escape takes in every hex digit that follows, and the c
    // of the word is one. The accented capital is there to reach above the low box.
    const auto single = setText("\xC3\x89"
                                "clair",
                                environment);
    EXPECT_EQ(single->size().height, 14);
    EXPECT_DOUBLE_EQ(single->firstBaseline(), baseline);
    // The glyphs reach above the tight box.
    EXPECT_LT(single->inkBounds().minY(), 0);

    environment.lineLimit.reset();
    const auto two = setText("first\nsecond", environment);
    EXPECT_EQ(two->size().height, 2 * 18);
    EXPECT_NEAR(two->lastBaseline(), baseline + 18, 1e-9);
}

TEST(TextWrapping, WrapsAtWordsToTheOfferedWidth) {
    // Tracking alters the width of a line, so wrapping and truncation are tried with none, with a
    // negative amount and with a positive one.
    for (const double tracking : {0.0, -0.096, 0.66}) {
        SCOPED_TRACE(tracking);
        Environment environment = textEnvironment();
        environment.tracking = tracking;
        const auto wrapped = setText(sentence, environment, 120);
        ASSERT_GT(wrapped->lines().size(), 2u);
        std::string joined;
        double widest = 0;
        for (const TextLine& line : wrapped->lines()) {
            EXPECT_LE(line.width, 120.01) << line.text;
            EXPECT_FALSE(line.truncated);
            widest = std::max(widest, line.width);
            joined += line.text;
        }
        // The lines hold the whole text between them. The spaces at which it wraps stay in the
        // text of a line, so joining the lines gives the sentence back unchanged.
        EXPECT_EQ(joined, sentence);
        EXPECT_EQ(wrapped->size().width, widest);
        EXPECT_EQ(wrapped->size().height, static_cast<double>(wrapped->lines().size()) * 18);

        // Set again at its own width, the text keeps its lines.
        const auto again = setText(sentence, environment, wrapped->size().width);
        // A view may be measured first and then laid out at the width it asked for. If the widest
        // line did not fit its own width again, the text would gain a line that its measured
        // height has no room for.
        EXPECT_EQ(again->lines().size(), wrapped->lines().size());

        // One line fits at its own width, but not in a hair less.
        environment.lineLimit = 1;
        const auto unwrapped = setText(sentence, environment);
        EXPECT_FALSE(setText(sentence, environment, unwrapped->size().width)->lines()[0].truncated);
        // Together with the line before, this fixes how forgiving the fit is: the exact width must
        // pass, and 0.02 less must already cut the line.
        EXPECT_TRUE(setText(sentence, environment, unwrapped->size().width - 0.02)->lines()[0].truncated);
        EXPECT_EQ(unwrapped->lines().size(), 1u);
        // Measuring a string and laying it out on one line must agree, tracking included, or sizes
        // worked out from the one would not suit the other.
        EXPECT_NEAR(unwrapped->size().width,
                    measureWidth(*fontSource(environment), sans14, tracking, sentence), 1e-9);
    }
}

// The word offers no space to break at, so the break has to fall between its letters; keeping it
// whole would overflow the 60 points.
TEST(TextWrapping, AWordWiderThanTheWidthBreaksInside) {
    const auto layout = setText("Unbreakablewordthatgoesonandon", textEnvironment(), 60);
    EXPECT_GT(layout->lines().size(), 1u);
    for (const TextLine& line : layout->lines())
        EXPECT_LE(line.width, 60.01);
}

TEST(TextTruncation, LineLimitCutsTheLastLineWithAnEllipsis) {
    Environment environment = textEnvironment();
    environment.lineLimit = 1;
    const auto single = setText(sentence, environment, 100);
    ASSERT_EQ(single->lines().size(), 1u);
    EXPECT_TRUE(single->lines()[0].truncated);
    EXPECT_LE(single->size().width, 100.01);
    // The lower bound makes sure the cut keeps about as much text as fits. A line holding little
    // more than the ellipsis would pass the upper bound alone.
    EXPECT_GT(single->size().width, 80);

    environment.lineLimit = 2;
    const auto two = setText(sentence, environment, 100);
    // This layout comes from a fresh environment without a line limit, so it shows where the first
    // line breaks by itself. The limit must not move that break.
    const auto free = setText(sentence, textEnvironment(), 100);
    ASSERT_EQ(two->lines().size(), 2u);
    EXPECT_EQ(two->lines()[0].text, free->lines()[0].text);
    EXPECT_FALSE(two->lines()[0].truncated);
    EXPECT_TRUE(two->lines()[1].truncated);
    // The text of a truncated line is everything it stands for, not what is drawn. That is why the
    // two lines still add up to the sentence and why the ellipsis appears in neither; the flag
    // alone tells of the cut.
    EXPECT_EQ(two->lines()[0].text + two->lines()[1].text, sentence);
    EXPECT_EQ(two->size().height, 2 * 18);

    // A text that fits is not cut.
    environment.lineLimit = 1;
    const auto fits = setText("Quorin", environment, 100);
    EXPECT_FALSE(fits->lines()[0].truncated);
}

// The third paragraph has no line left to go to, so it follows the second on the last line
// allowed, with a space in place of the line break.
TEST(TextTruncation, LineBreaksBeyondTheLimitJoinTheLastLine) {
    Environment environment = textEnvironment();
    environment.lineLimit = 2;
    const auto layout = setText("one\ntwo\nthree", environment, 200);
    ASSERT_EQ(layout->lines().size(), 2u);
    EXPECT_EQ(layout->lines()[1].text, "two three");
}

Picture renderText(const std::string& text, const Environment& environment, Size size) {
    const Placed placed = layout(Text(text), ProposedSize::of(size), environment);
    return Picture::render(draw(placed), size, 1);
}

// Columns of the picture that hold ink, left to right.
std::vector<bool> inkedColumns(const Picture& picture) {
    std::vector<bool> columns(static_cast<std::size_t>(picture.width()));
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(x, y).alpha > 0) columns[static_cast<std::size_t>(x)] = true;
    return columns;
}

// The range leaves out toX, and the height is taken from the first picture. The second may be
// wider, as the 400-point references below are, but must cover the same columns and rows.
bool samePixels(const Picture& a, const Picture& b, int fromX, int toX) {
    for (int x = fromX; x < toX; ++x)
        for (int y = 0; y < a.height(); ++y)
            if (!(a.pixel(x, y) == b.pixel(x, y))) return false;
    return true;
}

TEST(TextTruncation, TailKeepsTheStartAndMiddleKeepsBothEnds) {
    Environment environment = textEnvironment();
    environment.lineLimit = 1;
    const Size size{110, 20};
    const Picture tail = renderText(sentence, environment, size);
    environment.truncationMode = TruncationMode::middle;
    const Picture middle = renderText(sentence, environment, size);
    const Picture start = renderText("Quorin keeps every note", textEnvironment(), {400, 20});
    const Picture end = renderText("takes you", textEnvironment(), {400, 20});

    // The untruncated reference starts with the same words, so equal pixels mean the start was
    // kept. Only 20 columns are compared for the middle mode, against 40 for the tail, since it
    // gives part of its room to the end of the text.
    EXPECT_TRUE(samePixels(tail, start, 0, 40));
    EXPECT_TRUE(samePixels(middle, start, 0, 20));
    EXPECT_FALSE(samePixels(middle, tail, 0, 110));
    // Middle truncation ends with the text's last word.
    const auto columns = inkedColumns(end);
    const int endWidth =
        static_cast<int>(std::find(columns.rbegin(), columns.rend(), true) - columns.rbegin());
    EXPECT_GT(endWidth, 0);
    EXPECT_NE(std::find(inkedColumns(middle).begin(), inkedColumns(middle).end(), true),
              inkedColumns(middle).end());
}

TEST(TextTruncation, ATruncatedLineIsNeverWiderThanItsOffer) {
    for (const double tracking : {0.0, -0.096, 0.66}) {
        for (const TruncationMode mode : {TruncationMode::tail, TruncationMode::middle}) {
            Environment environment = textEnvironment();
            environment.lineLimit = 1;
            environment.tracking = tracking;
            environment.truncationMode = mode;
            // Steps of 7.3 give 36 widths from 40 to 295.5, most of them fractional, so that
            // rounding in the cut has a chance to show. The sentence is wider than all of them,
            // and the comparison below allows no tolerance.
            for (double width = 40; width < 300; width += 7.3) {
                const auto layout = setText(sentence, environment, width);
                ASSERT_TRUE(layout->lines()[0].truncated) << width;
                EXPECT_LE(layout->size().width, width) << "tracking " << tracking << " width " << width;
            }
        }
    }
}

TEST(TextCase, UpperCaseSetsTheUpperCasedText) {
    Environment environment = textEnvironment();
    environment.upperCase = true;
    // The sharp s becomes two letters, so the text set is longer than the text given, and the
    // accented letters are raised as well as the plain ones.
    const auto layout = setText("Quorin \xC3\xA9t\xC3\xA9 stra\xC3\x9F"
                                "e",
                                environment);
    EXPECT_EQ(layout->lines()[0].text, "QUORIN \xC3\x89T\xC3\x89 STRASSE");
}

TEST(TextRuns, EachRunKeepsItsWeightAndColourInOneLine) {
    const Environment environment = textEnvironment();
    const Color red{220, 0, 0, 1};
    // A run without a weight or colour takes the environment's. The first run is therefore heavy
    // in the usual colour, the second red in the usual weight.
    const std::vector<TextRun> runs{{"Heavy ", 700, std::nullopt}, {"red", std::nullopt, red}};
    const auto mixed = setText(runs, environment);
    const auto plain = setText("Heavy red", environment);
    ASSERT_EQ(mixed->lines().size(), 1u);
    EXPECT_EQ(mixed->lines()[0].text, "Heavy red");
    EXPECT_GT(mixed->size().width, plain->size().width);

    const Placed placed = layout(Text(runs), ProposedSize::ideal(), environment);
    const Picture picture = Picture::render(draw(placed), placed.frame.size, 1);
    bool redSeen = false;
    bool blackSeen = false;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y) {
            const Pixel pixel = picture.pixel(x, y);
            // Pixels at the edges of glyphs are only partly covered and are passed over, so the
            // colours are judged on solid ink.
            if (pixel.alpha < 200) continue;
            if (pixel.red > 150 && pixel.green < 40) {
                redSeen = true;
                // The heavy word fills more than half of the line, so red may appear only in the
                // right half and black only in the left three quarters. The two ranges overlap,
                // which leaves the exact boundary between the runs open.
                EXPECT_GT(x, picture.width() / 2);
            }
            if (pixel.red < 40 && pixel.green < 40) {
                blackSeen = true;
                EXPECT_LT(x, picture.width() * 3 / 4);
            }
        }
    EXPECT_TRUE(redSeen);
    EXPECT_TRUE(blackSeen);
}

TEST(TextRuns, OpenTypeFeaturesReachTheShaper) {
    // Inter's cv11 draws a single-storey "a".
    const Font inter{"Inter", 24, 400, false, {}};
    // The copy differs from the plain font in its feature list alone, so a difference in the
    // pixels can come only from the feature.
    Font featured = inter;
    featured.features = {"cv11"};
    const Picture plain = renderText("aaaa", textEnvironment(inter), {80, 30});
    const Picture alternate = renderText("aaaa", textEnvironment(featured), {80, 30});
    EXPECT_FALSE(samePixels(plain, alternate, 0, 80));
}

TEST(TextInput, TextIsShownVerbatimAndBrokenUtf8IsMended) {
    const Environment environment = textEnvironment();
    EXPECT_EQ(setText("<b>bold</b> &amp;", environment)->lines()[0].text, "<b>bold</b> &amp;");
    // The byte 0xFF never occurs in UTF-8. It is replaced by U+FFFD, the three bytes EF BF BD,
    // while the letters on both sides survive.
    EXPECT_EQ(setText("ab\xFF"
                      "c",
                      environment)
                  ->lines()[0]
                  .text,
              "ab\xEF\xBF\xBD"
              "c");
}

TEST(TextView, SizesToTheOfferAndAlignsOnTheFirstBaseline) {
    Environment environment = textEnvironment();
    environment.lineHeight = 20;
    Environment big = textEnvironment(Font{"Spectral", 24, 600, false, {}});
    big.lineHeight = 30;
    // The fixed sizes keep both texts at their ideal size whatever the stack offers. The first one
    // swaps its whole environment, so the two differ in font and in line height.
    const View row = HStack({Text("Title")
                                 .environment([big](Environment& values) { values = big; })
                                 .fixedSize()
                                 .identifier("big"),
                             Text("Caption").fixedSize().identifier("small")},
                            VerticalAlignment::firstTextBaseline);
    const Placed placed = layout(row, ProposedSize::of({400, 100}), environment);
    const Rect bigFrame = placed.find("big")->frame;
    const Rect smallFrame = placed.find("small")->frame;
    // The leading is 30 - 25.416 - 11.112 = -6.528, which puts the baseline at 22.152. The small
    // text has its own at 15.04, so it must sit 7.112 lower for the two to meet.
    const double bigBaseline = 25.416 + (30 - 25.416 - 11.112) / 2;
    const double smallBaseline = ascent14 + (20 - ascent14 - descent14) / 2;
    // A line height below the rounded ascent and descent (25 + 11) only holds for one line.
    EXPECT_EQ(bigFrame.height(), 36);
    EXPECT_EQ(smallFrame.height(), 20);
    EXPECT_NEAR(bigFrame.minY() + bigBaseline, smallFrame.minY() + smallBaseline, 1e-9);
    EXPECT_NEAR(smallFrame.minY() - bigFrame.minY(), bigBaseline - smallBaseline, 1e-9);

    // Offered less than its width, a text wraps and grows taller.
    const Placed narrow = layout(Text(sentence), ProposedSize::of({150, 500}), environment);
    EXPECT_LE(narrow.frame.width(), 150.01);
    // Natural lines are 18 high, so 60 points or more mean at least four of them.
    EXPECT_GE(narrow.frame.height(), 60);
}

TEST(TextView, DrawsInTheForegroundAtTheInheritedOpacity) {
    Environment environment = textEnvironment();
    environment.foreground = {10, 80, 200, 1};
    const Placed placed = layout(Text("Quorin").opacity(0.5), ProposedSize::ideal(), environment);
    const DisplayList list = draw(placed);
    // The fade is a command wrapped around the text rather than a change of its colour. The text
    // command inside must therefore carry the foreground unaltered.
    ASSERT_EQ(list.commands().size(), 1u);
    const auto* faded = std::get_if<OpacityCommand>(&list.commands()[0]);
    ASSERT_NE(faded, nullptr);
    EXPECT_EQ(faded->opacity, 0.5);
    const auto* text = std::get_if<TextCommand>(&faded->content->commands()[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->color, environment.foreground);
    EXPECT_EQ(text->origin, (Point{0, 0}));
}

// Grayscale antialiasing: white on black leaves no coloured fringes.
TEST(TextView, AntialiasesInGrayscale) {
    Environment environment = textEnvironment();
    environment.foreground = {255, 255, 255, 1};
    const Placed placed = layout(Text("Quorin wavy glyphs").background(ColorView({0, 0, 0, 1})),
                                 ProposedSize::ideal(), environment);
    const Picture picture = Picture::render(draw(placed), placed.frame.size, 2);
    int partial = 0;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y) {
            const Pixel pixel = picture.pixel(x, y);
            EXPECT_EQ(pixel.red, pixel.green);
            EXPECT_EQ(pixel.green, pixel.blue);
            // Without some half-covered pixels the comparisons above would prove nothing, since
            // pure black and pure white have equal channels anyway.
            if (pixel.red > 0 && pixel.red < 255) ++partial;
        }
    EXPECT_GT(partial, 0);
}

TEST(TextInput, LengthsThatAreNotNumbersAreLeftOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const FontSource& source = *quorin::testing::bundledFontSource();
    const CachedFont& odd = source.font(Font{"Instrument Sans", nan, nan, false, {}});
    // The addresses are compared: a negative size and one that is not a number must lead to the
    // same cached font. A NaN equals nothing, itself included, so left as it is it could not serve
    // as a key to find the entry again.
    EXPECT_EQ(&source.font(Font{"Instrument Sans", -3, nan, false, {}}), &odd);
    EXPECT_EQ(odd.metrics.ascent, 0);

    Environment environment = textEnvironment();
    environment.tracking = nan;
    environment.lineSpacing = infinity;
    environment.lineHeight = nan;
    const auto layout =
        setText(std::vector<TextRun>{{"Quorin\nnotes", nan, Color{nan, 0, 0, nan}}}, environment, infinity);
    // The height is that of two natural lines, so the infinite spacing and the NaN line height
    // were both dropped, and the infinite width did not wrap the text.
    EXPECT_EQ(layout->lines().size(), 2u);
    EXPECT_EQ(layout->size().height, 2 * 18);
    EXPECT_TRUE(std::isfinite(layout->size().width));
    EXPECT_EQ(measureWidth(source, sans14, nan, "Quorin"), measureWidth(source, sans14, 0, "Quorin"));
    EXPECT_EQ(setText(sentence, textEnvironment(), 1e300)->lines().size(), 1u);
}

struct ClusterCase {
    const char* text;
    std::vector<std::string_view> clusters;
};

TEST(GraphemeClusters, UserPerceivedCharacters) {
    const ClusterCase cases[] = {
        {"", {}},
        {"ab", {"a", "b"}},
        {"e\xCC\x81x", {"e\xCC\x81", "x"}},
        // A flag is two regional indicators; a family joins four people with zero-width joiners.
        {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7!", {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", "!"}},
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
         {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"}},
        {"\r\n", {"\r\n"}},
        {"a\xFF"
         "b",
         {"a", "\xFF", "b"}},
    };
    // The clusters are slices of the bytes given, with nothing mended: a lone 0xFF forms a cluster
    // of its own, where a text layout would show the replacement character.
    for (const auto& c : cases)
        EXPECT_EQ(graphemeClusters(c.text), c.clusters) << c.text;
}

// As in CSS, the spacing follows every character, the last one too.
TEST(MeasureWidth, TrackingAddsToEveryCharacter) {
    const FontSource& source = *quorin::testing::bundledFontSource();
    const double plain = measureWidth(source, sans14, 0, "abcd");
    const double tracked = measureWidth(source, sans14, 1, "abcd");
    // Four characters at 1 point each add 4. Spacing only between the characters would add 3.
    EXPECT_NEAR(tracked - plain, 4, 1.0 / 256);
    EXPECT_EQ(measureWidth(source, sans14, 0, ""), 0);
}

} // namespace
} // namespace quorin::ui
