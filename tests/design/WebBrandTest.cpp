/*
 * Checks the brand artwork from the raw path strings up to the finished views. The string tests
 * parse the data in its own units, where the mark is a square of 512 and the whole logo is 2021 by
 * 512. The shape tests then feed short made-up paths through the scaling code, so the expected
 * points can be worked out by hand. The view tests look at frames, layer colours, rendered pixels
 * and what a screen reader gets. Last, one sheet of marks and logos is laid out, checked against a
 * fixed picture size and compared with a stored picture per scheme.
 */
#include "design/BrandArtwork.hpp"
#include "design/SvgPathData.hpp"
#include "design/WebBrandShape.hpp"
#include "design/WebQuorinLogo.hpp"
#include "design/WebQuorinMark.hpp"

#include "tests/design/GlyphPictures.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Accessibility.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace quorin;
using quorin::glyphtest::inkBounds;
using quorin::glyphtest::renderView;

namespace {

using Kind = ui::PathElement::Kind;

// Starts inside out, with the minimums at plus infinity and the maximums at minus infinity, so the
// first point taken in sets all four sides and merging with an untouched Bounds changes nothing.
// The member order matters: minY copies minX, and the merge in the word mark test fills the four
// values by position.
struct Bounds {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
};

Bounds pointBounds(const ui::PathElements& path) {
    Bounds b;
    for (const auto& element : path)
        for (const ui::PathPoint& p : {element.to, element.control1, element.control2})
            if (element.kind == Kind::cubic || &p == &element.to) {
                b.minX = std::min(b.minX, p.x);
                b.minY = std::min(b.minY, p.y);
                b.maxX = std::max(b.maxX, p.x);
                b.maxY = std::max(b.maxY, p.y);
            }
    return b;
}

// Parses into a fresh path, so the points stay in the units of the data, without the scaling and
// offset that the shapes apply.
ui::PathElements read(std::string_view data) {
    ui::PathElements path;
    addSVGPathData(data, path);
    return path;
}

TEST(WebBrandTest, LogoAspectIsTheArtworkWidthOverItsHeight) {
    // Dividing by 512, a power of two, is exact in a double (3.947265625), so plain equality works
    // here.
    EXPECT_EQ(WebBrand::logoAspect, 2021.0 / 512);
}

TEST(WebBrandShapeTest, ScalesByHeightAndIgnoresWidth) {
    // The second point is the far corner of the artwork. At height 50 the scale is 50 / 512, so it
    // lands at x = 10 + 197.36 and y = 20 + 50 = 70, although the rectangle ends at x = 110.
    const WebBrandShape shape{{"M0 0L2021 512"}, 512};
    const ui::PathElements narrow = shape.path(ui::makeRect(10, 20, 100, 50));
    ASSERT_EQ(narrow.size(), 2u);
    EXPECT_EQ(narrow[0].to, (ui::PathPoint{10, 20}));
    EXPECT_DOUBLE_EQ(narrow[1].to.x, 10 + 2021 * 50.0 / 512);
    EXPECT_DOUBLE_EQ(narrow[1].to.y, 70);
    // Past the right edge of a narrow rectangle, short of it in a wide one: the same outline.
    EXPECT_EQ(shape.path(ui::makeRect(10, 20, 1000, 50)), narrow);
}

TEST(WebBrandShapeTest, DrawsEveryStringInOrderKeepingWhatWasReadBeforeAFault) {
    // X is no path command, so reading of the first string ends there and its "5 5" is lost, while
    // the two elements before it stay. The second string is still read. Height 10 over 10 units
    // gives scale 1, so the expected points are the numbers in the data.
    const WebBrandShape shape{{"M0 0L10 10X5 5", "M1 1L2 2"}, 10};
    const ui::PathElements path = shape.path(ui::makeRect(0, 0, 10, 10));
    const ui::PathElements expected = {{Kind::move, {0, 0}, {}, {}},
                                       {Kind::line, {10, 10}, {}, {}},
                                       {Kind::move, {1, 1}, {}, {}},
                                       {Kind::line, {2, 2}, {}, {}}};
    EXPECT_EQ(path, expected);
}

TEST(WebBrandShapeTest, NoHeightGivesAnEmptyDrawing) {
    // A height of zero must give no elements at all, not a path with its points collapsed onto one
    // line.
    EXPECT_TRUE((WebBrandShape{{"M0 0L10 10L0 10Z"}, 10}.path(ui::makeRect(0, 0, 10, 0)).empty()));
}

TEST(WebSVGPathShapeTest, ScalesTheViewBoxToTheHeightAtTheTopLeft) {
    // 48 over 24 units doubles the data, so (24, 24) becomes (2 * 24 + 3, 2 * 24 + 4) = (51, 52).
    // The rectangle 100 wide must give the same points: a centred drawing would start at x = 29
    // instead of 3.
    const WebSVGPathShape shape{"M0 0L24 24", 24};
    for (const ui::Rect rect : {ui::makeRect(3, 4, 48, 48), ui::makeRect(3, 4, 100, 48)}) {
        const ui::PathElements path = shape.path(rect);
        ASSERT_EQ(path.size(), 2u);
        EXPECT_EQ(path[0].to, (ui::PathPoint{3, 4}));
        EXPECT_EQ(path[1].to, (ui::PathPoint{51, 52}));
    }
}

TEST(BrandArtworkTest, GlyphLiesInTheMarkSquare) {
    const ui::PathElements glyph = read(brandGlyph());
    ASSERT_FALSE(glyph.empty());
    const Bounds b = pointBounds(glyph);
    EXPECT_GE(b.minX, 0);
    EXPECT_GE(b.minY, 0);
    EXPECT_LE(b.maxX, 512);
    EXPECT_LE(b.maxY, 512);
}

TEST(BrandArtworkTest, WordMarkLiesRightOfTheMarkAndEndsAt2021) {
    // Collects the extent of all the strings together, since no single one has to reach both ends
    // of the word.
    Bounds all;
    for (const std::string_view data : brandWordMark()) {
        const ui::PathElements path = read(data);
        ASSERT_FALSE(path.empty()) << data;
        const Bounds b = pointBounds(path);
        // The braces build a complete new Bounds from the old values before the assignment, so no
        // side is compared with one already replaced.
        all = {std::min(all.minX, b.minX), std::min(all.minY, b.minY), std::max(all.maxX, b.maxX),
               std::max(all.maxY, b.maxY)};
    }
    // Strictly greater, so the word mark cannot touch the mark's square.
    EXPECT_GT(all.minX, 512);
    // The same 2021 is the width in logoAspect. Artwork that ended elsewhere would leave a gap at
    // the logo's right edge or stick out of its frame.
    EXPECT_NEAR(all.maxX, 2021, 0.01);
    EXPECT_GE(all.minY, 0);
    EXPECT_LE(all.maxY, 512);
}

TEST(BrandArtworkTest, UsesAbsoluteCommandsOnly) {
    // The two iterators come from separate calls, so brandWordMark() has to hand out the same
    // container each time.
    std::vector<std::string_view> strings(brandWordMark().begin(), brandWordMark().end());
    strings.push_back(brandGlyph());
    // Relative commands are the lower case letters, and the set holds none. It also leaves out
    // commas, plus signs, exponents and capitals such as S, Q and A, so artwork exported with
    // those fails here too.
    for (const std::string_view data : strings)
        for (const char c : data)
            EXPECT_TRUE(std::string_view("MLHVCZ0123456789.- ").find(c) != std::string_view::npos) << c;
}

TEST(WebQuorinMarkTest, RingIsInsetByHalfItsWidth) {
    // At size 24 the ring is 24 * 7.87692 / 512 = 0.369 wide and sits 0.185 in from each side. A
    // stroke lies half on each side of its line, so this inset puts its outer edge on the edge of
    // the circle.
    const auto layers = WebQuorinMark(24, false).layers(ui::makeRect(0, 0, 24, 24), ui::ColorScheme::light);
    EXPECT_DOUBLE_EQ(layers.ringWidth, 24 * 7.87692 / 512);
    EXPECT_EQ(layers.circle, ui::makeRect(0, 0, 24, 24));
    EXPECT_DOUBLE_EQ(layers.ring.minX(), 24 * 3.93846 / 512);
    EXPECT_DOUBLE_EQ(layers.ring.minY(), 24 * 3.93846 / 512);
    EXPECT_DOUBLE_EQ(layers.ring.width(), 24 - 2 * (24 * 3.93846 / 512));
    EXPECT_EQ(layers.ringColor, (ui::Color{201, 225, 255, 0.1}));
}

struct MarkColourCase {
    ui::ColorScheme scheme;
    bool inverse;
    ui::Color circle;
    ui::Color glyph;
};

class WebQuorinMarkColourTest : public ::testing::TestWithParam<MarkColourCase> {};

constexpr ui::Color white{255, 255, 255, 1};
constexpr ui::Color black{0, 0, 0, 1};

// Inverse undoes the scheme: an inverse mark in dark has the colours of a plain mark in light.
// Circle and glyph have opposite colours in every case of the table.
TEST_P(WebQuorinMarkColourTest, SwapsColoursBySchemeAndInverse) {
    const auto& c = GetParam();
    const auto layers = WebQuorinMark(24, c.inverse).layers(ui::makeRect(0, 0, 24, 24), c.scheme);
    EXPECT_EQ(layers.circleColor, c.circle);
    EXPECT_EQ(layers.glyphColor, c.glyph);
}

INSTANTIATE_TEST_SUITE_P(Schemes, WebQuorinMarkColourTest,
                         ::testing::Values(MarkColourCase{ui::ColorScheme::light, false, black, white},
                                           MarkColourCase{ui::ColorScheme::dark, false, white, black},
                                           MarkColourCase{ui::ColorScheme::light, true, white, black},
                                           MarkColourCase{ui::ColorScheme::dark, true, black, white}));

TEST(WebQuorinMarkTest, TakesItsSizeCentred) {
    // The frame of 40 by 30 is larger than the mark, which keeps its 24 and is centred: (40 - 24)
    // / 2 = 8 across and (30 - 24) / 2 = 3 down.
    const ui::Placed placed = ui::layout(ui::View(WebQuorinMark(24, false)).frame(40, 30), {40, 30});
    ASSERT_EQ(placed.children.size(), 1u);
    EXPECT_EQ(placed.children[0].frame, ui::makeRect(8, 3, 24, 24));
}

TEST(WebQuorinLogoTest, FramesRoundTheWidthToAWholePoint) {
    // 26 * 2021 / 512 = 102.62890625, which becomes 103 for the outer frame. The drawing inside
    // keeps its exact width and is centred, with about 0.19 free on each side. The larger proposal
    // of 300 by 100 does not stretch it.
    const ui::Placed placed = ui::layout(WebQuorinLogo(26, black), {300, 100});
    EXPECT_EQ(placed.frame.size, (ui::Size{103, 26}));
    ASSERT_EQ(placed.children.size(), 1u);
    const ui::Rect inner = placed.children[0].frame;
    EXPECT_DOUBLE_EQ(inner.width(), 102.62890625);
    EXPECT_DOUBLE_EQ(inner.height(), 26);
    EXPECT_DOUBLE_EQ(inner.minX(), (103 - 102.62890625) / 2);
}

// Opaque ink right of the mark is the word mark; in the mark, the circle's colour shows at its
// top edge and the glyph's at the ring's lower right.
struct LogoColourCase {
    ui::ColorScheme scheme;
    ui::Color word;
    ui::Pixel circle;
};

class WebQuorinLogoColourTest : public ::testing::TestWithParam<LogoColourCase> {};

TEST_P(WebQuorinLogoColourTest, WordMarkColourFollowsTheScheme) {
    const auto& c = GetParam();
    ui::Environment environment;
    environment.colorScheme = c.scheme;
    const auto picture = renderView(WebQuorinLogo(52, {30, 90, 200, 1}), {206, 52}, 1, environment);
    // Colour channels already run from 0 to 255 and only alpha runs from 0 to 1, so the channels
    // are cast as they are and full alpha is written as 255.
    const ui::Pixel word{static_cast<std::uint8_t>(c.word.red), static_cast<std::uint8_t>(c.word.green),
                         static_cast<std::uint8_t>(c.word.blue), 255};
    // The mark fills the first 52 columns, so the scan starts just past it. Only fully opaque
    // pixels are compared, because the smoothed edges of the letters carry partial alpha. The
    // count proves that the loop compared something: an empty picture would pass every pixel
    // check.
    int wordPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 53; x < picture.width(); ++x)
            if (picture.pixel(x, y).alpha == 255) {
                EXPECT_EQ(picture.pixel(x, y), word) << x << ", " << y;
                ++wordPixels;
            }
    EXPECT_GT(wordPixels, 500);
    EXPECT_EQ(picture.pixel(26, 4), c.circle);
}

