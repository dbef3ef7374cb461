/*
 * Checks the panel's geometry as plain arithmetic on rectangles, with no window involved: where
 * the panel opens, how a frame is held inside a screen, how a drag on an edge or corner resizes
 * it, and where the resize handles lie. The larger tests run tables of named cases against the
 * fixed screens below. Coordinates share one space across screens with y growing upwards, so a
 * rectangle's y is its bottom and its top is y plus height.
 */
#include "menubar-note/PanelPlacement.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace quorin::menunote {

// Lives in PanelRect's own namespace, outside the unnamed one, so that GoogleTest finds it by
// argument-dependent lookup and prints rectangles readably in failures.
std::ostream& operator<<(std::ostream& out, const PanelRect& rect) {
    return out << "(" << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height << ")";
}

namespace {

// A 1920 x 1080 screen with a 25-point bar at its top, and a 1280 x 1024 screen to its right with
// a 24-point bar; y grows upwards.
const ScreenArea wide{{0, 0, 1920, 1080}, {0, 0, 1920, 1055}};
const ScreenArea second{{1920, 0, 1280, 1024}, {1920, 0, 1280, 1000}};
const ScreenArea small{{0, 0, 600, 500}, {0, 0, 600, 480}};

// Leaves everything but the screens and the anchor at its default; the expected frames show that
// the default size is 400 x 260.
PlacementScene scene(std::vector<ScreenArea> screens, std::optional<PanelRect> anchor) {
    PlacementScene made;
    made.screens = std::move(screens);
    made.anchor = anchor;
    return made;
}

TEST(PanelPlacement, TargetFrames) {
    struct Case {
        const char* name;
        PlacementScene scene;
        std::optional<PanelRect> frame;
    };
    // Takes the scene by value, so each case edits its own copy.
    auto with = [](PlacementScene base, auto change) {
        change(base);
        return base;
    };
    // The item's centre is 1000 + 15 = 1015, so a 400-wide panel starts at 815. Six points under
    // the item would put its bottom at 1055 - 6 - 260 = 789; keeping 8 points from the bar lowers
    // that to 787.
    const PanelRect topAnchor{1000, 1055, 30, 25};
    const std::vector<Case> cases = {
        // 6 points under the item would come within 8 points of the bar; the clamp wins.
        {"centred under the status item", scene({wide, second}, topAnchor), PanelRect{815, 787, 400, 260}},
        {"kept 8 points from the right edge", scene({wide, second}, PanelRect{1900, 1055, 20, 25}),
         PanelRect{1512, 787, 400, 260}},
        {"under an item on the second screen", scene({wide, second}, PanelRect{2500, 1000, 30, 24}),
         PanelRect{2315, 732, 400, 260}},
        {"an item below the top goes to the pointer's screen",
         with(scene({wide, second}, PanelRect{1000, 500, 30, 25}),
              [](auto& s) {
                  // The pointer picks the second screen, where the panel is centred: 1920 + (1280
                  // - 400) / 2 = 2360. Without an item to hang from, its top sits 10 points under
                  // the bar: 1000 - 10 - 260 = 730.
                  s.pointer = PanelPoint{2000, 500};
              }),
         PanelRect{2360, 730, 400, 260}},
        {"an item of no width goes to the main screen",
         with(scene({wide, second}, PanelRect{1000, 1055, 0, 25}), [](auto& s) { s.mainScreen = 1; }),
         PanelRect{2360, 730, 400, 260}},
        {"no item, no pointer, no main screen: the first screen", scene({wide, second}, std::nullopt),
         PanelRect{760, 785, 400, 260}},
        {"an item on no screen falls back", scene({wide}, PanelRect{5000, 5000, 30, 25}),
         PanelRect{760, 785, 400, 260}},
        {"pinned where a screen shows it",
         with(scene({wide, second}, topAnchor),
              [](auto& s) {
                  s.pinned = true;
                  s.pinnedOrigin = PanelPoint{100, 200};
              }),
         PanelRect{100, 200, 400, 260}},
        {"a pinned origin no screen shows is passed over",
         with(scene({wide, second}, topAnchor),
              [](auto& s) {
                  s.pinned = true;
                  s.pinnedOrigin = PanelPoint{5000, 5000};
              }),
         PanelRect{815, 787, 400, 260}},
        {"an origin while unpinned is passed over",
         with(scene({wide, second}, topAnchor),
              [](auto& s) {
                  s.pinnedOrigin = PanelPoint{100, 200};
              }),
         PanelRect{815, 787, 400, 260}},
        {"a panel larger than the screen shrinks to it",
         with(scene({small}, PanelRect{300, 480, 20, 20}),
              [](auto& s) {
                  // The visible 600 x 480 less 8 points on each side leaves 584 x 464.
                  s.size = {680, 600};
              }),
         PanelRect{8, 8, 584, 464}},
        {"no screens", scene({}, topAnchor), std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(targetFrame(test.scene), test.frame) << test.name;
}

TEST(PanelPlacement, ClampKeepsInsideAndRoundsOutwards) {
    // The edges round apart: the right one from 410.5 to 411 and the top from 280.25 to 281, hence
    // 401 x 261.
    EXPECT_EQ(clampToScreen({10.5, 20.25, 400, 260}, wide), (PanelRect{10, 20, 401, 261}));
    EXPECT_EQ(clampToScreen({-50, -50, 400, 260}, wide), (PanelRect{8, 8, 400, 260}));
    EXPECT_EQ(clampToScreen({1800, 1000, 400, 260}, wide), (PanelRect{1512, 787, 400, 260}));
    EXPECT_EQ(clampToScreen({0, 0, 5000, 5000}, second), (PanelRect{1928, 8, 1264, 984}));
}

TEST(PanelPlacement, HandlesResizeFromThePressedFrame) {
    struct Case {
        const char* name;
        unsigned edges;
        double dx;
        double dy;
        std::optional<PanelRect> visible;
        PanelRect frame;
    };
    // Spans 100 to 600 across and 100 to 400 up. The edge opposite the dragged one stays put even
    // at the minimum: dragging the left edge by 150 would leave 350, so the width stops at 400 and
    // x becomes 600 - 400 = 200. The limit lies one point outside the visible area, so the far
    // corner stops at 1921 and 1056.
    const PanelRect start{100, 100, 500, 300};
    const std::vector<Case> cases = {
        {"right edge out", rightEdge, 50, 0, wide.visible, {100, 100, 550, 300}},
        {"left edge past the minimum keeps the right edge",
         leftEdge,
         150,
         0,
         wide.visible,
         {200, 100, 400, 300}},
        {"bottom edge down keeps the top", bottomEdge, 0, -40, wide.visible, {100, 60, 500, 340}},
        {"top edge up", topEdge, 0, 30, wide.visible, {100, 100, 500, 330}},
        {"bottom edge up stops at the minimum", bottomEdge, 0, 100, wide.visible, {100, 140, 500, 260}},
        {"a corner past the screen stops a point outside",
         topEdge | rightEdge,
         2000,
         2000,
         wide.visible,
         {100, 100, 1821, 956}},
        {"the other corner past the screen",
         bottomEdge | leftEdge,
         -200,
         -200,
         wide.visible,
         {-1, -1, 601, 401}},
        {"off any screen there is no maximum", leftEdge, -1000, 0, std::nullopt, {-900, 100, 1500, 300}},
        {"a drag along the edge moves nothing else", rightEdge, 0, 500, wide.visible, start},
    };
    for (const auto& test : cases)
        EXPECT_EQ(resizedFrame(start, test.edges, test.dx, test.dy, smallestPanel, test.visible), test.frame)
            << test.name;
}

// Edge strips are 6 points thick and stop 6 short of each end, while the corner squares are 12
// wide, so each strip's ends overlap the corners by 6. The order of the list is checked too.
TEST(PanelPlacement, EightHandlesAlongTheEdgesWithCornersFree) {
    const auto handles = resizeHandles({400, 260});
    const std::array<ResizeHandle, 8> expected{{
        {leftEdge, {0, 6, 6, 248}},
        {rightEdge, {394, 6, 6, 248}},
        {bottomEdge, {6, 0, 388, 6}},
        {topEdge, {6, 254, 388, 6}},
        {bottomEdge | leftEdge, {0, 0, 12, 12}},
        {bottomEdge | rightEdge, {388, 0, 12, 12}},
        {topEdge | leftEdge, {0, 248, 12, 12}},
        {topEdge | rightEdge, {388, 248, 12, 12}},
    }};
    for (std::size_t index = 0; index < handles.size(); ++index) {
        EXPECT_EQ(handles[index].edges, expected[index].edges) << index;
        EXPECT_EQ(handles[index].frame, expected[index].frame) << index;
    }
}

} // namespace
} // namespace quorin::menunote
