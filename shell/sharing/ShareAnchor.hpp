#pragma once
// Where the share chooser points, in the view's coordinates (y grows downwards).
#include "shell/DesktopOptions.hpp"

#include <optional>

namespace quorin::desktop {

struct ViewPoint {
    double x = 0;
    double y = 0;
};

// The page's rectangle scaled by the page zoom; without one, a 1×1 rectangle at the pointer
// when it is inside the view, else 60 points from the right edge and 44 from the top.
DesktopRect shareAnchor(std::optional<DesktopRect> page, double zoom, std::optional<ViewPoint> pointer,
                        double width, double height);

} // namespace quorin::desktop
