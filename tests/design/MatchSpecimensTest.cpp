/*
 * Follows a specimen from its JSON text to a compared picture. MatchSpecimens::decode() turns the
 * text into specimens or refuses it, gridColumns() and specimenTextStyle() derive the layout and
 * the text style, and MatchSpecimenView draws the result natively while specimenPage() writes the
 * same specimen as HTML. Several tests put one specimen or sample name through both renderings,
 * since the two are only worth comparing when sizes, texts and fallbacks agree. renderSpecimen()
 * and compareSpecimen() close the chain with pixels, tolerances and a size limit. Layouts that
 * measure text use the bundled fonts, so the expected sizes don't depend on the fonts of the
 * machine.
 */
#include "design/specimens/MatchSpecimens.hpp"
#include "design/ColorRamps.hpp"
#include "design/WebTextView.hpp"
#include "design/specimens/MatchSpecimenView.hpp"
#include "design/specimens/SpecimenCompare.hpp"
#include "design/specimens/SpecimenPage.hpp"
#include "design/specimens/SpecimenRender.hpp"

#include "tests/design/GlyphPictures.hpp"
#include "tests/support/BundledFonts.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace quorin {
namespace {

// Wraps the text of one specimen in a complete document with scale 2. Both arguments are spliced
// in unescaped, so a test can pass a broken part while the rest of the document stays valid. The
// default threshold has no radius, which the test of optional keys relies on.
std::string document(const std::string& specimen,
                     const std::string& threshold = R"({"channel": 8, "maxRatio": 0.01})") {
    return R"({"scale": 2, "threshold": )" + threshold + R"(, "specimens": [)" + specimen + "]}";
}

// The smallest specimen that decodes. The refusal cases for the threshold use it, so that the
// threshold is the only thing wrong with them.
const std::string minimal = R"({"id": "a", "width": 300, "padding": 20})";

// Fills in all the optional parts at once and adds a key the decoder doesn't know, which has to be
// ignored and not refused.
TEST(MatchSpecimensDecode, ReadsEveryField) {
    const auto decoded = MatchSpecimens::decode(document(
        R"({"id": "full", "platforms": ["ios", "mac"], "width": 300, "padding": 20, "gap": 6,
            "grid": {"cell": 24, "gap": 12},
            "items": [{"text": "Hello", "style": {"role": "title1", "weight": 500, "display": "body", "caps": false}}],
            "icons": [{"name": "plus", "size": 16, "strokeWidth": 1.5}],
            "swatches": ["moss"], "samples": ["chip"], "unknown": {"ignored": true}})",
        R"({"channel": 8, "radius": 1, "maxRatio": 0.01})"));
    EXPECT_EQ(decoded.scale, 2);
    EXPECT_EQ(decoded.threshold.channel, 8);
    EXPECT_EQ(decoded.threshold.radius, 1);
    EXPECT_EQ(decoded.threshold.maxRatio, 0.01);
    // A fatal check, because the next line takes the first element; going on with an empty list
    // would read out of bounds. The ASSERT_TRUE lines below guard the optionals in the same way.
    ASSERT_EQ(decoded.specimens.size(), 1u);
    const MatchSpecimen& s = decoded.specimens[0];
    EXPECT_EQ(s.id, "full");
    EXPECT_EQ(s.gap, 6);
    ASSERT_TRUE(s.grid);
    EXPECT_EQ(s.grid->cell, 24);
    ASSERT_TRUE(s.items);
    EXPECT_EQ((*s.items)[0].style.role, "title1");
    EXPECT_EQ((*s.items)[0].style.weight, 500);
    // The flag is optional, so this holds only if false was read from the text. An absent flag
    // compares unequal to false and would fail.
    EXPECT_EQ((*s.items)[0].style.caps, false);
    ASSERT_TRUE(s.icons);
    EXPECT_EQ((*s.icons)[0].strokeWidth, 1.5);
    EXPECT_EQ(s.swatches, (std::vector<std::string>{"moss"}));
    EXPECT_EQ(s.samples, (std::vector<std::string>{"chip"}));
}