// Light draws the word in the colour handed to the logo. Dark sets that colour aside and draws
// white, and the mark's circle turns from black to white with it.
INSTANTIATE_TEST_SUITE_P(
    Schemes, WebQuorinLogoColourTest,
    ::testing::Values(LogoColourCase{ui::ColorScheme::light, {30, 90, 200, 1}, {0, 0, 0, 255}},
                      LogoColourCase{ui::ColorScheme::dark, white, {255, 255, 255, 255}}));

ui::View brandRows() {
    return ui::VStack(
               {ui::HStack({WebQuorinMark(24, false), WebQuorinMark(24, true), WebQuorinMark(48, false),
                            WebQuorinMark(48, true), WebQuorinMark(96, false)},
                           ui::VerticalAlignment::center, 12),
                WebQuorinLogo(26, {40, 30, 28, 1}), WebQuorinLogo(64, {40, 30, 28, 1})},
               ui::HorizontalAlignment::leading, 16)
        .padding(16);
}

// The frame comes before the background so that the paper fills the whole picture. The other way
// round, only the area of the rows would be coloured.
ui::View brandSheet(const ui::Color& paper) {
    return brandRows()
        .frame(ui::FrameLimits()
                   .maxWidth(ui::infinity)
                   .maxHeight(ui::infinity)
                   .aligned(ui::Alignment::topLeading()))
        .background(ui::ColorView(paper));
}

