/*
 * Works out panel frames as plain arithmetic, without touching a window. targetFrame() tries the
 * pinned origin, then the status item, then the top centre of a chosen screen, and each route ends
 * in clampToScreen(). For resizing, resizeHandles() gives each handle the edge bits that
 * resizedFrame() takes, which then moves only those edges.
 */
#include "menubar-note/PanelPlacement.hpp"

#include <algorithm>
#include <cmath>

namespace quorin::menunote {
namespace {

PanelRect inset(const PanelRect& rect, double by) {
    return {rect.x + by, rect.y + by, rect.width - 2 * by, rect.height - 2 * by};
}

// Rounds the edges, not the size, so the result covers the input: x 10.4 with width 100.2 ends at
// 110.6 and becomes x 10 with width 101.
PanelRect integral(const PanelRect& rect) {
    const auto x = std::floor(rect.x);
    const auto y = std::floor(rect.y);
    return {x, y, std::ceil(rect.maxX()) - x, std::ceil(rect.maxY()) - y};
}

std::optional<PanelRect> intersection(const PanelRect& a, const PanelRect& b) {
    const auto x = std::max(a.x, b.x);
    const auto y = std::max(a.y, b.y);
    const auto maxX = std::min(a.maxX(), b.maxX());
    const auto maxY = std::min(a.maxY(), b.maxY());
    // Rectangles that only touch give one of zero width or height, not none.
    if (maxX < x || maxY < y) return std::nullopt;
    return PanelRect{x, y, maxX - x, maxY - y};
}

std::optional<PanelRect> pinnedFrame(const PlacementScene& scene) {
    if (!scene.pinned || !scene.pinnedOrigin) return std::nullopt;
    const auto [x, y] = *scene.pinnedOrigin;
    // The pin holds while some screen shows this spot, 20 points in from the panel's top left
    // corner. For origin (100, 200) and height 400 it is (120, 580). Otherwise the next placement
    // is tried.
    const PanelPoint grip{x + 20, y + scene.size.height - 20};
    for (const auto& screen : scene.screens)
        if (screen.visible.contains(grip))
            return clampToScreen({x, y, scene.size.width, scene.size.height}, screen);
    return std::nullopt;
}

std::optional<PanelRect> underAnchor(const PlacementScene& scene) {
    if (!scene.anchor) return std::nullopt;
    const auto& anchor = *scene.anchor;
    const auto screen =
        std::ranges::find_if(scene.screens, [&](const ScreenArea& s) { return s.frame.overlaps(anchor); });
    if (screen == scene.screens.end()) return std::nullopt;
    const auto& visible = screen->visible;
    // The item must sit at the top of the visible area or above it: with the top at 1050, an item
    // at y 1048 passes and one at 1047 does not.
    if (anchor.y < visible.maxY() - 2 || anchor.width <= 0) return std::nullopt;
    const auto width = std::min(scene.size.width, visible.width - 2 * screenMargin);
    const auto height = std::min(scene.size.height, visible.height - 2 * screenMargin);
    // With the item at y 1056 and a height of 400, the gap gives y 650. If the visible top is
    // 1050, the clamp's margin then lowers it to 642.
    return clampToScreen({anchor.midX() - width / 2, anchor.y - anchorGap - height, width, height}, *screen);
}

} // namespace

bool PanelRect::contains(PanelPoint point) const {
    return point.x >= x && point.x < maxX() && point.y >= y && point.y < maxY();
}

// Strict comparisons, so screens that merely share an edge with the rectangle do not count.
bool PanelRect::overlaps(const PanelRect& other) const {
    return std::max(x, other.x) < std::min(maxX(), other.maxX()) &&
           std::max(y, other.y) < std::min(maxY(), other.maxY());
}

PanelRect clampToScreen(const PanelRect& rect, const ScreenArea& screen) {
    const auto area = inset(screen.visible, screenMargin);
    const auto width = std::min(rect.width, area.width);
    const auto height = std::min(rect.height, area.height);
    // The size was cut to the area first, so the upper limit is not below the lower one and both
    // margins hold.
    const auto x = std::min(std::max(rect.x, area.x), area.maxX() - width);
    const auto y = std::min(std::max(rect.y, area.y), area.maxY() - height);
    return integral({x, y, width, height});
}

std::optional<PanelRect> targetFrame(const PlacementScene& scene) {
    if (scene.screens.empty()) return std::nullopt;
    if (auto pinned = pinnedFrame(scene)) return pinned;
    if (auto anchored = underAnchor(scene)) return anchored;
    auto screen = scene.screens.end();
    if (scene.pointer)
        screen = std::ranges::find_if(scene.screens,
                                      [&](const ScreenArea& s) { return s.frame.contains(*scene.pointer); });
    // The main screen's index is checked against the list before use; the first screen is the last
    // resort.
    if (screen == scene.screens.end() && scene.mainScreen && *scene.mainScreen < scene.screens.size())
        screen = scene.screens.begin() + static_cast<std::ptrdiff_t>(*scene.mainScreen);
    if (screen == scene.screens.end()) screen = scene.screens.begin();
    const auto& visible = screen->visible;
    const auto& size = scene.size;
    return clampToScreen(
        {visible.midX() - size.width / 2, visible.maxY() - topGap - size.height, size.width, size.height},
        *screen);
}

PanelRect resizedFrame(const PanelRect& start, unsigned edges, double dx, double dy, PanelExtent minimum,
                       const std::optional<PanelRect>& visible) {
    PanelRect frame = start;
    if (edges & rightEdge) frame.width = std::max(minimum.width, start.width + dx);
    if (edges & leftEdge) {
        frame.width = std::max(minimum.width, start.width - dx);
        // The position follows from the limited width, so the right edge stays: x 100, width 300,
        // minimum 280 and dx 50 give width 280 at x 120, still ending at 400.
        frame.x = start.maxX() - frame.width;
    }
    if (edges & bottomEdge) {
        // Since y grows upwards, dragging down has a negative dy and makes the panel taller.
        frame.height = std::max(minimum.height, start.height - dy);
        frame.y = start.maxY() - frame.height;
    }
    if (edges & topEdge) frame.height = std::max(minimum.height, start.height + dy);
    if (!visible) return frame;
    // A frame wholly outside the grown area becomes an empty rectangle at the origin.
    return intersection(frame, inset(*visible, -1)).value_or(PanelRect{});
}

std::array<ResizeHandle, 8> resizeHandles(PanelExtent size) {
    const auto w = size.width;
    const auto h = size.height;
    // The strips start 6 points in and the corners reach 12, so they overlap for 6 points at each
    // end; the corners come last in the array.
    return {{
        {leftEdge, {0, 6, 6, h - 12}},
        {rightEdge, {w - 6, 6, 6, h - 12}},
        {bottomEdge, {6, 0, w - 12, 6}},
        {topEdge, {6, h - 6, w - 12, 6}},
        {bottomEdge | leftEdge, {0, 0, 12, 12}},
        {bottomEdge | rightEdge, {w - 12, 0, 12, 12}},
        {topEdge | leftEdge, {0, h - 12, 12, 12}},
        {topEdge | rightEdge, {w - 12, h - 12, 12, 12}},
    }};
}

} // namespace quorin::menunote
