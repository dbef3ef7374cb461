// Goldens live in tests/design/fixtures/list-skeleton-*.png; regenerate with
// QUORIN_UPDATE_GOLDENS=1 build/tests/design_tests --gtest_filter='ListSkeleton*' and look at the
// pictures before committing them.
#include "design/ListHover.hpp"

#include "tests/design/ControlSheet.hpp"
#include "ui/ViewDriver.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

TEST(ListSkeletonTest, CardAndTileCountsFollowTheWidth) {
    struct Case {
        double width;
        int count;
    };
    // 543 and 544 lie on either side of the step to a second column and pin its exact width. Zero
    // and negative widths still give one column, so the count can't drop to nothing.
    for (const Case c : {Case{0, 1}, Case{100, 1}, Case{543, 1}, Case{544, 2}, Case{1400, 5}, Case{-500, 1}})
        EXPECT_EQ(ListSkeleton::cardColumns(c.width), c.count) << c.width;
    // 455 and 456 do the same for the second carousel tile.
    for (const Case c : {Case{220, 1}, Case{455, 1}, Case{456, 2}, Case{1000, 4}, Case{0, 1}})
        EXPECT_EQ(ListSkeleton::carouselTiles(c.width), c.count) << c.width;
}

TEST(ListSkeletonTest, RowsKeepTheirInsetPattern) {
    std::vector<double> insets;
    // Looping to rowCount makes the comparison below pin the number of rows as well as their
    // insets.
    for (int i = 0; i < ListSkeleton::rowCount; ++i)
        insets.push_back(ListSkeleton::rowInset(i));
    // The insets repeat every three rows, so rows 3 and 4 start again at 0 and 60.
    EXPECT_EQ(insets, (std::vector<double>{0, 60, 120, 0, 60}));
}

struct Shown {
    int pieces = 0;
    double widest = 0;
};

// The filled shapes the placeholder draws, laid out at the given width.
Shown shapesAt(const ListSkeleton::Shape& shape, double width) {
    // Only layout runs here; the shapes are counted from the placed frames and nothing is painted.
    const ui::Placed placed = ui::layout(ListSkeleton(shape), ui::ProposedSize::of({width, 600}));
    Shown shown;
    // A std::function, because the lambda has to call itself by name through its by-reference
    // capture.
    std::function<void(const ui::Placed&)> walk = [&](const ui::Placed& node) {
        // Containers are skipped, and so are leaves without height, which would take up space but
        // show nothing.
        if (node.children.empty() && node.frame.size.height > 0) {
            ++shown.pieces;
            shown.widest = std::max(shown.widest, node.frame.size.width);
        }
        for (const ui::Placed& child : node.children)
            walk(child);
    };
    walk(placed);
    return shown;
}

TEST(ListSkeletonTest, ThePlaceholderDrawsOnePieceForEachCardTileRowAndChip) {
    // The width goes in twice, in the shape and as the layout's proposal, and the two are kept
    // equal. The expected pieces are what cardColumns and carouselTiles give for the same widths:
    // 2 for 544, 5 for 1400 and 4 for 1000.
    EXPECT_EQ(shapesAt(ListSkeleton::Cards{544}, 544).pieces, 2);
    EXPECT_EQ(shapesAt(ListSkeleton::Cards{1400}, 1400).pieces, 5);
    EXPECT_EQ(shapesAt(ListSkeleton::Carousel{1000}, 1000).pieces, 4);
    EXPECT_EQ(shapesAt(ListSkeleton::Rows{}, 400).pieces, 5);
    // The widest row is one with inset 0, so it fills the whole 400.
    EXPECT_EQ(shapesAt(ListSkeleton::Rows{}, 400).widest, 400);
    EXPECT_EQ(shapesAt(ListSkeleton::Chips{}, 700).pieces, 5);
    EXPECT_EQ(shapesAt(ListSkeleton::Chips{}, 700).widest, 140);
}

