#pragma once
// A view whose body depends on the environment it is laid out in, the way a SwiftUI body reads
// its environment values: the body is built anew for every environment it meets.
#include "ui/View.hpp"

#include <functional>

namespace quorin::ui {

View EnvironmentReader(std::function<View(const Environment&)> body);

} // namespace quorin::ui
