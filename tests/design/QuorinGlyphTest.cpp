/*
 * Checks how a glyph's text becomes a drawing. A known name after the web: prefix gives a WebIcon
 * directly; other text is looked up as a system symbol, and the assistant's symbol draws its own
 * coloured mark. There are two ways out, a view and an optional image, and the tests compare their
 * pixels with the glyph drawn directly. A name without a drawing gives an empty view of the
 * requested size, no image, and one log line.
 */
#include "design/QuorinGlyph.hpp"
#include "design/AiMarkGlyph.hpp"
#include "design/SymbolGlyphs.hpp"
#include "design/WebIconImage.hpp"

#include "tests/design/GlyphPictures.hpp"
#include "tests/support/LogCapture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace quorin;
using quorin::glyphtest::inkBounds;
using quorin::glyphtest::renderView;

namespace {

TEST(QuorinGlyphTest, NameIsThePrefixAndTheIconName) {
    EXPECT_EQ(QuorinGlyph::name(WebIcon::chevronLeft), "web:chevron-left");
    EXPECT_EQ(QuorinGlyph::webIcon("web:chevron-left"), WebIcon::chevronLeft);
    // The round trip over the whole list also catches two icons sharing a name, since only one of
    // them could come back.
    for (const WebIcon icon : allWebIcons)
        EXPECT_EQ(QuorinGlyph::webIcon(QuorinGlyph::name(icon)), icon);
}

// The match is exact: case, spaces and trailing characters count, and the prefix alone is not
// enough.
TEST(QuorinGlyphTest, OnlyAPrefixedKnownNameIsAWebIcon) {
    for (const char* text :
         {"chevron-left", "web:", "web:chevron-lefts", "web:Chevron-left", "Web:chevron-left",
          " web:chevron-left", "web: chevron-left", "chevron.left", ""})
        EXPECT_EQ(QuorinGlyph::webIcon(text), std::nullopt) << text;
}

struct SymbolCase {
    const char* symbol;
    WebIcon icon;
};

class SystemSymbolIconTest : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(SystemSymbolIconTest, StandsForTheIcon) {
    EXPECT_EQ(systemSymbolIcon(GetParam().symbol), GetParam().icon);
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, SystemSymbolIconTest,
    ::testing::Values(
        // The design's own names, ahead of the menus' table.
        SymbolCase{"gearshape", WebIcon::settings}, SymbolCase{"xmark", WebIcon::x},
        SymbolCase{"chevron.right", WebIcon::chevronRight}, SymbolCase{"magnifyingglass", WebIcon::search},
        SymbolCase{"doc.on.doc", WebIcon::files}, SymbolCase{"arrow.clockwise", WebIcon::refreshCw},
        SymbolCase{"arrow.triangle.2.circlepath", WebIcon::refreshCw},
        SymbolCase{"checkmark.square", WebIcon::squareCheckBig},
        SymbolCase{"list.bullet.indent", WebIcon::listTree},
        // The menus' table read backwards: the first icon by name wins a shared symbol.
        SymbolCase{"checkmark", WebIcon::check}, SymbolCase{"bell.slash", WebIcon::bellMinus},
        SymbolCase{"photo", WebIcon::fileImage},
        SymbolCase{"arrow.up.left.and.arrow.down.right", WebIcon::expand},
        SymbolCase{"line.3.horizontal", WebIcon::grip}, SymbolCase{"cylinder", WebIcon::database},
        // Further names the screens use.
        SymbolCase{"xmark.circle.fill", WebIcon::circleX},
        SymbolCase{"exclamationmark.triangle", WebIcon::triangleAlert},
        SymbolCase{"lock.fill", WebIcon::lock}, SymbolCase{"person.3", WebIcon::users}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in parameter names, so doc.on.doc
        // becomes doc_on_doc. The results must stay unique within the suite.
        std::string name = info.param.symbol;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

// Web icon names and prefixed names are not symbols here. The assistant's symbol has no WebIcon
// either; QuorinGlyph draws it by a route of its own.
TEST(SystemSymbolIconTest, UnknownNamesHaveNoIcon) {
    for (const char* symbol :
         {"", "Gearshape", "gearshape ", "web:settings", "settings", "quorin.vesk-ai", "apple.logo"})
        EXPECT_EQ(systemSymbolIcon(symbol), std::nullopt) << symbol;
}

TEST(QuorinGlyphTest, ImagesDrawWebIconsAndSymbolsAlike) {
    ui::Environment environment;
    // A colour other than black shows up a route that fails to pass the environment's foreground
    // on.
    environment.foreground = {0, 90, 200, 1};
    const auto expected = renderView(image(WebIcon::settings, 20, 2), {20, 20}, 2, environment);
    for (const char* text : {"web:settings", "gearshape"}) {
        const auto picture = renderView(QuorinGlyph::image(text, 20), {20, 20}, 2, environment);
        // A tolerance of 0 asks for identical pixels, whichever name led to the icon.
        EXPECT_TRUE(ui::comparePictures(picture, expected, 0).matches()) << text;
    }
}

TEST(QuorinGlyphTest, AssistantSymbolDrawsTheColouredMark) {
    ui::Environment environment;
    // Green would show at once if the mark were tinted like an ordinary glyph.
    environment.foreground = {0, 255, 0, 1};
    const auto expected = renderView(AiMarkGlyph(24, false), {24, 24}, 2, environment);
    const auto picture =
        renderView(QuorinGlyph::image(AiMarkGlyph::symbolName, 24), {24, 24}, 2, environment);
    EXPECT_TRUE(ui::comparePictures(picture, expected, 0).matches());
    const auto image = QuorinGlyph::nsImage("quorin.vesk-ai", 24, "Assistant");
    ASSERT_TRUE(image);
    // A template takes its colour from whoever draws it; the mark must keep its own, even when
    // picture() is handed green below.
    EXPECT_FALSE(image->isTemplate());
    EXPECT_EQ(image->label(), "Assistant");
    EXPECT_TRUE(ui::comparePictures(image->picture({0, 255, 0, 1}, 2), expected, 0).matches());
}

TEST(QuorinGlyphTest, UnknownSymbolDrawsNothingAndIsReportedOnce) {
    // The capture has to exist before the first use of the name, or its one report would be
    // missed.
    quorin::testing::LogCapture capture;
    const ui::View view = QuorinGlyph::image("no.such.symbol", 18);
    // The view keeps its 18 points although 100 are offered, so a missing drawing does not shift
    // its neighbours.
    EXPECT_EQ(ui::layout(view, {100, 100}).frame.size, (ui::Size{18, 18}));
    EXPECT_EQ(inkBounds(renderView(view, {18, 18}, 1), 1), ui::Rect{});
    EXPECT_EQ(QuorinGlyph::nsImage("no.such.symbol", 18, "Label"), std::nullopt);
    // An unknown name after the prefix falls back to a symbol of the whole text.
    EXPECT_EQ(QuorinGlyph::nsImage("web:no-such-icon", 18, std::nullopt), std::nullopt);
    // The view and the image both asked for this name, yet one line is logged: the report is
    // remembered between calls. Using the same name in an earlier test could therefore leave
    // nothing to count here.
    EXPECT_EQ(capture.count("no drawing stands for the system symbol no.such.symbol"), 1u);
    EXPECT_EQ(capture.count("no drawing stands for the system symbol web:no-such-icon"), 1u);
}

TEST(QuorinGlyphTest, ImageOfKnownGlyphsIsATemplateWithTheLabel) {
    // The prefixed name and the system symbol must give images with the same properties.
    for (const char* text : {"web:trash", "trash"}) {
        const auto image = QuorinGlyph::nsImage(text, 16, "Delete");
        ASSERT_TRUE(image) << text;
        EXPECT_TRUE(image->isTemplate());
        EXPECT_EQ(image->label(), "Delete");
        EXPECT_EQ(image->size(), (ui::Size{16, 16}));
    }
}

} // namespace
