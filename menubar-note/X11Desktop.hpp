#pragma once
// What the capture overlay reads of an X11 desktop: the window manager's client windows in
// stacking order (_NET_CLIENT_LIST_STACKING, with their frames), the pixels of part of the
// screen, the pointer, and a window's own pixels where a compositing manager keeps them. Desktops without a
// window manager list no windows.
#include "menubar-note/WindowTargets.hpp"

#include <optional>
#include <vector>

struct _XDisplay;

namespace quorin::menunote {

std::vector<ClientWindow> clientWindows(_XDisplay* display);

// The root window's pixels in the area (root pixels); none when they cannot be read.
std::optional<Pixels> screenPixels(_XDisplay* display, const ui::Rect& area);

std::optional<ui::Point> pointerPosition(_XDisplay* display);

// A client window alone, with its frame and shadow, as the compositing manager keeps it off
// screen, so that windows covering it do not show; transparent parts stay transparent. None
// without a compositing manager, whose absence leaves covered parts unknown.
std::optional<Pixels> windowPixels(_XDisplay* display, std::uint32_t client);

} // namespace quorin::menunote
