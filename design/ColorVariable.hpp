#pragma once
// Colour variables of the web interface, looked up by kebab-case name at draw time.
#include "ui/Color.hpp"
#include "ui/ColorScheme.hpp"

#include <string_view>

namespace quorin {

// The variable's value in the scheme; a name the table lacks gives the fallback.
ui::Color colorVariable(std::string_view name, ui::ColorScheme scheme, ui::Color fallback);

} // namespace quorin
