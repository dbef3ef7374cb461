#pragma once
// What the capture overlay does with the pointer and the keys over the frozen screen: the
// window under the pointer is highlighted, a click picks it, a drag of 4 points or more cuts a
// region out of the frozen image, Return keeps the whole screen and Escape cancels. Points are
// the overlay's own, origin at the screen's top left corner.
#include "menubar-note/ImageEncoder.hpp"
#include "ui/Geometry.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorin::menunote {

// A window that can be clicked, with its frame in overlay points.
struct WindowTarget {
    std::uint32_t id = 0;
    ui::Rect rect;

    bool operator==(const WindowTarget&) const = default;
};

struct ScreenshotPick {
    enum class Kind { image, window, cancel };
    Kind kind = Kind::cancel;
    // The cropped region or the whole frozen screen, for `image`.
    Pixels image;
    // The clicked window, for `window`.
    std::uint32_t window = 0;
};

// A rectangle of whole pixels, origin at the picture's top left corner.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

// Presses and releases closer than this in both directions are clicks.
inline constexpr double leastDrag = 4;

// The rectangle between the two points, made outward to whole points; none unless they are
// `leastDrag` apart in one direction at least.
std::optional<ui::Rect> selectionBetween(ui::Point start, ui::Point current);

// The selection in pixels of a picture drawn `scale` pixels a point: outward to whole pixels.
PixelRect pixelRect(const ui::Rect& selection, double scale);

// The part of the picture inside the rectangle; none when nothing of it is inside.
std::optional<Pixels> cropped(const Pixels& image, const PixelRect& rect);

// The size label's text: the selection's size in pixels, "W × H".
std::string sizeLabel(const ui::Rect& selection, double scale);

// Where the size label's text of that size goes: right-aligned 12 points in from the
// selection's right edge, 14 points below it, or 8 points inside its bottom edge where below
// would come closer than 8 points to the bottom of the screen.
ui::Point sizeLabelOrigin(ui::Size text, const ui::Rect& selection, double screenHeight);
// The capsule behind the label's text.
ui::Rect sizeLabelBackground(ui::Size text, ui::Point origin);

class ScreenshotOverlay {
  public:
    // `bounds`: the overlay's size in points; the image fills it.
    ScreenshotOverlay(Pixels image, std::vector<WindowTarget> windows, ui::Size bounds);

    const Pixels& image() const { return frozen; }
    const std::vector<WindowTarget>& windows() const { return targets; }
    ui::Size bounds() const { return area; }
    // Image pixels per overlay point.
    double scale() const;

    const std::optional<WindowTarget>& hovered() const { return hoveredWindow; }
    bool pressing() const { return start.has_value(); }
    // None unless a press has moved `leastDrag` or more in one direction.
    std::optional<ui::Rect> selection() const;
    // The camera while a window is under the pointer and no button is down; else the crosshair.
    bool showsCamera() const { return hoveredWindow && !start; }

    // The front-most window containing the point is the one under the pointer; it is the
    // hovered one too while no button is down. Each returns whether the hovered window changed.
    bool updateHover(ui::Point point);
    // The pointer came into or left the part of a window (by its place in the list) that no
    // window in front of it covers.
    bool pointerEntered(std::size_t window);
    bool pointerLeft(std::size_t window);
    void mouseDown(ui::Point point);
    void mouseDragged(ui::Point point);
    // A region, a clicked window, or none when the overlay stays: a drag too thin to keep, or
    // a click beside every window.
    std::optional<ScreenshotPick> mouseUp(ui::Point point);
    // Return and keypad Enter keep the whole screen, Escape cancels; none for other keys.
    std::optional<ScreenshotPick> keyDown(unsigned keyval) const;

  private:
    std::optional<std::size_t> windowAt(ui::Point point) const;
    // Hover follows the window under the pointer while no button is down.
    bool settleHover();

    Pixels frozen;
    std::vector<WindowTarget> targets;
    ui::Size area;
    std::optional<ui::Point> start;
    std::optional<ui::Point> current;
    std::optional<std::size_t> under;
    std::optional<WindowTarget> hoveredWindow;
};

} // namespace quorin::menunote
