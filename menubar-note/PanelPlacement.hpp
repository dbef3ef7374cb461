#pragma once
// Where the panel goes and how its edges resize it, as arithmetic over a model of the screens.
// Coordinates have their origin at the bottom left of the desktop and y grows upwards; the
// window side converts them for its display system (X11 counts y downwards), and where the
// compositor places windows itself these answers go unused.
#include "menubar-note/MenuBarNoteSettings.hpp"

#include <array>
#include <optional>
#include <vector>

namespace quorin::menunote {

struct PanelRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    // Half-open: the left and bottom edges are inside, the right and top ones are not.
    bool contains(PanelPoint point) const;
    // They share some area.
    bool overlaps(const PanelRect& other) const;
    bool operator==(const PanelRect&) const = default;
};

struct ScreenArea {
    PanelRect frame;
    // The frame without the desktop's bars and docks.
    PanelRect visible;
};

struct PlacementScene {
    // In the desktop's order.
    std::vector<ScreenArea> screens;
    std::optional<std::size_t> mainScreen;
    std::optional<PanelPoint> pointer;
    // The status item's rectangle, where the desktop tells it.
    std::optional<PanelRect> anchor;
    bool pinned = false;
    std::optional<PanelPoint> pinnedOrigin;
    PanelExtent size = smallestPanel;
};

inline constexpr double screenMargin = 8;
inline constexpr double anchorGap = 6;
inline constexpr double topGap = 10;

// The rectangle kept 8 points inside the screen's visible frame, shrunk to fit, made whole
// outwards.
PanelRect clampToScreen(const PanelRect& rect, const ScreenArea& screen);

// Where the panel opens: at its pinned origin while a screen shows it, else under the status
// item, else at the top centre of the screen under the pointer; none without screens.
std::optional<PanelRect> targetFrame(const PlacementScene& scene);

enum PanelEdge : unsigned { leftEdge = 1, rightEdge = 2, topEdge = 4, bottomEdge = 8 };

// The frame after dragging a handle of the given edges by (dx, dy) from the frame at the press:
// never below the minimum, the opposite edge kept, and within the visible frame grown by a point.
PanelRect resizedFrame(const PanelRect& start, unsigned edges, double dx, double dy, PanelExtent minimum,
                       const std::optional<PanelRect>& visible);

struct ResizeHandle {
    unsigned edges;
    PanelRect frame;
};

// The eight handles of a panel of the size: 6-point strips along the edges and 12-point corners.
std::array<ResizeHandle, 8> resizeHandles(PanelExtent size);

} // namespace quorin::menunote