// The mark row is 304 wide inside 16 of padding on each side.
constexpr ui::Size brandSheetSize{336, 260};

// Screen readers read the logo as one element "Quorin" and skip a mark shown alone.
TEST(WebBrandAccessibilityTest, TheLogoReadsQuorinAndAMarkAloneIsSkipped) {
    const ui::Placed logo =
        ui::layout(ui::View(WebQuorinLogo(26, {0, 0, 0, 1})).identifier("logo"), ui::ProposedSize::ideal());
    // The elements are checked in two ways: as the list a screen reader walks, and through the
    // node that carries the identifier. For a mark alone both must come back empty, so it is not
    // even present as an element without a label.
    const auto elements = ui::accessibleElements(logo);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements.front().element.label, "Quorin");
    EXPECT_EQ(ui::accessibilityOf(logo, *logo.find("logo"))->label, "Quorin");
    for (const bool inverse : {false, true}) {
        const ui::Placed mark =
            ui::layout(ui::View(WebQuorinMark(24, inverse)).identifier("mark"), ui::ProposedSize::ideal());
        EXPECT_TRUE(ui::accessibleElements(mark).empty()) << inverse;
        EXPECT_FALSE(ui::accessibilityOf(mark, *mark.find("mark"))) << inverse;
    }
}

TEST(WebBrandGoldenTest, SheetHoldsEveryMark) {
    // Rows larger than the sheet would be cut off in both goldens. The height adds up to 96 + 26 +
    // 64 for the rows, 2 * 16 between them and 2 * 16 of padding, which is 250 of the 260
    // available.
    const ui::Size size = ui::layout(brandRows(), ui::ProposedSize::ideal()).frame.size;
    EXPECT_LE(size.width, brandSheetSize.width);
    EXPECT_LE(size.height, brandSheetSize.height);
}

TEST(WebBrandGoldenTest, Light) {
    // No scheme is set, so this picture depends on the default of the environment.
    ui::Environment environment;
    EXPECT_TRUE(ui::testing::matchesGolden(
        renderView(brandSheet({246, 244, 240, 1}), brandSheetSize, 1, environment), "brand-light"));
}

TEST(WebBrandGoldenTest, Dark) {
    ui::Environment environment;
    environment.colorScheme = ui::ColorScheme::dark;
    EXPECT_TRUE(ui::testing::matchesGolden(
        renderView(brandSheet({28, 28, 30, 1}), brandSheetSize, 1, environment), "brand-dark"));
}

} // namespace
