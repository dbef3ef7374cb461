/*
 * Draws insert pictures and checks the resulting pixels. Canvas renders a handful of elements
 * straight through Cairo onto a small transparent surface, and the tests then read single pixels
 * or the box of everything inked, so inks, winding, caps, rotation, clips and text are each
 * checked by geometry. Other tests go through the InsertPicture view, its layout and its display
 * list, and end in sheets of the whole catalog compared with stored images. Elements refer to
 * arrays and strings they don't own, so the tests keep those in named variables while drawing.
 */
#include "design/InsertPicture.hpp"
#include "design/ColorRamps.hpp"
#include "design/InsertCatalog.hpp"
#include "design/UiColors.hpp"
#include "tests/support/BundledFonts.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/Picture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

using namespace quorin;

namespace {

// Has no state of its own and just gives the tests a common suite name; each test builds the
// canvases it needs.
class InsertPictureTest : public ::testing::Test {};

// A canvas of 48 x 36 units at four pixels per unit, drawn straight through Cairo.
class Canvas {
  public:
    static constexpr int scale = 4;

    // All drawing happens here, and the span is not kept, so the elements need to live only until
    // the constructor returns. A new image surface is fully transparent, so alpha 0 later means
    // nothing was drawn there.
    explicit Canvas(std::span<const InsertArt> elements, ColorScheme scheme = ColorScheme::light)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 48 * scale, 36 * scale)) {
        cairo_t* cr = cairo_create(surface.get());
        cairo_scale(cr, scale, scale);
        // The bundled fonts are passed in so that text measures the same whatever fonts the
        // machine has.
        drawInsertArt(cr, elements, {InsertInks::resolve(scheme), quorin::testing::bundledFontSource()});
        cairo_destroy(cr);
        // Cairo requires a flush before the pixels are read directly, as pixel does.
        cairo_surface_flush(surface.get());
    }

    // Premultiplied alpha of the pixel under a canvas point, 0-255.
    int alpha(double x, double y) const { return pixel(x, y) >> 24; }
    // Cutting off the fraction picks the pixel that contains the point: (8.5, 18) gives column 34,
    // row 72. Points must lie from 0 up to but not including 48 and 36. ARGB32 keeps a pixel in
    // one native 32-bit value with alpha in the top byte, so the result doesn't depend on byte
    // order.
    std::uint32_t pixel(double x, double y) const {
        const int px = static_cast<int>(x * scale);
        const int py = static_cast<int>(y * scale);
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        return *reinterpret_cast<const std::uint32_t*>(data + py * stride + px * 4);
    }
    // The box of every pixel at least half covered, in canvas units.
    ui::Rect inked() const {
        // The limits start inside out, so the first covered pixel sets all four, and a maxX still
        // at -1 means there was none.
        int minX = 48 * scale, minY = 36 * scale, maxX = -1, maxY = -1;
        for (int y = 0; y < 36 * scale; ++y)
            for (int x = 0; x < 48 * scale; ++x)
                if (alpha((x + 0.5) / scale, (y + 0.5) / scale) >= 128) {
                    minX = std::min(minX, x);
                    minY = std::min(minY, y);
                    maxX = std::max(maxX, x);
                    maxY = std::max(maxY, y);
                }
        if (maxX < 0) return {};
        // The largest indices belong to covered pixels, hence the + 1 to reach their far edge:
        // columns 88 to 103 give 22 to 26 units.
        return {{static_cast<double>(minX) / scale, static_cast<double>(minY) / scale},
                {static_cast<double>(maxX + 1 - minX) / scale, static_cast<double>(maxY + 1 - minY) / scale}};
    }

  private:
    ui::CairoSurfacePtr surface;
};

InsertPaint filled(InsertInk ink, double opacity = 1) {
    InsertPaint paint;
    paint.fill = ink;
    paint.fillOpacity = opacity;
    return paint;
}

InsertPaint stroked(InsertInk ink, double width, bool roundCap = false) {
    InsertPaint paint;
    paint.stroke = ink;
    paint.strokeWidth = width;
    paint.roundCap = roundCap;
    return paint;
}