// A null value counts as an absent key: gap and grid are written as null here, the other optional
// keys are left out, and all of them end up empty.
TEST(MatchSpecimensDecode, OptionalKeysMayBeAbsentOrNull) {
    const auto decoded = MatchSpecimens::decode(
        document(R"({"id": "a", "width": 300, "padding": 20, "gap": null, "grid": null})"));
    EXPECT_EQ(decoded.threshold.radius, std::nullopt);
    const MatchSpecimen& s = decoded.specimens[0];
    EXPECT_FALSE(s.gap || s.grid || s.items || s.icons || s.swatches || s.samples || s.platforms);
}

// A document that must not decode, with the reason that is printed if it does.
struct Refused {
    const char* why;
    std::string text;
};

// Every refusal is the same exception type, from text that isn't JSON to a number out of range, so
// a caller has one error to catch. The limits work together as well as singly: a padding of 150 is
// fine by itself, but at width 300 it leaves 300 − 2 × 150 = 0 for the content. The value 1e400 is
// beyond the range of a double and must be refused too, not carried on as infinity.
TEST(MatchSpecimensDecode, RefusesMissingMistypedAndUnboundedValues) {
    const Refused cases[] = {
        {"not JSON", "{"},
        {"not an object", "[]"},
        {"no maxRatio", document(minimal, R"({"channel": 8})")},
        {"channel not whole", document(minimal, R"({"channel": 8.5, "maxRatio": 0.01})")},
        {"channel past 255", document(minimal, R"({"channel": 300, "maxRatio": 0.01})")},
        {"ratio past 1", document(minimal, R"({"channel": 8, "maxRatio": 2})")},
        {"no scale", R"({"threshold": {"channel": 8, "maxRatio": 0}, "specimens": []})"},
        {"zero scale", R"({"scale": 0, "threshold": {"channel": 8, "maxRatio": 0}, "specimens": []})"},
        {"no specimens", R"({"scale": 1, "threshold": {"channel": 8, "maxRatio": 0}})"},
        {"no id", document(R"({"width": 300, "padding": 20})")},
        {"no width", document(R"({"id": "a", "padding": 20})")},
        {"width as text", document(R"({"id": "a", "width": "300", "padding": 20})")},
        {"zero width", document(R"({"id": "a", "width": 0, "padding": 0})")},
        {"negative width", document(R"({"id": "a", "width": -10, "padding": 0})")},
        {"huge width", document(R"({"id": "a", "width": 1e9, "padding": 20})")},
        {"infinite width", document(R"({"id": "a", "width": 1e400, "padding": 20})")},
        {"negative padding", document(R"({"id": "a", "width": 300, "padding": -1})")},
        {"padding eats the width", document(R"({"id": "a", "width": 300, "padding": 150})")},
        {"negative gap", document(R"({"id": "a", "width": 300, "padding": 20, "gap": -1})")},
        {"zero cell", document(R"({"id": "a", "width": 300, "padding": 20, "grid": {"cell": 0, "gap": 0}})")},
        {"negative cell",
         document(R"({"id": "a", "width": 300, "padding": 20, "grid": {"cell": -24, "gap": 24}})")},
        {"negative grid gap",
         document(R"({"id": "a", "width": 300, "padding": 20, "grid": {"cell": 24, "gap": -1}})")},
        {"grid without gap", document(R"({"id": "a", "width": 300, "padding": 20, "grid": {"cell": 24}})")},
        {"item without style",
         document(R"({"id": "a", "width": 300, "padding": 20, "items": [{"text": "x"}]})")},
        {"caps not a flag",
         document(
             R"({"id": "a", "width": 300, "padding": 20, "items": [{"text": "x", "style": {"caps": 1}}]})")},
        {"zero icon size", document(R"({"id": "a", "width": 300, "padding": 20,
                                        "icons": [{"name": "x", "size": 0, "strokeWidth": 1}]})")},
        {"swatch not a text", document(R"({"id": "a", "width": 300, "padding": 20, "swatches": [3]})")},
    };
    for (const Refused& c : cases)
        EXPECT_THROW(MatchSpecimens::decode(c.text), SpecimenDecodeError) << c.why;
}

