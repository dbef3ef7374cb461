/*
 * Tracks the pointer over a frozen screen image and decides what a press, drag, release or key
 * picks, with the geometry that needs. A press sets start and current, drags move current, and a
 * release yields a region or a window, or clears both so that the overlay stays. While start is
 * set, hover changes are only noted in under, and settleHover applies them once the press is over.
 * Positions stay in overlay points until scale turns a finished region into pixels for cropping.
 */
#include "menubar-note/ScreenshotOverlay.hpp"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorin::menunote {
namespace {

// The right and bottom edges are excluded, so a point on an edge shared by two windows belongs to
// one of them: with spans 0 to 100 and 100 to 200, x = 100 is in the second.
bool contains(const ui::Rect& rect, ui::Point point) {
    return point.x >= rect.minX() && point.x < rect.maxX() && point.y >= rect.minY() && point.y < rect.maxY();
}

// Rounds outward, within the range an int holds.
int whole(double value, bool up) {
    const double rounded = up ? std::ceil(value) : std::floor(value);
    constexpr double least = std::numeric_limits<int>::min();
    constexpr double most = std::numeric_limits<int>::max();
    // Converting a double outside int's range is undefined, hence the clamp; infinities and NaN
    // become 0.
    return static_cast<int>(std::clamp(std::isfinite(rounded) ? rounded : 0.0, least, most));
}

} // namespace

std::optional<ui::Rect> selectionBetween(ui::Point start, ui::Point current) {
    // Both distances must be short to give none: 3 across and 5 down is a selection, 3 and 3 is
    // not.
    if (std::abs(current.x - start.x) < leastDrag && std::abs(current.y - start.y) < leastDrag)
        return std::nullopt;
    // From (10.6, 20.2) to (15.1, 20.9) the edges become 10, 20, 16 and 21, a rectangle 6 wide and
    // 1 high. Taking the smaller and larger coordinates lets a drag run in any direction.
    const double left = std::floor(std::min(start.x, current.x));
    const double top = std::floor(std::min(start.y, current.y));
    const double right = std::ceil(std::max(start.x, current.x));
    const double bottom = std::ceil(std::max(start.y, current.y));
    return ui::makeRect(left, top, right - left, bottom - top);
}

PixelRect pixelRect(const ui::Rect& selection, double scale) {
    // The edges are rounded, and the size follows from them, so a partly covered pixel is kept
    // whole: 10 to 15 points at scale 1.5 is 15 to 22.5, giving x = 15 and width 8.
    const int left = whole(selection.minX() * scale, false);
    const int top = whole(selection.minY() * scale, false);
    const int right = whole(selection.maxX() * scale, true);
    const int bottom = whole(selection.maxY() * scale, true);
    return {left, top, right - left, bottom - top};
}

std::optional<Pixels> cropped(const Pixels& image, const PixelRect& rect) {
    // Trims the rectangle to the picture: x = -5 with width 20 leaves columns 0 to 15, the end
    // excluded. The sums are made in long, as x + width may not fit an int.
    const long left = std::max<long>(rect.x, 0);
    const long top = std::max<long>(rect.y, 0);
    const long right = std::min<long>(long(rect.x) + rect.width, image.width);
    const long bottom = std::min<long>(long(rect.y) + rect.height, image.height);
    if (right <= left || bottom <= top) return std::nullopt;
    // The row copies below index the buffer by width and height, so its size must match them.
    if (image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) return std::nullopt;
    Pixels part{int(right - left), int(bottom - top), {}};
    part.rgba.reserve(std::size_t(part.width) * std::size_t(part.height) * 4);
    for (long y = top; y < bottom; ++y) {
        const auto row = image.rgba.begin() + (y * image.width + left) * 4;
        part.rgba.insert(part.rgba.end(), row, row + part.width * 4);
    }
    return part;
}

std::string sizeLabel(const ui::Rect& selection, double scale) {
    const auto side = [scale](double points) {
        // The fraction is cut off: 33 points at scale 1.25 is 41.25 and shows as 41.
        return std::to_string(static_cast<long long>(points * scale));
    };
    return side(selection.width()) + " \u00d7 " + side(selection.height());
}