InsertArt rect(double x, double y, double width, double height, InsertPaint paint) {
    return {InsertShape{WebIconNode::Rect{x, y, width, height, 0, 0}, paint}};
}

// Keeps a view of the text, so it must outlive the element; the string literals used here do.
InsertArt path(std::string_view data, InsertPaint paint) {
    return {InsertShape{WebIconNode::Path{data}, paint}};
}

// Stores a pointer to the elements and not a copy, so the array passed in must still exist when
// the canvas draws.
InsertArt group(std::span<const InsertArt> elements, std::optional<InsertRotation> rotate,
                std::optional<WebIconNode> clip) {
    return {InsertGroup{rotate, clip, elements.data(), elements.size()}};
}

// Red, green and blue of a colour at full opacity as Cairo stores it.
std::uint32_t opaque(const ui::Color& color) {
    // Cairo stores colours multiplied by alpha. At full alpha that changes nothing, so the
    // channels can be packed as they are and compared with a pixel directly.
    return 0xff000000u | static_cast<std::uint32_t>(color.red) << 16 |
           static_cast<std::uint32_t>(color.green) << 8 | static_cast<std::uint32_t>(color.blue);
}

// An unknown key still takes up 48 by 36 in the layout, so a wrong name leaves a gap instead of
// shifting what stands around it. A known key yields a single Cairo command that covers the same
// frame.
TEST_F(InsertPictureTest, UnknownKeyDrawsNothingButKeepsItsFrame) {
    for (const std::string_view key : {"", "Todo", "columns5"}) {
        const ui::Placed placed = ui::layout(InsertPicture(key), {});
        EXPECT_EQ(placed.frame.size, (ui::Size{48, 36})) << key;
        EXPECT_TRUE(ui::draw(placed).empty()) << key;
    }
    const ui::Placed known = ui::layout(InsertPicture("todo"), {});
    const ui::DisplayList list = ui::draw(known);
    ASSERT_EQ(list.commands().size(), 1u);
    const auto* command = std::get_if<ui::CairoCommand>(&list.commands().front());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->bounds, (ui::Rect{{0, 0}, {48, 36}}));
}

TEST_F(InsertPictureTest, InksFollowTheColourScheme) {
    // Three stripes of 16 units side by side. The points at 8, 24 and 40 are their middles, away
    // from edges where smoothing would mix colours.
    const InsertArt elements[] = {rect(0, 0, 16, 36, filled(InsertInk::current)),
                                  rect(16, 0, 16, 36, filled(InsertInk::paper)),
                                  rect(32, 0, 16, 36, filled(InsertInk::accent))};
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const Canvas canvas(elements, scheme);
        EXPECT_EQ(canvas.pixel(8, 18), opaque(toUi(QuorinTokens::Chrome::ink.resolve(scheme))));
        EXPECT_EQ(canvas.pixel(24, 18), opaque(toUi(QuorinTokens::Chrome::surfaceRaised.resolve(scheme))));
        EXPECT_EQ(canvas.pixel(40, 18), opaque(toUi(QuorinTokens::Chrome::inkMuted.resolve(scheme))));
    }
}

TEST_F(InsertPictureTest, FillOpacityScalesTheInk) {
    const InsertArt elements[] = {rect(0, 0, 48, 36, filled(InsertInk::current, 0.5))};
    // Half of 255 is 127.5, so either neighbouring whole number is accepted.
    EXPECT_NEAR(Canvas(elements).alpha(24, 18), 128, 1);
}

