// The web cards' box shapes as numbers and pixels, and their shadows as goldens.
//
// Goldens live in tests/design/fixtures/web-shape-box-*.png. To regenerate them after an intended
// change, run:  QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='WebShapeBoxGolden*'
// and look at the new pictures before committing them.
#include "design/WebCardShapes.hpp"
#include "design/UiColors.hpp"
#include "tests/support/GoldenImage.hpp"
#include "ui/PathGeometry.hpp"
#include "ui/Picture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace quorin {
namespace {

// Tests the web cards' box geometry first as paths, then as pixels, then as golden pictures. A
// corner shape holds four radii and an outset; its path grows the rectangle by the outset and
// adjusts the radii to match. The outside and ring paths are built from such a shape, and
// WebShapeBox draws fill and shadow layers with it. Pixel tests share one helper that places a 40
// by 40 box at (20, 20), so their coordinates all count from there.
struct CornerCase {
    const char* name;
    WebCornersShape shape;
    ui::Rect rect;
    // The expected grown rectangle and radii, or none for an empty path.
    std::optional<ui::Rect> grownRect;
    ui::CornerRadii radii;
};

class WebCorners : public testing::TestWithParam<CornerCase> {};

TEST_P(WebCorners, GrowWithTheirOutset) {
    const auto& c = GetParam();
    const auto path = c.shape.path(c.rect);
    // No rectangle means the outset has eaten the box: 16 wide with an outset of -10 leaves 16 -
    // 20, below zero, and the path must be empty rather than inverted.
    if (!c.grownRect) {
        EXPECT_TRUE(path.empty()) << c.name;
        return;
    }
    EXPECT_EQ(path, ui::cornersRectPath(*c.grownRect, c.radii)) << c.name;
}

// A positive radius grows by the outset, 4 + 6 = 10, while a zero or negative one ends as 0. The
// result is then held to half the shorter side of the grown rectangle, not of the original: 20 by
// 4 grows to 32 by 16, so 10 is cut to 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebCorners,
    testing::Values(CornerCase{"note card",
                               WebCornersShape::noteCard,
                               ui::makeRect(0, 0, 100, 108),
                               ui::makeRect(0, 0, 100, 108),
                               {4, 8, 8, 4}},
                    CornerCase{
                        "shrunk to nothing", {4, 4, 4, 4, -10}, ui::makeRect(0, 0, 16, 16), std::nullopt, {}},
                    CornerCase{"square corners stay square",
                               {0, 4, 4, 0, 6},
                               ui::makeRect(0, 0, 20, 8),
                               ui::makeRect(-6, -6, 32, 20),
                               {0, 10, 10, 0}},
                    CornerCase{"held to half the shorter side",
                               {4, 4, 4, 4, 6},
                               ui::makeRect(0, 0, 20, 4),
                               ui::makeRect(-6, -6, 32, 16),
                               {8, 8, 8, 8}},
                    CornerCase{"negative radii become square",
                               {-8, 3, 3, 3, 2},
                               ui::makeRect(0, 0, 40, 40),
                               ui::makeRect(-2, -2, 44, 44),
                               {0, 5, 5, 5}}));

TEST(WebCornersShapeTest, PhoneCardsShareTheNoteCardsCorners) {
    EXPECT_EQ(WebCornersShape::noteCard, WebCornersShape::phoneNoteCard);
    EXPECT_EQ(WebCornersShape::noteCard.grown(3).outset, 3);
    // Outsets add up, 3 - 5 = -2, and the stored radii stay as they were; they are adjusted when
    // the path is made. Growing in steps therefore loses nothing to clamping on the way.
    EXPECT_EQ(WebCornersShape::noteCard.grown(3).grown(-5).outset, -2);
    EXPECT_EQ(WebCornersShape::noteCard.grown(3).topRight, 8);
    // The ratio is width over height, 100 / 108, the same proportions as the note card rectangle
    // in the cases above.
    EXPECT_DOUBLE_EQ(webNoteCardAspect, 0.9259259259259259);
}