// No platform list means the specimen is checked everywhere, while an empty list means nowhere, so
// the two must not be merged. Otherwise one matching name is enough: "mac" and "linux" both count
// here, "ios" alone doesn't.
TEST(MatchSpecimen, CheckedOnThisPlatform) {
    const std::pair<std::optional<std::vector<std::string>>, bool> cases[] = {
        {std::nullopt, true},
        {std::vector<std::string>{"ios"}, false},
        {std::vector<std::string>{"ios", "mac"}, true},
        {std::vector<std::string>{"linux"}, true},
        {std::vector<std::string>{}, false}};
    for (const auto& [platforms, checked] : cases) {
        MatchSpecimen specimen;
        specimen.platforms = platforms;
        // 99 marks the case without a list in the failure message, to set it apart from the empty
        // list, which prints 0.
        EXPECT_EQ(specimen.checkedHere(), checked) << (platforms ? platforms->size() : 99);
    }
}

// The count is the content width plus one gap, divided by cell plus gap and rounded down; the
// extra gap is there because the last column has none after it. It never falls below 1: a cell of
// 500 gives 272 ÷ 512, which would round down to 0 and leave no column to place anything in. The
// tiny cell shows that large counts aren't capped, with 260 ÷ 0.001 = 260,000.
TEST(MatchSpecimen, GridColumns) {
    struct Case {
        double width, padding, cell, gap;
        int columns;
    };
    const Case cases[] = {
        {300, 20, 24, 12, 7},  // ⌊(300 − 40 + 12) ÷ 36⌋
        {300, 20, 500, 12, 1}, // a cell wider than the content area
        {300, 20, 0.001, 0, 260000},
        {100, 0, 50, 0, 2},
    };
    for (const Case& c : cases) {
        MatchSpecimen specimen;
        specimen.width = c.width;
        specimen.padding = c.padding;
        EXPECT_EQ(gridColumns(specimen, {c.cell, c.gap}), c.columns) << c.cell;
    }
}

