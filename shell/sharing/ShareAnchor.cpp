/*
 * Picks the anchor from the page's rectangle, the pointer or a fixed corner, in that order; only
 * the rectangle is scaled by the zoom.
 */
#include "shell/sharing/ShareAnchor.hpp"

namespace quorin::desktop {

DesktopRect shareAnchor(std::optional<DesktopRect> page, double zoom, std::optional<ViewPoint> pointer,
                        double width, double height) {
    if (page) return {page->x * zoom, page->y * zoom, page->width * zoom, page->height * zoom};
    // The far edges are exclusive: a pointer at x equal to width is outside.
    if (pointer && pointer->x >= 0 && pointer->y >= 0 && pointer->x < width && pointer->y < height)
        return {pointer->x, pointer->y, 1, 1};
    return {width - 60, 44, 1, 1};
}

} // namespace quorin::desktop
