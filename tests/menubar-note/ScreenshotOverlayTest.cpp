// The capture overlay's model: hover, clicks, drags, keys and the geometry of selections,
// crops and the size label, in overlay points with the origin at the top left.
#include "menubar-note/ScreenshotOverlay.hpp"
#include "tests/menubar-note/ScreenshotTesting.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace quorin::menunote {
namespace {

using testing::gradient;
using ui::makeRect;

// Front-most first: 7 covers part of 3.
const std::vector<WindowTarget> windows{{7, makeRect(100, 100, 300, 200)}, {3, makeRect(250, 150, 400, 300)}};

// The image has 1600 x 1000 pixels for 800 x 500 points, so lengths in points double when they
// become pixels.
ScreenshotOverlay overlayOnRetina() {
    return ScreenshotOverlay(gradient(1600, 1000), windows, {800, 500});
}

TEST(ScreenshotSelection, IsMadeOnlyFromFourPointsAndWholeOutward) {
    // One side of 4 points is enough, even if the other is 0, while 3.9 both ways gives nothing.
    // Edges then move outward to whole points: x from 20.3 to 50.6 becomes 20 to 51, 31 wide, and
    // y from 40.2 to 80.7 becomes 40 to 81, 41 high. Rounding down also holds below zero, so -3.5
    // becomes -4.
    const struct {
        ui::Point start, current;
        std::optional<ui::Rect> selection;
    } cases[] = {
        {{10, 10}, {13.9, 13.9}, std::nullopt},
        {{10, 10}, {14, 10}, makeRect(10, 10, 4, 0)},
        {{10, 10}, {10, 6}, makeRect(10, 6, 0, 4)},
        {{50.6, 40.2}, {20.3, 80.7}, makeRect(20, 40, 31, 41)},
        {{-3.5, 0}, {10, 10}, makeRect(-4, 0, 14, 10)},
    };
    for (const auto& row : cases)
        EXPECT_EQ(selectionBetween(row.start, row.current), row.selection)
            << row.start.x << "," << row.start.y << " to " << row.current.x << "," << row.current.y;
}

TEST(ScreenshotSelection, PixelRectanglesAndCropsFollowTheScale) {
    EXPECT_EQ(pixelRect(makeRect(10, 20, 30, 40), 2), (PixelRect{20, 40, 60, 80}));
    EXPECT_EQ(pixelRect(makeRect(10, 20, 30, 40), 1.5), (PixelRect{15, 30, 45, 60}));
    // The edges 1 and 2 scale to 1.25 and 2.5; rounding down and up gives 1 and 3, hence 2 pixels.
    EXPECT_EQ(pixelRect(makeRect(1, 1, 1, 1), 1.25), (PixelRect{1, 1, 2, 2})) << "outward";

    const Pixels image = gradient(20, 10);
    const auto part = cropped(image, {5, 2, 4, 3});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width, 4);
    EXPECT_EQ(part->height, 3);
    // Its first pixel is the source's (5, 2).
    EXPECT_TRUE(
        std::equal(part->rgba.begin(), part->rgba.begin() + 4, image.rgba.begin() + (2 * 20 + 5) * 4));
    // Its last pixel is the source's (8, 4).
    EXPECT_TRUE(std::equal(part->rgba.end() - 4, part->rgba.end(), image.rgba.begin() + (4 * 20 + 8) * 4));

    // Columns 15 to 25 end at 20 and rows 8 to 18 end at 10, which leaves 5 x 2.
    const auto clipped = cropped(image, {15, 8, 10, 10});
    ASSERT_TRUE(clipped) << "a region reaching past the edge keeps what lies inside";
    EXPECT_EQ(clipped->width, 5);
    EXPECT_EQ(clipped->height, 2);
    EXPECT_FALSE(cropped(image, {20, 0, 5, 5})) << "wholly outside";
    EXPECT_FALSE(cropped(image, {-10, -10, 5, 5}));
    // A 4 x 4 picture needs 64 bytes and this one has none, so it must be refused before a pixel
    // is read.
    EXPECT_FALSE(cropped(Pixels{4, 4, {}}, {0, 0, 2, 2})) << "pixels that do not match the size";
}

