#pragma once
// The pointer over a window the capture overlay would take: the camera icon in black with a
// white outline, its hot spot in the middle; the crosshair everywhere else.
#include "design/GlyphImage.hpp"

#include <gdk/gdk.h>

namespace quorin::menunote {

inline constexpr double cameraCursorSide = 22;

GlyphImage cameraCursorImage();

// Made on first use and kept for the program's life; the crosshair where the camera cannot
// be drawn.
GdkCursor* cameraCursor();
GdkCursor* crosshairCursor();

} // namespace quorin::menunote
