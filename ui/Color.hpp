#pragma once
// Design colours become toolkit colours here, and only here are they clamped.
#include "design/TokenTypes.hpp"

#include <gdk/gdk.h>

namespace quorin::ui {

GdkRGBA toGdkRGBA(const RGBA& color);

} // namespace quorin::ui