// The placeholder's opacity after some time on screen, read from its drawing.
double opacityAfter(double seconds, bool reduceMotion) {
    ui::ViewDriver driver(
        [reduceMotion] {
            return ui::View(ListSkeleton(ListSkeleton::Chips{}))
                .environment([reduceMotion](ui::Environment& values) { values.reduceMotion = reduceMotion; });
        },
        {600, 40});
    // A step of zero comes first, so that the seconds are counted from a view already on screen.
    driver.advance(0);
    driver.advance(seconds);
    // At scale 1 a pixel is a point, so (60, 20) lies halfway down the 40-point strip.
    const ui::Picture picture = ui::Picture::render(driver.host().draw(), {600, 40}, 1);
    // A chip's middle: its alpha is the colour's alpha times the pulse's opacity.
    return picture.pixel(60, 20).alpha;
}

TEST(ListSkeletonTest, ThePulseDimsAndReturnsUnlessMotionIsReduced) {
    // With motion reduced the pulse stays out, so this is the chip's own alpha and the base for
    // the comparisons below. It must be above zero, or a fraction of it would prove nothing.
    const double rest = opacityAfter(0, true);
    ASSERT_GT(rest, 0);
    EXPECT_EQ(opacityAfter(0.9, true), rest);
    // The pulse is down to 0.55 after 0.9 seconds and back at full after 1.8. A rest alpha of 20
    // would have to read about 11 at the low point; the tolerance of 1.5 absorbs rounding to whole
    // alpha steps.
    EXPECT_NEAR(opacityAfter(0.9, false), rest * 0.55, 1.5);
    EXPECT_NEAR(opacityAfter(1.8, false), rest, 1.5);
    // Midway only the direction is checked, so the easing curve can change without breaking this.
    EXPECT_LT(opacityAfter(0.45, false), rest);
}

TEST(ListSkeletonTest, ThePlaceholderReadsAsOneLoadingElement) {
    ui::ViewDriver driver([] { return ui::View(ListSkeleton(ListSkeleton::Rows{})).identifier("skeleton"); },
                          {300, 300});
    driver.advance(0);
    EXPECT_EQ(driver.accessibility("skeleton").label, "Loading");
}

facetest::Cell skeleton(ListSkeleton::Shape shape, ui::Size size) {
    // Stills show the placeholder at rest.
    return {[shape] { return ui::View(ListSkeleton(shape)); }, size, [](ui::ViewDriver&) {}, true};
}

// 544 and 456 are the narrowest widths that give two cards and two tiles, so these pictures also
// show a change in where the second one appears.
TEST(ListSkeletonTest, GoldenPlaceholdersInBothSchemes) {
    facetest::matchesInBothSchemes(
        {skeleton(ListSkeleton::Cards{544}, {544, 300}), skeleton(ListSkeleton::Carousel{456}, {456, 200}),
         skeleton(ListSkeleton::Rows{}, {400, 220}), skeleton(ListSkeleton::Chips{}, {600, 36})},
        "list-skeleton");
}

} // namespace
} // namespace quorin

namespace quorin {
namespace {

// The alpha at the middle of a 100 x 40 row with the tint, after the pointer moved there.
int tintAlpha(const std::string& fill, bool enabled, bool hovered) {
    // The row itself is fully transparent, so any alpha read at its middle comes from the tint.
    ui::ViewDriver driver(
        [fill, enabled] {
            return listHoverTint(ui::ColorView({0, 0, 0, 0}).frame(100, 40), "row", 8, fill, enabled);
        },
        {100, 40});
    // The pointer moves before the step, so the picture taken afterwards already includes the
    // hover.
    if (hovered) driver.moveTo({50, 20});
    driver.advance(0);
    return ui::Picture::render(driver.host().draw(), {100, 40}, 1).pixel(50, 20).alpha;
}

TEST(ListHoverTintTest, TheTintShowsOnlyUnderThePointerWhenEnabled) {
    EXPECT_GT(tintAlpha("glass-hover", true, true), 0);
    EXPECT_EQ(tintAlpha("glass-hover", true, false), 0);
    EXPECT_EQ(tintAlpha("glass-hover", false, true), 0);
    // An unknown fill name leaves the row clear; no substitute colour is drawn.
    EXPECT_EQ(tintAlpha("no-such-variable", true, true), 0);
}

} // namespace
} // namespace quorin
