#pragma once
// A view built from the size it is given: it takes the whole offer (an absent side takes
// nothing) and builds its content once its frame is known, placed at its top left corner.
#include "ui/View.hpp"

#include <functional>

namespace quorin::ui {

View GeometryReader(std::function<View(Size)> body);

} // namespace quorin::ui
