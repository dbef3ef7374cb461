// Goldens live in tests/design/fixtures/filled-sidebar-glyphs-*.png; regenerate with
// QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='FilledSidebarIcons*' and look
// at the pictures before committing them.
#include "design/FilledSidebarIcons.hpp"

#include "design/MacLook.hpp"
#include "tests/design/ControlSheet.hpp"
#include "tests/design/GlyphPictures.hpp"
#include "ui/EnvironmentReader.hpp"
#include "ui/Text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorin {
namespace {

using Kind = FilledIconPart::Kind;

// This order is also the order of the golden rows, whose width is computed for twelve names, so a
// change here needs glyphRow and the goldens changed as well.
constexpr const char* glyphNames[] = {"house",
                                      "point.3.connected.trianglepath.dotted",
                                      "bookmark",
                                      "tray",
                                      "doc.on.doc",
                                      "checkmark.square",
                                      "calendar",
                                      "rectangle.stack",
                                      "square.and.arrow.up",
                                      "lock",
                                      "plus.forwardslash.minus",
                                      "rectangle.3.group"};

// Copies the glyph's parts into a vector, which can be indexed and handed on to the icon view. A
// name the table doesn't know gives an empty one.
std::vector<FilledIconPart> parts(std::string_view name) {
    const auto found = filledSidebarGlyph(name);
    return {found.begin(), found.end()};
}

TEST(FilledSidebarIconsTest, TheTableHoldsTwelveGlyphsWithTheirPartCounts) {
    EXPECT_EQ(parts("calendar").size(), 9u);
    EXPECT_EQ(parts("point.3.connected.trianglepath.dotted").size(), 7u);
    EXPECT_EQ(parts("square.and.arrow.up").size(), 4u);
    for (const char* name : glyphNames) {
        EXPECT_TRUE(hasFilledSidebarGlyph(name)) << name;
        EXPECT_GE(parts(name).size(), 1u) << name;
        EXPECT_LE(parts(name).size(), 9u) << name;
    }
    // "House" differs from a known name only in its capital, so names must match exactly.
    for (const char* name : {"folder", "gearshape", "House", ""}) {
        EXPECT_FALSE(hasFilledSidebarGlyph(name)) << name;
        EXPECT_TRUE(filledSidebarGlyph(name).empty()) << name;
    }
    // The tray's outline comes first, its filled lower part after it.
    EXPECT_EQ(parts("tray")[0].kind, Kind::stroke);
    EXPECT_EQ(parts("tray")[1].kind, Kind::fill);
    // The calendar's nine parts are two ordinary ones, then the cut line, then six cut dots at
    // indexes 3 to 8.
    EXPECT_EQ(parts("calendar")[2].kind, Kind::cutStroke);
    for (std::size_t i = 3; i < 9; ++i)
        EXPECT_EQ(parts("calendar")[i].kind, Kind::cutFill);
}

// Page and ink are pure red and pure blue, so a blended edge pixel matches neither and can't pass
// for one of them.
constexpr ui::Color page{255, 0, 0, 1};
constexpr ui::Color ink{0, 0, 255, 1};

ui::Picture onPage(const std::vector<FilledIconPart>& glyphParts, double size) {
    ui::Environment environment;
    environment.foreground = ink;
    // The glyph lies on top of an opaque page, so a cut has something to reveal.
    const ui::View view = ui::ZStack({ui::ColorView(page), FilledSidebarIconView(glyphParts, size, 2)});
    return glyphtest::renderView(view, {size, size}, 2, environment);
}

// Full alpha is required as well: a cut that also erased the page beneath the glyph would leave a
// transparent pixel and fail here.
bool isColor(const ui::Pixel& pixel, const ui::Color& color) {
    return pixel.red == color.red && pixel.green == color.green && pixel.blue == color.blue &&
           pixel.alpha == 255;
}

TEST(FilledSidebarIconsTest, CutsShowTheBackgroundThroughTheGlyph) {
    // At size 24 and scale 2 a grid unit is two pixels.
    const ui::Picture check = onPage(parts("checkmark.square"), 24);
    // Grid positions double into pixels, so (11, 14.5) is read at (22, 29).
    EXPECT_TRUE(isColor(check.pixel(22, 29), page)) << "the tick's corner at (11, 14.5)";
    EXPECT_TRUE(isColor(check.pixel(12, 12), ink)) << "the square at (6, 6)";
    EXPECT_TRUE(isColor(check.pixel(2, 2), page)) << "outside the square at (1, 1)";

    const ui::Picture calendar = onPage(parts("calendar"), 24);
    EXPECT_TRUE(isColor(calendar.pixel(16, 28), page)) << "a dot at (8, 14)";
    EXPECT_TRUE(isColor(calendar.pixel(24, 20), page)) << "the line at (12, 10)";
    // Two grid units to the right of the dot at (8, 14) the glyph must be solid again, which shows
    // that the dots are cut one by one and not as a band.
    EXPECT_TRUE(isColor(calendar.pixel(20, 28), ink)) << "between dots at (10, 14)";
    EXPECT_TRUE(isColor(calendar.pixel(16, 6), ink)) << "the ring post at (8, 3)";
}

TEST(FilledSidebarIconsTest, TheStrokeScalesWithTheGlyph) {
    // A level bar across the whole grid, so any column crosses the stroke at a right angle and its
    // ink equals the stroke's thickness.
    const std::vector<FilledIconPart> bar{{Kind::stroke, WebIconNode::Line{0, 12, 24, 12}}};
    for (const double size : {24.0, 17.0}) {
        ui::Environment environment;
        environment.foreground = ink;
        const ui::Picture picture =
            glyphtest::renderView(FilledSidebarIconView(bar, size, 2), {size, size}, 4, environment);
        // The picture has four pixels per point, hence the division by 4. The stroke of 2 belongs
        // to the 24-unit grid: at size 24 it is 2 points thick, at size 17 it is 2 × 17 / 24,
        // about 1.42.
        EXPECT_NEAR(glyphtest::columnInk(picture, picture.width() / 2) / 4, 2 * size / 24, 0.05) << size;
    }
}

TEST(FilledSidebarIconsTest, AnEmptyGlyphDrawsNothingButKeepsItsSquare) {
    // The proposal is much larger than the glyph, so the 17 × 17 frame has to come from the view
    // itself.
    const ui::Placed placed = ui::layout(FilledSidebarIconView({}, 17, 2), ui::ProposedSize::of({100, 100}));
    EXPECT_EQ(placed.frame.size, (ui::Size{17, 17}));
    const ui::Picture picture = glyphtest::renderView(FilledSidebarIconView({}, 17, 2), {17, 17}, 2);
    EXPECT_EQ(glyphtest::inkBounds(picture, 2), ui::Rect{});
}

// Makes one golden row: a function that builds the view, and the size to render it at. With a
// tint, the row lies on a green ground that must show through the cuts.
facetest::Cell glyphRow(double size, bool onTint) {
    return {[size, onTint] {
                std::vector<ui::View> glyphs;
                for (const char* name : glyphNames)
                    glyphs.push_back(FilledSidebarIconView(parts(name), size, 2));
                // The label colour depends on the scheme, which is known only once the row is laid
                // out, so it is read from the environment there. The closure holds its own copy of
                // the glyphs because it runs after this function has returned.
                return ui::EnvironmentReader([glyphs, onTint](const ui::Environment& values) {
                    const ui::Color label = MacLook::color(MacLook::Colors::label, values.colorScheme);
                    const ui::View row =
                        ui::HStack(glyphs, ui::VerticalAlignment::center, 10)
                            .environment([label](ui::Environment& inner) { inner.foreground = label; });
                    if (!onTint) return row;
                    return row.padding(6).background(ui::ColorView({40, 160, 90, 1}));
                });
            },
            {12 * size + 11 * 10 + 12, size + 12}};
}

TEST(FilledSidebarIconsTest, GoldenGlyphsInBothSchemes) {
    facetest::matchesInBothSchemes({glyphRow(17, false), glyphRow(24, false), glyphRow(24, true)},
                                   "filled-sidebar-glyphs");
}

} // namespace
} // namespace quorin
