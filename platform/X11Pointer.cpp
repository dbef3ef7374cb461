/*
 * Asks the X server for the pointer's place relative to the default root window; the other results
 * are required by the call and dropped.
 */
#include "platform/X11Pointer.hpp"

#include <X11/Xlib.h>

namespace quorin {

std::optional<RootPoint> rootPointer(Display* display) {
    ::Window root = 0;
    ::Window child = 0;
    RootPoint at;
    int windowX = 0;
    int windowY = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &at.x, &at.y, &windowX, &windowY,
                       &mask))
        return std::nullopt;
    return at;
}

} // namespace quorin
