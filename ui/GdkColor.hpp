#pragma once
// View colours become toolkit colours here, and only here are they clamped.
#include "ui/Color.hpp"

#include <gdk/gdk.h>

namespace quorin::ui {

GdkRGBA toGdkRGBA(const Color& color);

} // namespace quorin::ui
