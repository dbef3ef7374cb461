/*
 * Converts window frames from root pixels to clickable targets in overlay points, and cuts one
 * window's frame out of the frozen screen, with both functions first subtracting the screen's
 * origin.
 */
#include "menubar-note/WindowTargets.hpp"

#include <algorithm>

namespace quorin::menunote {
namespace {

// The comparisons are strict, so rectangles that only share an edge do not meet.
bool meets(const ui::Rect& a, const ui::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

} // namespace

std::vector<WindowTarget> windowTargets(const std::vector<ClientWindow>& bottomToTop, const ui::Rect& screen,
                                        double scale) {
    std::vector<WindowTarget> targets;
    // Written as a negation so that NaN is turned away along with zero and negative scales.
    if (!(scale > 0)) return targets;
    const ui::Rect bounds = ui::makeRect(0, 0, screen.width() / scale, screen.height() / scale);
    for (auto window = bottomToTop.rbegin(); window != bottomToTop.rend(); ++window) {
        if (!window->shown || !window->normal) continue;
        if (window->opacity && !(*window->opacity > 0.01)) continue;
        // With the screen starting at x 1920 and a scale of 2, a frame at 2120 lands at point 100.
        const ui::Rect rect = ui::makeRect((window->frame.minX() - screen.minX()) / scale,
                                           (window->frame.minY() - screen.minY()) / scale,
                                           window->frame.width() / scale, window->frame.height() / scale);
        // The limit is in points: 60 root pixels at scale 2 are 30 points, too small.
        if (rect.width() < smallestTarget || rect.height() < smallestTarget || !meets(rect, bounds)) continue;
        targets.push_back({window->id, rect});
    }
    return targets;
}

std::optional<Pixels> windowPicture(const Pixels& frozen, const std::vector<ClientWindow>& windows,
                                    std::uint32_t id, const ui::Rect& screen) {
    const auto found = std::ranges::find(windows, id, &ClientWindow::id);
    if (found == windows.end()) return std::nullopt;
    // A frozen image 3840 wide for a 1920-wide screen gives 2 image pixels per root pixel.
    const double scale = screen.width() > 0 ? frozen.width / screen.width() : 1;
    const ui::Rect local = found->frame.offsetBy(-screen.minX(), -screen.minY());
    return cropped(frozen, pixelRect(local, scale));
}

} // namespace quorin::menunote