// The cases pin an order of precedence. Caps wins over a role, a known display role wins over
// weight, and only then do role and weight apply. An unknown name is skipped and not refused:
// "heading1" as a role becomes body, and as a display it leaves the footnote role in force.
TEST(MatchSpecimen, TextStyles) {
    struct Case {
        MatchSpecimen::Style style;
        WebTextStyle expected;
    };
    const Case cases[] = {
        {{"title1", std::nullopt, std::nullopt, true}, WebTextStyle::caps()},
        {{std::nullopt, 400, "title1", std::nullopt}, WebTextStyle::display(WebTypeRole::title1)},
        {{"title2", 500, std::nullopt, std::nullopt}, WebTextStyle::role(WebTypeRole::title2, 500)},
        {{"heading1", std::nullopt, std::nullopt, std::nullopt}, WebTextStyle::role(WebTypeRole::body)},
        {{"footnote", std::nullopt, "heading1", std::nullopt}, WebTextStyle::role(WebTypeRole::footnote)},
        {{}, WebTextStyle::role(WebTypeRole::body)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(specimenTextStyle(c.style), c.expected);
    // Fixes the display style's own numbers. Its weight is 600, so the 400 given beside display in
    // the second case has no effect.
    EXPECT_EQ(WebTextStyle::display(WebTypeRole::title1).size, 24);
    EXPECT_EQ(WebTextStyle::display(WebTypeRole::title1).weight, 600);
}

// Lays a view out at a fixed width with its height left open, and returns the size it takes. The
// bundled fonts keep text heights the same on every machine.
ui::Size laidOut(const ui::View& view, double width) {
    ui::Environment environment = testing::bundledFontsEnvironment();
    return ui::layout(view, {width, std::nullopt}, environment).frame.size;
}

// The view has to break its rows where gridColumns() says: (300 − 40 + 12) ÷ 36 gives seven
// columns, so ten icons need a second row for the last three.
TEST(MatchSpecimenView, GridsFollowTheColumnCount) {
    MatchSpecimen specimen;
    specimen.width = 300;
    specimen.padding = 20;
    specimen.grid = MatchSpecimen::Grid{24, 12};
    specimen.icons = std::vector<MatchSpecimen::Icon>(10, MatchSpecimen::Icon{"plus", 16, 1.25});
    // Seven columns: two rows of 24 with a gap of 12.
    EXPECT_EQ(laidOut(MatchSpecimenView{specimen}, 300), (ui::Size{300, 20 + 24 + 12 + 24 + 20}));
    // Seven icons exactly fill one row, so neither a second row nor a gap is added: 20 + 24 + 20 =
    // 64.
    specimen.icons->resize(7);
    EXPECT_EQ(laidOut(MatchSpecimenView{specimen}, 300).height, 20 + 24 + 20);
    // Without a grid there is no cell size to place the icons by, so only the padding is left, 2 ×
    // 20 = 40.
    specimen.grid.reset();
    EXPECT_EQ(laidOut(MatchSpecimenView{specimen}, 300).height, 40) << "icons without a grid show nothing";
}

TEST(MatchSample, ButtonNamesAndFallbacks) {
    // Known samples have the size of their component; the rest are the red fallback line.
    const auto fallbackHeight = laidOut(matchSample("button.unknown.md"), 400).height;
    // Ways to miss a sample: no size part, an unknown variant, an empty variant, and names that
    // aren't samples here. Each must give the one fallback line and not an empty view, which would
    // look like a very small sample.
    const char* fallbacks[] = {"button.primary", "button.unknown.md", "iphone.keybar", "nothing",
                               "button..md"};
    for (const char* name : fallbacks) {
        const ui::Placed placed =
            ui::layout(matchSample(name), {400, std::nullopt}, testing::bundledFontsEnvironment());
        EXPECT_EQ(placed.frame.size.height, fallbackHeight) << name;
    }
    // The variant changes the look but not the height, while the size part does change the
    // button's measurements.
    EXPECT_EQ(laidOut(matchSample("button.primary.md"), 400).height,
              laidOut(matchSample("button.danger.md"), 400).height);
    EXPECT_NE(laidOut(matchSample("button.primary.md"), 400), laidOut(matchSample("button.primary.sm"), 400));
    // The card keeps its own width of 256 although 400 is offered.
    EXPECT_EQ(laidOut(matchSample("card"), 400).width, 256);
}

TEST(MatchSample, ControlSamplesHaveTheSizesOfTheirComponents) {
    // Any third part other than md or sm is the close icon button, whatever the variant.
    const struct {
        // The name goes through both renderings: size is what the native sample must measure, html
        // a piece of text the page must contain. A height of 0 means that the height isn't
        // checked, as for the dialog.
        const char* name;
        ui::Size size;
        const char* html;
    } cases[] = {
        {"button.ghost.icon", {32, 32}, "width:32px;justify-content:center"},
        {"button.danger.other", {32, 32}, "width:32px;justify-content:center"},
        {"button.quiet.icon.pressed", {32, 32}, "background-color:rgba(0,0,0,0.05)"},
        {"select.trigger", {160, 32}, ">Newest first</span>"},
        {"input", {240, 32}, ">Kyoto in November</span>"},
        {"dialog", {440, 0}, ">Rename folder</div>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ui::Size size = laidOut(matchSample(c.name), 480);
        EXPECT_EQ(size.width, c.size.width);
        if (c.size.height > 0) {
            EXPECT_EQ(size.height, c.size.height);
        }
        MatchSpecimen specimen;
        specimen.width = 480;
        specimen.padding = 0;
        specimen.samples = std::vector<std::string>{c.name};
        const std::string page = specimenPage(specimen, ui::ColorScheme::light, "/fonts");
        EXPECT_NE(page.find(c.html), std::string::npos);
        // The page writes this text for names it doesn't know. Its absence shows that the HTML
        // side has the sample too, so a sample added only to the native side fails here.
        EXPECT_EQ(page.find("no native sample"), std::string::npos);
    }
    // The dialog's body holds the field with "Travel", its footer the two buttons.
    MatchSpecimen dialog;
    dialog.width = 480;
    dialog.samples = std::vector<std::string>{"dialog"};
    const std::string page = specimenPage(dialog, ui::ColorScheme::dark, "/fonts");
    for (const char* text :
         {">Travel</span>", ">Cancel</div>", ">Rename</div>", "Notes inside keep their links."})
        EXPECT_NE(page.find(text), std::string::npos) << text;
}

// Markup in an item's text has to reach the page as visible text, and the colours must follow the
// scheme: the page background is white in light and 16, 16, 17 in dark. Only the scheme differs
// between the two calls.
TEST(SpecimenPage, UsesTheSameTokensAndEscapesText) {
    MatchSpecimen specimen;
    specimen.width = 300;
    specimen.padding = 20;
    specimen.items = std::vector<MatchSpecimen::Item>{{"<b>&", {}}};
    specimen.swatches = std::vector<std::string>{"moss"};
    specimen.grid = MatchSpecimen::Grid{24, 12};
    const std::string light = specimenPage(specimen, ui::ColorScheme::light, "/fonts");
    const std::string dark = specimenPage(specimen, ui::ColorScheme::dark, "/fonts");
    EXPECT_NE(light.find("&lt;b&gt;&amp;"), std::string::npos);
    EXPECT_EQ(light.find("<b>&"), std::string::npos);
    EXPECT_NE(light.find("background:rgba(255,255,255,1)"), std::string::npos);
    EXPECT_NE(dark.find("background:rgba(16,16,17,1)"), std::string::npos);
    EXPECT_NE(light.find("width:300px;padding:20px"), std::string::npos);
    EXPECT_NE(light.find("file:///fonts/instrument-sans-latin-wght-normal.ttf"), std::string::npos);
}

TEST(SpecimenPage, FallbackLineHasTheNativeLineBox) {
    // Both renderings set the fallback in one text style, so they stack to the same height.
    const WebTextStyle style = fallbackTextStyle();
    EXPECT_EQ(laidOut(matchSample("iphone.circle"), 393).height, style.leading);
    MatchSpecimen specimen;
    specimen.width = 393;
    specimen.padding = 0;
    specimen.samples = std::vector<std::string>{"iphone.circle"};
    const std::string page = specimenPage(specimen, ui::ColorScheme::light, "/fonts");
    const auto line = page.find("no native sample iphone.circle");
    // The position is used in the arithmetic below, so the test stops here if the text wasn't
    // found.
    ASSERT_NE(line, std::string::npos);
    // Cuts out the opening tag of the line: rfind searches backwards from the text to the nearest
    // "<div", and the piece between the two holds its style. Searching the whole page instead
    // could match the style of some other element.
    const std::string div = page.substr(page.rfind("<div", line), line - page.rfind("<div", line));
    EXPECT_NE(div.find("font-family:\"" + font(style).family + "\""), std::string::npos) << div;
    // The cast to int matters, because std::to_string on a double writes six decimals, and "px"
    // would then not follow the whole number as it does in the page.
    EXPECT_NE(div.find("font-size:" + std::to_string(static_cast<int>(style.size)) + "px"),
              std::string::npos);
    EXPECT_NE(div.find("line-height:" + std::to_string(static_cast<int>(style.leading)) + "px"),
              std::string::npos);
}

TEST(SpecimenCompare, CountsPixelsBeyondTheTolerances) {
    // Draws a white 10 by 10 picture with a bar 2 pixels wide over the full height, so a bar that
    // differs completely counts 20 pixels.
    const auto square = [](double x, double gray) {
        return glyphtest::renderDrawing({10, 10}, 1, [x, gray](cairo_t* cr) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            cairo_set_source_rgb(cr, gray, gray, gray);
            cairo_rectangle(cr, x, 0, 2, 10);
            cairo_fill(cr);
        });
    };
    const auto base = square(4, 0);
    EXPECT_EQ(compareSpecimen(base, base, {0, std::nullopt, 0}).differingPixels, 0);
    // The channel tolerance includes its limit: a difference of 8 passes at a tolerance of 8,
    // while 9 makes all 20 pixels of the bar count.
    EXPECT_EQ(compareSpecimen(base, square(4, 8.0 / 255), {8, std::nullopt, 0}).differingPixels, 0);
    EXPECT_EQ(compareSpecimen(base, square(4, 9.0 / 255), {8, std::nullopt, 0}).differingPixels, 20);
    // Moved by one pixel: two columns differ, unless the radius forgives them.
    const auto moved = compareSpecimen(base, square(5, 0), {8, std::nullopt, 0.1});
    // The bars cover columns 4 and 5 against 5 and 6. Column 5 is black in both, so columns 4 and
    // 6 differ: 20 of 100 pixels, a ratio of 0.2, which is above the allowed 0.1.
    EXPECT_EQ(moved.differingPixels, 20);
    EXPECT_DOUBLE_EQ(moved.ratio(), 0.2);
    EXPECT_FALSE(moved.within({8, std::nullopt, 0.1}));
    // With a radius of 1, a pixel may find its match one step away, so a shift by one column
    // counts as no difference at all.
    EXPECT_EQ(compareSpecimen(base, square(5, 0), {8, 1, 0}).differingPixels, 0);
    // A taller picture: the extra rows are compared against nothing.
    const auto taller = glyphtest::renderDrawing({10, 12}, 1, [](cairo_t* cr) {
        // The bar again ends at row 10, so the shared rows are identical and only the two added
        // rows can differ: 2 × 10 = 20 pixels. They count although they are plain white.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, 4, 0, 2, 10);
        cairo_fill(cr);
    });
    const auto grown = compareSpecimen(base, taller, {8, std::nullopt, 0});
    EXPECT_EQ(grown.height, 12);
    EXPECT_EQ(grown.differingPixels, 20);
    // The difference picture takes the larger height as well, so the added rows can be seen in it.
    EXPECT_EQ(grown.difference.height(), 12);
}

} // namespace
} // namespace quorin

