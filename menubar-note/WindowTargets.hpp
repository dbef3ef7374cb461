#pragma once
// The windows the capture overlay offers for clicking, from what the window manager tells of
// its client windows: shown, normal, visible ones of 40 points or more that meet the captured
// screen, front-most first, in the overlay's points.
#include "menubar-note/ScreenshotOverlay.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace quorin::menunote {

struct ClientWindow {
    std::uint32_t id = 0;
    // With its frame, in the root window's pixels.
    ui::Rect frame;
    // Mapped and not minimised.
    bool shown = true;
    // Not the desktop, a panel or a dock.
    bool normal = true;
    // 0 to 1, when the window sets one.
    std::optional<double> opacity;
};

inline constexpr double smallestTarget = 40;

// `bottomToTop`: the stacking order the window manager keeps. `screen`: the captured screen in
// root pixels; `scale`: root pixels per overlay point.
std::vector<WindowTarget> windowTargets(const std::vector<ClientWindow>& bottomToTop, const ui::Rect& screen,
                                        double scale);

// The clicked window's frame cut out of the frozen screen; none when the window is not among
// the client windows any more or lies off the screen.
std::optional<Pixels> windowPicture(const Pixels& frozen, const std::vector<ClientWindow>& windows,
                                    std::uint32_t id, const ui::Rect& screen);

} // namespace quorin::menunote