TEST_F(InsertPictureTest, FillsWithNonZeroWindingThenStrokesOverTheFill) {
    // Two squares wound the same way: non-zero winding fills the inner one too.
    InsertPaint both = stroked(InsertInk::current, 2);
    both.fill = InsertInk::accent;
    // The point (24, 18) lies in both squares, where even-odd filling would leave a hole. (8, 18)
    // lies in the ring between them.
    const InsertArt elements[] = {path("M4 4h40v28H4zM14 10h20v16H14z", both)};
    const Canvas canvas(elements);
    const std::uint32_t accent = opaque(toUi(QuorinTokens::Chrome::inkMuted.light));
    EXPECT_EQ(canvas.pixel(24, 18), accent);
    EXPECT_EQ(canvas.pixel(8, 18), accent);
    // The stroke is 2 wide around x = 4, so it covers 3 to 5. This pixel is inside the filled area
    // as well, and seeing the ink colour there proves that the stroke was drawn after the fill.
    EXPECT_EQ(canvas.pixel(4, 18), opaque(toUi(QuorinTokens::Chrome::ink.light)));
}

TEST_F(InsertPictureTest, CapsAreButtOrRound) {
    const InsertArt butt[] = {path("M10 18h28", stroked(InsertInk::current, 4))};
    const InsertArt round[] = {path("M10 18h28", stroked(InsertInk::current, 4, true))};
    // The line starts at 10. A round cap of radius 2 reaches back to 8 and covers 8.5, while a
    // butt cap stops at 10.
    EXPECT_EQ(Canvas(butt).alpha(8.5, 18), 0);
    EXPECT_EQ(Canvas(round).alpha(8.5, 18), 255);
}

TEST_F(InsertPictureTest, PositiveRotationTurnsClockwiseAboutTheCentre) {
    // A bar right of (24, 18), turned a quarter: it hangs below the centre.
    const InsertArt bar[] = {rect(30, 16, 10, 4, filled(InsertInk::current))};
    // With y pointing down, a quarter turn clockwise takes an offset (dx, dy) to (-dy, dx). The
    // bar's offsets of 6 to 16 across and -2 to 2 down become x from 22 to 26 and y from 24 to 34.
    const InsertArt elements[] = {group(bar, InsertRotation{90, 24, 18}, std::nullopt)};
    const ui::Rect inked = Canvas(elements).inked();
    EXPECT_NEAR(inked.minX(), 22, 0.25);
    EXPECT_NEAR(inked.maxX(), 26, 0.25);
    EXPECT_NEAR(inked.minY(), 24, 0.25);
    EXPECT_NEAR(inked.maxY(), 34, 0.25);
}

TEST_F(InsertPictureTest, ClipStaysUprightWhileTheElementsTurn) {
    // The right half turned a quarter clockwise covers the bottom half; the upright clip keeps
    // only its left part. Nothing after the group is clipped or turned.
    const InsertArt half[] = {rect(24, 0, 24, 36, filled(InsertInk::current))};
    // Turned, the half covers x from 6 to 42 and y from 18 down, and the clip keeps what is left
    // of 24. Had the clip turned as well, it would cover the top half and (12, 27) would be blank.
    const InsertArt elements[] = {
        group(half, InsertRotation{90, 24, 18}, WebIconNode{WebIconNode::Rect{0, 0, 24, 36, 0, 0}}),
        rect(40, 0, 8, 4, filled(InsertInk::current))};
    const Canvas canvas(elements);
    EXPECT_EQ(canvas.alpha(12, 27), 255);
    // Inside the turned half but outside the clip; the next point is the reverse case, inside the
    // clip but not covered by the half.
    EXPECT_EQ(canvas.alpha(36, 27), 0);
    EXPECT_EQ(canvas.alpha(12, 9), 0);
    EXPECT_EQ(canvas.alpha(44, 2), 255);
}

TEST_F(InsertPictureTest, ClipFollowsTheNodesOutline) {
    const InsertArt all[] = {rect(0, 0, 48, 36, filled(InsertInk::current))};
    const InsertArt elements[] = {group(all, std::nullopt, WebIconNode{WebIconNode::Circle{24, 18, 10}})};
    const Canvas canvas(elements);
    EXPECT_EQ(canvas.alpha(24, 18), 255);
    // This point is 8 across and 8 down from the centre, about 11.3 away, so it is outside the
    // circle of radius 10 but inside its bounding square. A clip to the square would leave it
    // inked.
    EXPECT_EQ(canvas.alpha(32, 26), 0);
    EXPECT_EQ(canvas.inked().width(), 20);
}