TEST(BookmarkRibbonTest, HasItsNotchApexAtTwelvePointFourSixteenths) {
    const auto path = BookmarkRibbon{}.path(ui::makeRect(0, 0, 10, 16));
    ASSERT_EQ(path.size(), 6u);
    EXPECT_EQ(path[3].to, (ui::PathPoint{5, 12.4}));
    EXPECT_EQ(path[2].to, (ui::PathPoint{10, 16}));
    // Twice the size at (20, 10): the apex lies halfway across, 20 + 10, and at 12.4 / 16 of the
    // height, 10 + 24.8 = 34.8.
    const auto moved = BookmarkRibbon{}.path(ui::makeRect(20, 10, 20, 32));
    EXPECT_EQ(moved[3].to, (ui::PathPoint{30, 34.8}));
}

TEST(WebShapeBoxPartsTest, OutsideAndRingAreTwoSubpaths) {
    const auto outside = WebShapeOutsideOf{WebCornersShape::noteCard, 10}.path(ui::makeRect(0, 0, 60, 60));
    const auto inner = WebCornersShape::noteCard.path(ui::makeRect(10, 10, 40, 40));
    // The outer subpath comes first and the shape last. This check must stop the test on failure,
    // since the next line steps back from the end by the inner path's length.
    ASSERT_GT(outside.size(), inner.size());
    EXPECT_EQ(ui::PathElements(outside.end() - long(inner.size()), outside.end()), inner);
    // The rectangle passed in already includes the margin of 10, so the shape sits inset by 10 at
    // (10, 10, 40, 40) and the bounds equal the rectangle.
    EXPECT_EQ(ui::controlBounds(outside), ui::makeRect(0, 0, 60, 60));

    // Offset (2, 3), blur 4, spread 1, inset. Spread shrinks the hole of an inset shadow, hence
    // grown(-1) below, and the offset then moves the hole but not the outer edge.
    const ShadowLayer layer{2, 3, 4, 1, {0, 0, 0, 1}, true};
    const auto ring = WebShapeInsetRing{WebCornersShape::noteCard, layer}.path(ui::makeRect(0, 0, 40, 40));
    EXPECT_EQ(ui::controlBounds(ring), ui::makeRect(-60, -60, 160, 160));
    const auto moved =
        ui::offsetPath(WebCornersShape::noteCard.grown(-1).path(ui::makeRect(0, 0, 40, 40)), 2, 3);
    EXPECT_EQ(ui::PathElements(ring.end() - long(moved.size()), ring.end()), moved);
}

TEST(WebShapeBoxPartsTest, VisibleShadowsDropClearLayers) {
    const auto& style = WebStyles::named("notes.compact.link").light;
    const auto visible = visibleShadows(style);
    // Guards the loop below, which would pass without checking anything if no layer were left.
    ASSERT_FALSE(visible.empty());
    for (const auto& layer : visible)
        EXPECT_GT(layer.color.a, 0);
    // Holds only while this style carries at least one fully clear layer to drop.
    EXPECT_LT(visible.size(), style.shadows.size());
    EXPECT_TRUE(visibleShadows(WebStyles::named("notes.card.sheet").light).empty());
}

// The box covers 20 to 60 on both axes, leaving a margin of 20 for shadows. Pixel (40, 62) is thus
// just below the bottom edge. The scale goes to the box's shadows; the picture itself keeps its
// default resolution.
ui::Picture drawn(const WebShapeBox& box, double scale = 1) {
    return ui::Picture::render(box.render(ui::makeRect(20, 20, 40, 40), scale), {80, 80});
}

TEST(WebShapeBoxTest, OuterShadowsShowOnlyOutsideATranslucentFill) {
    const WebShapeBox box{{0, 0, 0, 0}, RGBA{255, 255, 255, 0.5}, {{0, 0, 8, 0, {0, 0, 0, 1}, false}}};
    const ui::Picture picture = drawn(box);
    // Inside, only the half-white fill: no shadow under it.
    const ui::Pixel inside = picture.pixel(40, 40);
    // Half opacity is 0.5 * 255, rounded to 128. A black shadow beneath the fill would raise this
    // alpha and darken the red.
    EXPECT_EQ(inside.alpha, 128);
    EXPECT_GE(inside.red, 254);
    // Just outside, the shadow.
    EXPECT_GT(picture.pixel(40, 62).alpha, 40);
    EXPECT_EQ(picture.pixel(40, 62).red, 0);
}

