#pragma once
// Content built for the width it is offered: the view takes the whole offered width, leading
// aligned, and builds its content for the width it was last laid out at. Before the first
// layout that width is unknown and the content is built for 1 point; once the host reports
// the width, and whenever it changes, the content is built again for it.
#include "ui/View.hpp"

#include <functional>
#include <string>

namespace quorin::ui {

// `identity` names the kept width among siblings.
View AdaptiveWidth(std::string identity, std::function<View(double)> content);

} // namespace quorin::ui