TEST(ScreenshotSizeLabel, SitsBelowTheSelectionOrInsideNearTheBottom) {
    const ui::Size text{60, 14};
    // 30.6 points are 61.2 pixels, shown as 61.
    EXPECT_EQ(sizeLabel(makeRect(10, 20, 30.6, 40), 2), "61 \u00d7 80");
    // The x is the right edge less 12 and the text width: 300 - 12 - 60 = 228. Below, the text
    // starts 14 under the selection and must end by 492, 8 above the overlay's bottom. A selection
    // ending at 464 puts the text at 478 to 492, which fits; one ending at 465 would need 493, so
    // the text moves inside, to 465 - 8 - 14 = 443.
    const struct {
        const char* what;
        ui::Rect selection;
        ui::Point origin;
    } cases[] = {
        {"room below", makeRect(100, 100, 200, 100), {228, 214}},
        {"just room", makeRect(100, 100, 200, 364), {228, 478}},
        {"near the bottom", makeRect(100, 100, 200, 365), {228, 443}},
        {"at the bottom", makeRect(100, 400, 200, 100), {228, 478}},
    };
    for (const auto& row : cases) {
        const auto origin = sizeLabelOrigin(text, row.selection, 500);
        EXPECT_EQ(origin, row.origin) << row.what;
        if (std::string(row.what) == "at the bottom") {
            EXPECT_EQ(origin.y + text.height, row.selection.maxY() - 8) << "8 points above the bottom edge";
        }
    }
    // The background reaches 8 points past the text left and right and 4 above and below: 60 + 16
    // = 76 by 14 + 8 = 22.
    EXPECT_EQ(sizeLabelBackground(text, {228, 214}), makeRect(220, 210, 76, 22));
}

TEST(ScreenshotOverlayHover, TheFrontMostWindowUnderThePointerIsHovered) {
    auto overlay = overlayOnRetina();
    // The steps share one overlay, so each expected change is relative to the step before: (300,
    // 200) stays on 7 and reports none. Left and top edges belong to a window, right and bottom
    // ones do not. Window 7 ends at (400, 300), so that very point falls through to 3.
    const struct {
        ui::Point point;
        std::optional<std::uint32_t> hovered;
        bool changed;
    } steps[] = {
        {{50, 50}, std::nullopt, false},  {{150, 150}, 7u, true},     {{300, 200}, 7u, false}, // overlap
        {{500, 200}, 3u, true},           {{399.9, 299.9}, 7u, true}, {{400, 300}, 3u, true},  // edges
        {{700, 480}, std::nullopt, true},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(overlay.updateHover(step.point), step.changed) << step.point.x << "," << step.point.y;
        EXPECT_EQ(overlay.hovered() ? std::optional(overlay.hovered()->id) : std::nullopt, step.hovered);
        EXPECT_EQ(overlay.showsCamera(), step.hovered.has_value());
    }
}

TEST(ScreenshotOverlayHover, HoverStaysDuringAPressAndFollowsThePointerAfterIt) {
    auto overlay = overlayOnRetina();
    overlay.updateHover({150, 150});
    overlay.mouseDown({150, 150});
    EXPECT_FALSE(overlay.showsCamera()) << "the crosshair while a button is down";
    // While the button is down, enter and leave events must not alter the hover; 7 stays although
    // the pointer moves on.
    EXPECT_FALSE(overlay.pointerLeft(0));
    EXPECT_FALSE(overlay.pointerEntered(1));
    EXPECT_EQ(overlay.hovered()->id, 7u);
    // A drag too thin to keep ends over window 3.
    overlay.mouseDragged({600, 151});
    // 450 points by 1 is too long for a click and too thin for a region, so there is no pick. The
    // release then works out the hover afresh at (600, 151), inside window 3.
    EXPECT_FALSE(overlay.mouseUp({600, 151}));
    EXPECT_EQ(overlay.hovered()->id, 3u);
    EXPECT_TRUE(overlay.showsCamera());
    EXPECT_FALSE(overlay.pointerEntered(5)) << "no such window";
}

