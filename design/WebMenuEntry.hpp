#pragma once
// A row of a web-look menu with what choosing it does.
#include "design/WebMenuItem.hpp"

#include <functional>

namespace quorin {

struct WebMenuEntry {
    WebMenuItem item;
    std::function<void()> action;
    bool disabled = false;
};

} // namespace quorin
