#pragma once
// Replays an outline into a Cairo context's current path, in the context's user space.
#include "ui/PathElements.hpp"

#include <cairo.h>

namespace quorin::ui {

void appendPath(cairo_t* cr, const PathElements& path);

} // namespace quorin::ui