ui::Point sizeLabelOrigin(ui::Size text, const ui::Rect& selection, double screenHeight) {
    const double x = selection.maxX() - text.width - 12;
    const double below = selection.maxY() + 14;
    // On a screen 800 high with text 16 high, a selection ending at 700 puts the label at 714. One
    // ending at 770 would need 784 + 16 = 800, past the limit of 792, so the label moves inside to
    // 746.
    if (below + text.height > screenHeight - 8) return {x, selection.maxY() - 8 - text.height};
    return {x, below};
}

ui::Rect sizeLabelBackground(ui::Size text, ui::Point origin) {
    return ui::makeRect(origin.x - 8, origin.y - 4, text.width + 16, text.height + 8);
}

ScreenshotOverlay::ScreenshotOverlay(Pixels image, std::vector<WindowTarget> windows, ui::Size bounds)
    : frozen(std::move(image)), targets(std::move(windows)), area(bounds) {}

double ScreenshotOverlay::scale() const {
    // Taken from the width alone and used for both axes: 2880 pixels over 1440 points is 2. An
    // overlay without width gives 1, which avoids dividing by zero.
    return area.width > 0 ? frozen.width / area.width : 1;
}

std::optional<ui::Rect> ScreenshotOverlay::selection() const {
    if (!start || !current) return std::nullopt;
    return selectionBetween(*start, *current);
}

std::optional<std::size_t> ScreenshotOverlay::windowAt(ui::Point point) const {
    // The first match wins, so the list has to run from the front-most window to the back.
    for (std::size_t index = 0; index < targets.size(); ++index)
        if (contains(targets[index].rect, point)) return index;
    return std::nullopt;
}

bool ScreenshotOverlay::settleHover() {
    // A press freezes the highlight; under still keeps the latest window, ready for when the press
    // ends.
    if (start) return false;
    const std::optional<WindowTarget> next = under ? std::optional(targets[*under]) : std::nullopt;
    if (next == hoveredWindow) return false;
    hoveredWindow = next;
    return true;
}

bool ScreenshotOverlay::updateHover(ui::Point point) {
    under = windowAt(point);
    return settleHover();
}

bool ScreenshotOverlay::pointerEntered(std::size_t window) {
    // under is later used as an index into targets, so a place beyond the list is refused here.
    if (window >= targets.size()) return false;
    under = window;
    return settleHover();
}

bool ScreenshotOverlay::pointerLeft(std::size_t window) {
    // The next window's enter may come before this one's leave; under is cleared only if it still
    // names the window being left.
    if (under == window) under.reset();
    return settleHover();
}

void ScreenshotOverlay::mouseDown(ui::Point point) {
    start = point;
    current = point;
}

void ScreenshotOverlay::mouseDragged(ui::Point point) {
    current = point;
}

std::optional<ScreenshotPick> ScreenshotOverlay::mouseUp(ui::Point point) {
    current = point;
    if (start && (std::abs(point.x - start->x) >= leastDrag || std::abs(point.y - start->y) >= leastDrag)) {
        const auto region = selection();
        // A drag needs 4 points in one direction, but a region needs them in both, measured after
        // rounding outward. Heights from 10.5 to 13.2 become 10 to 14 and are kept; a level drag
        // along a whole coordinate has height 0 and is dropped.
        if (region && region->width() >= leastDrag && region->height() >= leastDrag) {
            auto part = cropped(frozen, pixelRect(*region, scale()));
            // A region wholly outside the picture leaves nothing to crop and ends as a cancelled
            // pick.
            if (!part) return ScreenshotPick{};
            return ScreenshotPick{ScreenshotPick::Kind::image, std::move(*part), 0};
        }
        start.reset();
        current.reset();
        settleHover();
        return std::nullopt;
    }
    // A click picks the window at the release point, looked up afresh and not taken from the
    // highlight. A release without a press comes here too, since start is then empty.
    start.reset();
    current.reset();
    if (const auto clicked = windowAt(point))
        return ScreenshotPick{ScreenshotPick::Kind::window, {}, targets[*clicked].id};
    settleHover();
    return std::nullopt;
}

std::optional<ScreenshotPick> ScreenshotOverlay::keyDown(unsigned keyval) const {
    // The frozen image is copied into the pick, so the overlay keeps its own; an unfinished drag
    // has no influence on the keys.
    if (keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter)
        return ScreenshotPick{ScreenshotPick::Kind::image, frozen, 0};
    if (keyval == GDK_KEY_Escape) return ScreenshotPick{};
    return std::nullopt;
}

} // namespace quorin::menunote
