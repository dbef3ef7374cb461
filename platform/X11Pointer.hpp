#pragma once
// Where the pointer is on an X server, in the root window's pixels: GTK 4 tells it only over
// one of our own windows.
#include <optional>

struct _XDisplay;

namespace quorin {

struct RootPoint {
    int x = 0;
    int y = 0;
};

// None when the pointer is on another screen of the server.
std::optional<RootPoint> rootPointer(_XDisplay* display);

} // namespace quorin