TEST(WebShapeBoxTest, TheScaleDimsBlurredLayersOnly) {
    const ShadowLayer soft{0, 0, 8, 0, {0, 0, 0, 1}, false};
    // No blur and a spread of 4 make a solid band from 60 to 64, which covers the sampled row.
    const ShadowLayer ring{0, 0, 0, 4, {0, 0, 0, 1}, false};
    const int full = drawn({{}, std::nullopt, {soft}}, 1).pixel(40, 62).alpha;
    const int half = drawn({{}, std::nullopt, {soft}}, 0.5).pixel(40, 62).alpha;
    EXPECT_NEAR(half, full / 2.0, 2);
    // The band keeps full alpha even at a quarter scale, so outlines made from unblurred layers
    // stay crisp while soft shadows fade.
    EXPECT_EQ(drawn({{}, std::nullopt, {ring}}, 0.25).pixel(40, 62).alpha, 255);
}

// The display list itself must be empty, for outer and inset layers alike, even though both have
// blur and spread.
TEST(WebShapeBoxTest, ClearLayersDrawNothing) {
    const WebShapeBox box{
        {}, std::nullopt, {{0, 0, 8, 4, {0, 0, 0, 0}, false}, {0, 0, 8, 4, {0, 0, 0, 0}, true}}};
    EXPECT_TRUE(box.render(ui::makeRect(0, 0, 40, 40), 1).empty());
}

TEST(WebShapeBoxTest, InsetShadowsStayInsideTheShape) {
    // An offset of 4 down without blur or spread leaves a red strip from 20 to 24: row 21 is red,
    // row 30 shows the white fill.
    const WebShapeBox box{{}, RGBA{255, 255, 255, 1}, {{0, 4, 0, 0, {255, 0, 0, 1}, true}}};
    const ui::Picture picture = drawn(box);
    // The ring shows along the top edge, moved down by 4, and nowhere outside the box.
    EXPECT_EQ(picture.pixel(40, 21), (ui::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(picture.pixel(40, 30), (ui::Pixel{255, 255, 255, 255}));
    EXPECT_EQ(picture.pixel(40, 18).alpha, 0);
}

// Card bodies of the style table in both schemes, and the shadow scale.
TEST(WebShapeBoxGoldenTest, CardBodiesWithTheirShadows) {
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const bool dark = scheme == ColorScheme::dark;
        // The return type is spelled out so that the lambda hands back a reference into the pair;
        // a deduced type would copy the style.
        const auto pick = [dark](const WebStylePair& pair) -> const WebComputedStyle& {
            return dark ? pair.dark : pair.light;
        };
        const auto& link = pick(WebStyles::named("notes.compact.link"));
        const auto& card = pick(WebStyles::named("notes.compact.card"));
        const auto& front = pick(WebStyles::named("notes.folder.front"));
        const WebCornersShape rounded{card.radius, card.radius, card.radius, card.radius};
        const WebCornersShape folder{front.radius, front.radius, front.radius, front.radius};
        ui::DisplayList page;
        const ui::Size size{500, 180};
        page.fill({{}, size}, toUi(dark ? RGBA{16, 16, 17, 1} : RGBA{246, 246, 247, 1}));
        page.append(WebShapeBox{rounded, card.background, visibleShadows(link)}.render(
            ui::makeRect(30, 30, 120, 100), 1));
        // The same layers as the first box, now on uneven corners and with blurred shadows dimmed
        // to 0.3, so the two can be compared side by side.
        page.append(WebShapeBox{WebCornersShape::noteCard, card.background, visibleShadows(link)}.render(
            ui::makeRect(190, 30, 100, 108), 0.3));
        // A translucent fill, so a shadow wrongly drawn beneath the box would show through in the
        // golden.
        page.append(WebShapeBox{folder, RGBA{194, 133, 209, 0.86}, visibleShadows(front)}.render(
            ui::makeRect(330, 50, 140, 90), 1));
        EXPECT_TRUE(ui::testing::matchesGolden(ui::Picture::render(page, size, 2),
                                               std::string("web-shape-box-") + (dark ? "dark" : "light")));
    }
}

} // namespace
} // namespace quorin