TEST(ScreenshotOverlayPick, ClicksPickTheFrontMostWindowOrNothing) {
    const struct {
        ui::Point down, up;
        std::optional<std::uint32_t> window;
    } cases[] = {
        {{300, 200}, {300, 200}, 7u},
        {{300, 200}, {303.9, 196.1}, 7u}, // moved less than 4 points both ways
        {{500, 400}, {500, 400}, 3u},
        {{50, 50}, {50, 50}, std::nullopt},
    };
    for (const auto& row : cases) {
        // Each row starts from a new overlay, so no hover or press carries over. There is no hover
        // call before the press either: the click has to find its window by itself.
        auto overlay = overlayOnRetina();
        overlay.mouseDown(row.down);
        const auto pick = overlay.mouseUp(row.up);
        EXPECT_FALSE(overlay.pressing());
        if (!row.window) {
            EXPECT_FALSE(pick) << "the overlay stays";
            continue;
        }
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->kind, ScreenshotPick::Kind::window);
        EXPECT_EQ(pick->window, *row.window);
    }
}

TEST(ScreenshotOverlayPick, ADragCutsTheRegionOutOfTheFrozenImageInPixels) {
    auto overlay = overlayOnRetina();
    // The drag runs up and to the left, so start and end must be put in order: 500 to 610.4
    // becomes 500 to 611, 111 wide. The release at 500.2 rounds down to the same edge, and
    // doubling gives the crop at (1000, 600) of 222 x 240 pixels.
    overlay.mouseDown({610.4, 420});
    overlay.mouseDragged({500, 300});
    EXPECT_EQ(overlay.selection(), makeRect(500, 300, 111, 120));
    const auto pick = overlay.mouseUp({500.2, 300});
    ASSERT_TRUE(pick);
    ASSERT_EQ(pick->kind, ScreenshotPick::Kind::image);
    EXPECT_EQ(pick->image.width, 222);
    EXPECT_EQ(pick->image.height, 240);
    const auto expected = cropped(overlay.image(), {1000, 600, 222, 240});
    EXPECT_EQ(pick->image.rgba, expected->rgba);
}

TEST(ScreenshotOverlayPick, ThinDragsAreDroppedAndTheOverlayStays) {
    // Four points or more one way, less the other; beside every window, so no click either.
    for (const ui::Point end : {ui::Point{40, 22}, ui::Point{22, 40}, ui::Point{16, 22.5}}) {
        // The three drags measure 20 x 2, 2 x 20 and 4 x 2.5 points. The last grows to 4 x 3 when
        // rounded outward, which is still under 4 on one side.
        auto overlay = overlayOnRetina();
        overlay.mouseDown({20, 20});
        overlay.mouseDragged(end);
        EXPECT_FALSE(overlay.mouseUp(end)) << end.x << "," << end.y;
        EXPECT_FALSE(overlay.pressing());
        EXPECT_FALSE(overlay.selection());
    }
}

TEST(ScreenshotOverlayPick, ARegionOffTheImageCancels) {
    // The selection from 120 to 140 is big enough to keep, but the image ends at 100, so the crop
    // is empty. That ends the overlay with a cancel, unlike a thin drag, which returns no pick.
    ScreenshotOverlay overlay(gradient(100, 100), {}, {100, 100});
    overlay.mouseDown({120, 120});
    const auto pick = overlay.mouseUp({140, 140});
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->kind, ScreenshotPick::Kind::cancel);
}

TEST(ScreenshotOverlayPick, ReturnAndKeypadEnterKeepTheWholeScreenEscapeCancels) {
    // The overlay is const because keys do not change the model; keyDown only returns a pick for
    // the caller to act on.
    const auto overlay = overlayOnRetina();
    for (const unsigned key : {GDK_KEY_Return, GDK_KEY_KP_Enter}) {
        const auto pick = overlay.keyDown(key);
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->kind, ScreenshotPick::Kind::image);
        EXPECT_EQ(pick->image.width, 1600) << "full pixel size";
        EXPECT_EQ(pick->image.height, 1000);
        EXPECT_EQ(pick->image.rgba, overlay.image().rgba);
    }
    const auto escape = overlay.keyDown(GDK_KEY_Escape);
    ASSERT_TRUE(escape);
    EXPECT_EQ(escape->kind, ScreenshotPick::Kind::cancel);
    // Other keys give no pick, so the overlay stays up.
    EXPECT_FALSE(overlay.keyDown(GDK_KEY_space));
}

} // namespace
} // namespace quorin::menunote