// Baseline height, size and weight are fixed at 24, 20 and 400, so tests vary just the text, its
// anchor, its face and its paint.
InsertArt label(std::string_view text, double x, bool centered, bool serif, InsertPaint paint = {}) {
    return {InsertText{text, x, 24, 20, 400, false, centered, serif, paint}};
}

TEST_F(InsertPictureTest, TextAnchorIsTheLeftEdgeOrTheCentreNearTheBaseline) {
    const InsertArt left[] = {label("HH", 10, false, false)};
    const InsertArt centered[] = {label("HH", 24, true, false)};
    const ui::Rect leftInk = Canvas(left).inked();
    const ui::Rect centreInk = Canvas(centered).inked();
    // The wide tolerance allows for the blank space a font leaves to the left of a letter. The
    // centred check can be tighter because "HH" has the same space on both sides.
    EXPECT_NEAR(leftInk.minX(), 10, 2.5);
    EXPECT_NEAR(centreInk.center().x, 24, 0.5);
    EXPECT_NEAR(centreInk.width(), leftInk.width(), 0.25);
    // Capitals sit on the baseline, close to 0.78 of the line's height below its top.
    EXPECT_NEAR(leftInk.maxY(), 24, 2);
    EXPECT_LT(leftInk.minY(), 24 - 10);
}

TEST_F(InsertPictureTest, TextWithoutFillInkTakesTheCurrentInkAtItsOpacity) {
    InsertPaint faint;
    // No fill ink is set, just the opacity: the text has to fall back to the current ink and still
    // be half transparent.
    faint.fillOpacity = 0.5;
    const InsertArt elements[] = {label("HH", 24, true, false, faint)};
    const Canvas canvas(elements);
    const ui::Rect inked = canvas.inked();
    // Without any ink the box would be empty and the pixel read below would say nothing about the
    // text.
    ASSERT_FALSE(inked.isEmpty());
    // Inside the first stem the glyph covers the pixel whole.
    const double stem = inked.minX() + 0.5;
    const std::uint32_t pixel = canvas.pixel(stem, inked.center().y);
    const ui::Color ink = toUi(QuorinTokens::Chrome::ink.light);
    EXPECT_NEAR(pixel >> 24, 128, 1);
    // Dividing by alpha undoes Cairo's multiplication. At alpha 128 a rounding error of one step
    // in the stored red grows to about two, hence the tolerance of 3.
    EXPECT_NEAR((pixel >> 16 & 0xff) * 255.0 / (pixel >> 24), ink.red, 3);
}

TEST_F(InsertPictureTest, SerifTextUsesTheDisplayFace) {
    // A lower-case l is a bare stem in the interface face and has a foot serif in the display face.
    const InsertArt sans[] = {label("l", 24, true, false)};
    const InsertArt serif[] = {label("l", 24, true, true)};
    // Demands at least one whole canvas unit, four pixels, of extra width, so differences in
    // smoothing can't pass for a serif.
    EXPECT_GT(Canvas(serif).inked().width(), Canvas(sans).inked().width() + 1);
}

