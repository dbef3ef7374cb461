/*
 * Checks the helpers that draw glyphs with cairo: transforming an outline, sizing a canvas view,
 * and filling. The drawing tests render offscreen and read single pixels back.
 */
#include "design/GlyphCanvas.hpp"

#include "tests/design/GlyphPictures.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

using Kind = ui::PathElement::Kind;

// Scales first and then moves: the control point (2, 3) becomes (2*2+10, 3*3+20) = (14, 29).
// Control points and the close element's point are transformed too.
TEST(GlyphCanvasTest, TransformsEveryPointOfTheOutline) {
    const ui::PathElements path = transformed(
        {{Kind::move, {0, 1}, {}, {}}, {Kind::cubic, {1, 1}, {2, 3}, {4, 5}}, {Kind::close, {6, 7}, {}, {}}},
        2, 3, {10, 20});
    const ui::PathElements expected = {{Kind::move, {10, 23}, {}, {}},
                                       {Kind::cubic, {12, 23}, {14, 29}, {18, 35}},
                                       {Kind::close, {22, 41}, {}, {}}};
    EXPECT_EQ(path, expected);
}

// Each dimension falls back to 10 on its own, so an offer of height 7 alone gives 10 by 7.
TEST(GlyphCanvasTest, TakesTheOfferOrTenPoints) {
    const ui::View canvas = glyphCanvas([](cairo_t*, const ui::Rect&, const ui::Environment&) {});
    EXPECT_EQ(ui::layout(canvas, {30, 12}).frame.size, (ui::Size{30, 12}));
    EXPECT_EQ(ui::layout(canvas, {}).frame.size, (ui::Size{10, 10}));
    EXPECT_EQ(ui::layout(canvas, {std::nullopt, 7}).frame.size, (ui::Size{10, 7}));
}

TEST(GlyphCanvasTest, DrawsInItsFrameWithTheInheritedOpacity) {
    ui::Rect drawnIn;
    const ui::View canvas =
        glyphCanvas([&drawnIn](cairo_t* cr, const ui::Rect& frame, const ui::Environment&) {
            drawnIn = frame;
            cairo_rectangle(cr, frame.minX(), frame.minY(), frame.width(), frame.height());
            setSourceColor(cr, {0, 0, 255, 1});
            cairo_fill(cr);
        });
    // Padding puts the frame at (5, 5), so pixel (4, 4) stays empty. Half opacity gives an alpha
    // near 128, while blue still reads 255 because the colour is not scaled by alpha.
    const auto picture = glyphtest::renderView(canvas.frame(10, 10).padding(5).opacity(0.5), {20, 20}, 1);
    EXPECT_EQ(drawnIn, ui::makeRect(5, 5, 10, 10));
    EXPECT_EQ(picture.pixel(4, 4).alpha, 0);
    EXPECT_NEAR(picture.pixel(5, 5).alpha, 128, 1);
    EXPECT_EQ(picture.pixel(5, 5).blue, 255);
}

TEST(GlyphCanvasTest, FillUsesNonZeroWinding) {
    // Two squares drawn the same way round: their overlap stays filled.
    const ui::PathElements outline = {{Kind::move, {0, 0}, {}, {}},   {Kind::line, {10, 0}, {}, {}},
                                      {Kind::line, {10, 10}, {}, {}}, {Kind::close, {0, 0}, {}, {}},
                                      {Kind::move, {0, 0}, {}, {}},   {Kind::line, {10, 0}, {}, {}},
                                      {Kind::line, {10, 10}, {}, {}}, {Kind::close, {0, 0}, {}, {}}};
    const auto picture = glyphtest::renderDrawing({10, 10}, 1, [&](cairo_t* cr) {
        // Sets the opposite rule beforehand, so fillOutline must choose its own. Pixel (8, 3) lies
        // inside both outlines, and even-odd would leave it empty.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        fillOutline(cr, outline, {255, 0, 0, 1});
    });
    EXPECT_EQ(picture.pixel(8, 3), (ui::Pixel{255, 0, 0, 255}));
}

} // namespace
