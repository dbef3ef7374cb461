/*
 * Follows web and app text styles to the font, tracking, line height and letter case that a text
 * is finally set with. Most view tests wrap a label in a style, lay it out in a chosen environment
 * and read back the environment that reached the label. Others call the font and chrome mappings
 * directly with tables of cases. Installing a native chrome in the outer environment switches the
 * same calls to the system face, except for mono and for a chrome that keeps the brand text.
 */
#include "design/WebTextView.hpp"
#include "design/NativeChrome.hpp"
#include "design/QuorinFont.hpp"
#include "ui/Text.hpp"

#include "tests/support/BundledFonts.hpp"

#include <gtest/gtest.h>
#include <pango/pangofc-font.h>

namespace quorin {
namespace {

const NativeChrome mac{22, 15, 13, 11, {0, 122, 255, 1}, {255, 255, 255, 1}, {0, 0, 0, 0.06}, false, false};
// Expected wherever the sans face comes from a web style. The faces made by quorinFont and
// QuorinFonts are expected with an empty feature list.
const std::vector<std::string> sansFeatures{"cv11", "ss01", "ss03"};

struct ComputedCase {
    double fontSize;
    std::optional<double> lineHeight;
    double leading;
};

// The factor is applied only when the line height is absent. A line height of 0 counts as given
// and stays 0, as the last case shows.
TEST(ComputedTextStyle, LineHeightOrOnePointFiftyFiveTimesTheSizeRoundedHalfUp) {
    const ComputedCase cases[] = {
        {13, std::nullopt, 20}, // 20.15
        {10, std::nullopt, 16}, // 15.5 rounds away from zero
        {11, std::nullopt, 17}, // 17.05
        {9, std::nullopt, 14},  // 13.95
        {16, std::nullopt, 25}, // 24.8
        {13, 17.5, 17.5},       {12, 0, 0},
    };
    for (const auto& c : cases) {
        WebComputedStyle computed;
        // Family, weight and spacing get values unlike those of a plain body style, so a field
        // that was not carried over would show in the comparison.
        computed.family = WebFontFamily::display;
        computed.fontSize = c.fontSize;
        computed.fontWeight = 550;
        computed.lineHeight = c.lineHeight;
        computed.letterSpacing = -0.2;
        EXPECT_EQ(textStyle(computed),
                  (WebTextStyle{WebFontFamily::display, c.fontSize, c.leading, 550, -0.2}))
            << c.fontSize;
    }
}

struct FontCase {
    WebFontFamily family;
    double weight;
    bool italic;
    ui::Font expected;
};

// Sans and mono pass their weight through, while Spectral and Inter go to the nearest hundred: 449
// gives 400, 520 gives 500 and 650 gives 700. Italic survives only for the display family.
TEST(WebFontTest, FamiliesMapToTheBundledFaces) {
    const FontCase cases[] = {
        {WebFontFamily::sans, 450, true, {"Instrument Sans", 14, 450, false, sansFeatures}},
        {WebFontFamily::mono, 550, false, {"JetBrains Mono", 14, 550, false, {}}},
        {WebFontFamily::display, 600, true, {"Spectral", 14, 600, true, {}}},
        {WebFontFamily::display, 520, false, {"Spectral", 14, 500, false, {}}},
        {WebFontFamily::display, 449, false, {"Spectral", 14, 400, false, {}}},
        {WebFontFamily::display, 650, false, {"Spectral", 14, 700, false, {}}},
        {WebFontFamily::system, 480, true, {"Inter", 14, 500, false, {}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebFont::font(c.family, 14, c.weight, c.italic), c.expected) << c.weight;
}

TEST(WebFontTest, ItalicSansIsTheUprightFace) {
    const auto& source = *quorin::testing::bundledFontSource();
    // Compares addresses, not contents: both requests must lead to the very same cached font in
    // the source.
    EXPECT_EQ(&source.font(WebFont::font(WebFontFamily::sans, 15, 400, true)),
              &source.font(WebFont::font(WebFontFamily::sans, 15, 400, false)));
}

// The environment a text inside the view is set with.
ui::Environment textEnvironmentOf(const ui::View& view, const ui::Environment& outer) {
    // The placed tree ends with this function, so the label's environment is returned by value. If
    // the label is missing, the failure is recorded and a default environment stands in.
    const ui::Placed placed = ui::layout(view, ui::ProposedSize::ideal(), outer);
    const ui::Placed* text = placed.find("text");
    EXPECT_NE(text, nullptr);
    return text ? text->environment : ui::Environment{};
}

ui::View label(const std::string& content = "Quorin") {
    // The identifier is what textEnvironmentOf searches for, so a view passed to it has to contain
    // this label or one with the same identifier.
    return ui::Text(content).identifier("text");
}

TEST(WebTextTest, SetsTheFaceTrackingAndLineBox) {
    const auto body = WebTextStyle::role(WebTypeRole::body);
    const ui::Environment outer = quorin::testing::bundledFontsEnvironment();
    const ui::Environment inner = textEnvironmentOf(webText(label(), body), outer);
    EXPECT_EQ(inner.font, (ui::Font{"Instrument Sans", 14, 400, false, sansFeatures}));
    EXPECT_EQ(inner.tracking, -0.096);
    EXPECT_EQ(inner.lineHeight, 20);

    const ui::Placed placed = ui::layout(webText(label(), body), ui::ProposedSize::ideal(), outer);
    EXPECT_EQ(placed.frame.height(), 20);
    const double ascent = 0.97 * 14;
    const double descent = 0.25 * 14;
    // With ascent 13.58 and descent 3.5, the baseline is 13.58 + 2.92 / 2 = 15.04, the same figure
    // the text sheet checks for its body row.
    EXPECT_DOUBLE_EQ(
        ui::guideValue(*placed.view, ui::VerticalAlignment::firstTextBaseline, placed.frame.size, outer),
        ascent + (20 - ascent - descent) / 2);
}

TEST(WebTextTest, ALineHeightBelowTheRoundedAscentAndDescentHoldsOnlyForOneLine) {
    // Large title: 32/38 with ascent 31.04 and descent 8, rounded 31 + 8 = 39.
    const auto large = WebTextStyle::role(WebTypeRole::largeTitle);
    ui::Environment outer = quorin::testing::bundledFontsEnvironment();
    EXPECT_EQ(ui::layout(webText(label(), large), ui::ProposedSize::ideal(), outer).frame.height(), 39);
    // With a single line the box is held at the leading of 38. Without the limit the rounded 39
    // wins, so callers that need exact row heights have to set it.
    outer.lineLimit = 1;
    EXPECT_EQ(ui::layout(webText(label(), large), ui::ProposedSize::ideal(), outer).frame.height(), 38);
}

TEST(WebTextTest, NativeChromeWithoutBrandTextSetsTheSystemFaceAlone) {
    ui::Environment outer = quorin::testing::bundledFontsEnvironment();
    setNativeChrome(outer, mac);
    const ui::Environment inner =
        textEnvironmentOf(webText(label(), WebTextStyle::role(WebTypeRole::body)), outer);
    EXPECT_EQ(inner.font, (ui::Font{"Inter", 13, 400, false, {}}));
    // The system face brings no tracking and no line height of its own, so the -0.096 and 20 of
    // the web body must not reach the label.
    EXPECT_EQ(inner.tracking, 0);
    EXPECT_EQ(inner.lineHeight, std::nullopt);
    // Inter at 13: ascent 12.59 and descent 3.14, rounded 13 + 3.
    EXPECT_EQ(
        ui::layout(webText(label(), WebTextStyle::role(WebTypeRole::body)), ui::ProposedSize::ideal(), outer)
            .frame.height(),
        16);

    // A web title becomes the chrome's title at semibold.
    const ui::Environment title =
        textEnvironmentOf(webText(label(), WebTextStyle::role(WebTypeRole::title1)), outer);
    // Both size and weight change: the web title1 is 24 at 400, and the chrome makes it 22 at 600.
    EXPECT_EQ(title.font, (ui::Font{"Inter", 22, 600, false, {}}));

    // Mono keeps the web face and line box.
    const WebTextStyle mono{WebFontFamily::mono, 13, 18, 400, 0};
    const ui::Environment code = textEnvironmentOf(webText(label(), mono), outer);
    EXPECT_EQ(code.font, (ui::Font{"JetBrains Mono", 13, 400, false, {}}));
    EXPECT_EQ(code.lineHeight, 18);

    NativeChrome brand = mac;
    // This flag alone brings back the web face and line box, although a chrome is still set in the
    // environment.
    brand.brandText = true;
    setNativeChrome(outer, brand);
    const ui::Environment web =
        textEnvironmentOf(webText(label(), WebTextStyle::role(WebTypeRole::body)), outer);
    EXPECT_EQ(web.font, (ui::Font{"Instrument Sans", 14, 400, false, sansFeatures}));
    EXPECT_EQ(web.lineHeight, 20);
}

TEST(WebTextTest, InvertingTwiceGivesBackTheScheme) {
    // A default environment is enough here, because only the colour scheme is read back.
    ui::Environment outer;
    outer.colorScheme = ui::ColorScheme::dark;
    EXPECT_EQ(textEnvironmentOf(uiInvert(label()), outer).colorScheme, ui::ColorScheme::light);
    // Each inversion turns the scheme it receives from outside, so the second undoes the first.
    // Setting a fixed scheme would fail this check.
    EXPECT_EQ(textEnvironmentOf(uiInvert(uiInvert(label())), outer).colorScheme, ui::ColorScheme::dark);
    outer.colorScheme = ui::ColorScheme::light;
    EXPECT_EQ(textEnvironmentOf(uiInvert(label()), outer).colorScheme, ui::ColorScheme::dark);
}

TEST(QuorinFontTest, CapsIsUpperCasedAndTrackedAndAnInnerBodyLiftsTheCase) {
    const ui::Environment outer = quorin::testing::bundledFontsEnvironment();
    const ui::Environment caps = textEnvironmentOf(quorinFont(label(), TextStyle::caps), outer);
    EXPECT_EQ(caps.font, (ui::Font{"Instrument Sans", 11, 600, false, {}}));
    EXPECT_DOUBLE_EQ(caps.tracking, 0.66);
    EXPECT_TRUE(caps.upperCase);

    // The inner style is applied closer to the label and wins. Body therefore has to switch the
    // upper case off itself; leaving it unset would let the outer caps through.
    const ui::Environment body =
        textEnvironmentOf(quorinFont(quorinFont(label(), TextStyle::body), TextStyle::caps), outer);
    EXPECT_FALSE(body.upperCase);
    EXPECT_DOUBLE_EQ(body.tracking, -0.096);

    // The desktop's text scale sizes the face and its tracking together.
    ui::Environment larger = outer;
    larger.textScale = 2;
    const ui::Environment scaled = textEnvironmentOf(quorinFont(label(), TextStyle::largeTitle), larger);
    // At scale 2 the 34 point title becomes 68, and its tracking of 34 * -0.022 = -0.748 doubles
    // to -1.496.
    EXPECT_DOUBLE_EQ(scaled.tracking, -1.496);
    EXPECT_DOUBLE_EQ(scaled.font.size, 68);

    const ui::Placed placed =
        ui::layout(quorinFont(label("Quorin"), TextStyle::caps), ui::ProposedSize::ideal(), outer);
    // The original mixed-case string goes in together with the label's settings, which shows that
    // the capitals are made when the text is laid out and not by changing the view's content.
    const auto layout =
        ui::TextLayout::make(ui::fontSource(placed.find("text")->environment), {{"Quorin", {}, {}}},
                             ui::textSettings(placed.find("text")->environment), std::nullopt);
    EXPECT_EQ(layout->lines()[0].text, "QUORIN");
}

TEST(QuorinFontTest, UnderNativeChromeOnlyTheChromeFontExceptForMono) {
    ui::Environment outer = quorin::testing::bundledFontsEnvironment();
    setNativeChrome(outer, mac);
    // Values unlike the defaults are placed outside on purpose: the caps style under a chrome must
    // leave them as they are, while mono must reset both.
    outer.upperCase = true;
    outer.tracking = 0.3;
    const ui::Environment caps = textEnvironmentOf(quorinFont(label(), TextStyle::caps), outer);
    EXPECT_EQ(caps.font, (ui::Font{"Inter", 11, 600, false, {}}));
    // Stays at the outer 0.3; the 0.66 that caps sets without a chrome is not applied.
    EXPECT_EQ(caps.tracking, 0.3);
    EXPECT_TRUE(caps.upperCase);

    const ui::Environment mono = textEnvironmentOf(quorinFont(label(), TextStyle::mono), outer);
    EXPECT_EQ(mono.font, (ui::Font{"JetBrains Mono", 14, 400, false, {}}));
    EXPECT_EQ(mono.tracking, 0);
    EXPECT_FALSE(mono.upperCase);
}

struct QuorinFontCase {
    FontFamily family;
    FontWeight weight;
    bool italic;
    ui::Font expected;
};

// Weights end up within what the table allows for each face: light sans comes out at 400, semibold
// mono at 700, and black and heavy stop at 700. Of the two families that map to Inter, rounded
// keeps the italic and modern drops it.
TEST(QuorinFontTest, FamiliesWeightsAndItalics) {
    const QuorinFontCase cases[] = {
        {FontFamily::ui, FontWeight::light, false, {"Instrument Sans", 20, 400, false, {}}},
        {FontFamily::mono, FontWeight::semibold, false, {"JetBrains Mono", 20, 700, false, {}}},
        {FontFamily::mono, FontWeight::black, true, {"JetBrains Mono", 20, 700, false, {}}},
        {FontFamily::display, FontWeight::heavy, true, {"Spectral", 20, 700, true, {}}},
        {FontFamily::modern, FontWeight::medium, true, {"Inter", 20, 500, false, {}}},
        {FontFamily::rounded, FontWeight::bold, true, {"Inter", 20, 700, true, {}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuorinFonts::font(c.family, 20, c.weight, c.italic), c.expected) << c.expected.family;
}

TEST(QuorinFontTest, RegistrationReachesTheProcessFontsEvenAfterEarlierText) {
    const auto& shared = *ui::FontSource::shared();
    // Asking for a font first puts the shared source to use before registration, which is the
    // order the test is about.
    EXPECT_NE(shared.font(ui::Font{}).font, nullptr);
    EXPECT_TRUE(QuorinFonts::registerFonts());
    // A second call must report success as well, so callers need not track whether the fonts are
    // already registered.
    EXPECT_TRUE(QuorinFonts::registerFonts());
    const ui::CachedFont& sans = shared.font(WebFont::font(WebFontFamily::sans, 14, 400, false));
    ASSERT_NE(sans.font, nullptr);
    FcChar8* file = nullptr;
    // Fontconfig may answer a missing family with another face, so a non-null font proves little
    // and the file behind it is checked. The string belongs to the pattern and must not be freed.
    ASSERT_EQ(FcPatternGetString(pango_fc_font_get_pattern(PANGO_FC_FONT(sans.font)), FC_FILE, 0, &file),
              FcResultMatch);
    EXPECT_EQ(std::filesystem::path(reinterpret_cast<const char*>(file)).filename(),
              "instrument-sans-latin-wght-normal.ttf");
}

struct ChromeTextCase {
    bool dynamicType;
    double webSize;
    double weight;
    WebTextStyle expected;
};

// Leading is 1.25 times the new size, rounded: 22 gives 27.5 and so 28, 13 gives 16.25 and so 16.
// Large titles are lifted to at least 600, so 400 becomes 600 while 700 stays. With dynamic type,
// 24 maps to 20 and keeps its 400.
TEST(NativeChromeText, WebStylesTakeTheChromeSizes) {
    const ChromeTextCase cases[] = {
        {true, 24, 400, {WebFontFamily::system, 20, 25, 400, 0}},
        {true, 32, 400, {WebFontFamily::system, 28, 35, 600, 0}},
        {true, 14, 400, {WebFontFamily::system, 15, 19, 400, 0}},
        {false, 24, 400, {WebFontFamily::system, 22, 28, 600, 0}},
        {false, 24, 700, {WebFontFamily::system, 22, 28, 700, 0}},
        {false, 13, 400, {WebFontFamily::system, 13, 16, 400, 0}},
        {false, 11, 400, {WebFontFamily::system, 11, 14, 400, 0}},
        {false, 12.5, 400, {WebFontFamily::system, 13, 16, 400, 0}},
    };
    for (const auto& c : cases) {
        // Each case changes its own copy, so the shared chrome stays as the other tests expect it.
        NativeChrome chrome = mac;
        chrome.dynamicType = c.dynamicType;
        // Every input has a leading of 20 and a spacing of -0.096. Neither appears in the expected
        // styles, as both are replaced.
        EXPECT_EQ(chrome.text(WebTextStyle{WebFontFamily::sans, c.webSize, 20, c.weight, -0.096}), c.expected)
            << c.webSize << (c.dynamicType ? " dynamic" : "");
    }
    const WebTextStyle mono{WebFontFamily::mono, 14, 20, 400, 0.5};
    // Mono comes back whole, including its size, leading and spacing.
    EXPECT_EQ(mac.text(mono), mono);
    // Just above the 24 that gives 20 in the dynamic cases, 25 already moves up to 28, so the step
    // lies between the two.
    EXPECT_EQ(NativeChrome::appleSize(25), 28);
    EXPECT_EQ(NativeChrome::appleSize(14), 15);
}

} // namespace
} // namespace quorin