namespace quorin {
namespace {

// At scale 2, a width of 100 gives 200 pixels. The height is 10 + 20 + 10 = 40 points, so 80
// pixels, as both swatches fit in one row of four columns.
TEST(SpecimenRender, RendersAtTheSpecimensWidthAndScale) {
    MatchSpecimen specimen;
    specimen.id = "swatch";
    specimen.width = 100;
    specimen.padding = 10;
    specimen.grid = MatchSpecimen::Grid{20, 0};
    specimen.swatches = std::vector<std::string>{"canvas", "ink"};
    for (const auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        const ui::Picture picture = renderSpecimen(specimen, scheme, 2, testing::bundledFontsEnvironment());
        EXPECT_EQ(picture.width(), 200);
        EXPECT_EQ(picture.height(), 80);
        const auto ink = QuorinTokens::Chrome::ink.resolve(scheme);
        // The first swatch spans 10 to 30 points across and the second 30 to 50, so the point (35,
        // 15) lies in the ink swatch. It is doubled because pixels are counted after scaling.
        const ui::Pixel swatch = picture.pixel(2 * 35, 2 * 15);
        EXPECT_EQ(swatch.red, ink.r);
        const auto canvas = QuorinTokens::Chrome::canvas.resolve(scheme);
        EXPECT_EQ(picture.pixel(1, 1).red, canvas.r) << "the page is the canvas colour";
    }
}

// The height is rounded up, from 40.5 to 41, and the canvas must cover the whole of the last row,
// although the layout reaches only halfway into it.
TEST(SpecimenRender, AFractionalHeightEndsOnAWholeRowOfCanvas) {
    MatchSpecimen specimen;
    specimen.id = "half";
    specimen.width = 100;
    specimen.padding = 10.25;
    specimen.items = std::vector<MatchSpecimen::Item>{{"Travel", {}}};
    const ui::Picture picture =
        renderSpecimen(specimen, ui::ColorScheme::dark, 1, testing::bundledFontsEnvironment());
    // 20.5 of padding and a 20-point body line.
    EXPECT_EQ(picture.height(), 41);
    // The last row lies in the bottom padding, below the text. An alpha under 255 would mean that
    // the row was only partly painted, and it would then differ from the page in every comparison.
    const ui::Pixel last = picture.pixel(50, picture.height() - 1);
    EXPECT_EQ(last.alpha, 255);
    EXPECT_EQ(last.red, QuorinTokens::Chrome::canvas.resolve(ui::ColorScheme::dark).r);
}

// With no padding and a cell as wide as the specimen there is one column, so the number of
// swatches sets the height directly.
TEST(SpecimenRender, RefusesPicturesPastTheLimit) {
    MatchSpecimen specimen;
    specimen.id = "tall";
    specimen.width = 300;
    specimen.padding = 0;
    specimen.grid = MatchSpecimen::Grid{300, 0};
    specimen.swatches = std::vector<std::string>(60, "ink");
    // Sixty rows of 300: 18,000 points.
    EXPECT_THROW(renderSpecimen(specimen, ui::ColorScheme::light, 1), SpecimenTooLarge);
    // Twenty rows make 6,000 points, which pass at scale 1. The same specimen is refused at scale
    // 4, so the limit applies to the scaled picture and not to the layout in points.
    specimen.swatches->resize(20);
    EXPECT_NO_THROW(renderSpecimen(specimen, ui::ColorScheme::light, 1));
    EXPECT_THROW(renderSpecimen(specimen, ui::ColorScheme::light, 4), SpecimenTooLarge) << "6,000 × 4 pixels";
}

} // namespace
} // namespace quorin
