#pragma once
// Reduce Motion as the desktop has it now: read from the appearance settings on every call,
// never kept, so that a change applies to the next animation built.
#include "ui/DesktopAppearance.hpp"

#include <memory>

namespace quorin::ui {

bool reduceMotionNow();
// The settings read from here on; null goes back to the desktop's own.
void setMotionSettings(std::shared_ptr<const DesktopAppearanceSource> source);

} // namespace quorin::ui