// Every picture in catalog order, eight to a row, each on a tile of the raised surface.
ui::Picture sheet(ColorScheme scheme) {
    // With the 38 pictures the catalog test asks for, this gives four full rows and a last one of
    // six. Adding a picture or changing the catalog's order moves the tiles and so changes both
    // stored images.
    constexpr int columns = 8;
    constexpr double gap = 4;
    const auto all = InsertCatalog::pictures();
    const InsertInks inks = InsertInks::resolve(scheme);
    std::vector<ui::View> rows;
    std::vector<ui::View> row;
    for (const auto& entry : all) {
        row.push_back(InsertPicture(entry.key).background(ui::ColorView(inks.paper)));
        if (row.size() == columns) {
            rows.push_back(ui::HStack(std::move(row), ui::VerticalAlignment::center, gap));
            // A vector that has been moved from is valid but its contents are unspecified; clear
            // makes it certain that the next row starts empty.
            row.clear();
        }
    }
    // Adds the last, shorter row. The test for empty avoids a blank row when the count is a
    // multiple of eight.
    if (!row.empty()) rows.push_back(ui::HStack(std::move(row), ui::VerticalAlignment::center, gap));
    // The scheme is applied in two ways: resolved directly for the backgrounds, and set on the
    // whole grid for the pictures, which are given nothing but a key.
    const ui::View grid = ui::VStack(std::move(rows), ui::HorizontalAlignment::leading, gap)
                              .padding(gap)
                              .background(ui::ColorView(toUi(QuorinTokens::Chrome::canvas.resolve(scheme))))
                              .colorScheme(scheme);
    // Layout uses the bundled fonts, so lettering in the sheets doesn't vary with the fonts
    // installed.
    const ui::Placed placed = ui::layout(grid, {}, quorin::testing::bundledFontsEnvironment());
    return ui::Picture::render(ui::draw(placed), placed.frame.size, 2);
}

// Light and dark have an image each, since the inks resolve to different colours in the two
// schemes.
TEST_F(InsertPictureTest, SheetOfEveryPictureLight) {
    EXPECT_TRUE(ui::testing::matchesGolden(sheet(ColorScheme::light), "insert-pictures-light"));
}

TEST_F(InsertPictureTest, SheetOfEveryPictureDark) {
    EXPECT_TRUE(ui::testing::matchesGolden(sheet(ColorScheme::dark), "insert-pictures-dark"));
}

} // namespace

namespace {

// A bar after lettering starts the gap past the text's measured end and keeps its right edge.
TEST(InsertPictureHeadingBar, StartsAfterTheMeasuredText) {
    for (const std::string_view text : {"H1", "HH", "i"}) {
        const InsertArt lettering{
            InsertText{text, 2, 16, 15, 700, false, false, false, filled(InsertInk::current)}};
        const InsertArt alone[] = {lettering};
        // The last number of the shape, 6, is the gap to leave after the text. The rect gives the
        // bar's right edge, 24 + 18 = 42, which must hold however far the left edge moves.
        const InsertArt withBar[] = {
            lettering, {InsertShape{WebIconNode::Rect{24, 9, 18, 4, 0, 0}, filled(InsertInk::current), 6}}};
        // The end of the text is taken from a drawing without the bar, since in the other one the
        // box runs on to the bar's edge.
        const double textEnd = Canvas(alone).inked().maxX();
        const ui::Rect drawn = Canvas(withBar).inked();
        EXPECT_NEAR(drawn.maxX(), 42, 0.25) << text;
        // The first inked column of the bar row past the text.
        const Canvas canvas(withBar);
        double barStart = 48;
        // textEnd lies on a pixel edge, so adding 0.125 starts at a pixel's centre, and steps of
        // 0.25 visit one column at a time. Height 11 is the middle of the bar, which runs from 9
        // to 13.
        for (double x = textEnd + 0.125; x < 48; x += 0.25)
            if (canvas.alpha(x, 11) >= 128) {
                barStart = x;
                break;
            }
        // The range sits around the gap of 6. It reaches further up than down because the measured
        // width of a text usually includes a little blank space after the last letter's ink.
        EXPECT_GE(barStart - textEnd, 5.5) << text;
        EXPECT_LE(barStart - textEnd, 7.5) << text;
    }
}

// The gap counts from a text before the bar. With none, the rect is drawn as given, from 24 to 42.
TEST(InsertPictureHeadingBar, WithoutTextTheBarStaysWhereItIs) {
    const InsertArt art[] = {
        {InsertShape{WebIconNode::Rect{24, 9, 18, 4, 0, 0}, filled(InsertInk::current), 6}}};
    const ui::Rect drawn = Canvas(art).inked();
    EXPECT_NEAR(drawn.minX(), 24, 0.25);
    EXPECT_NEAR(drawn.maxX(), 42, 0.25);
}

} // namespace
