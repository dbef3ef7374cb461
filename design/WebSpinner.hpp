#pragma once
// The web look's loading indicator: the "loader-circle" icon turning once a second for as long
// as it is on screen, standing still under Reduce Motion.
#include "ui/View.hpp"

#include <string>

namespace quorin {

// `tinted`: in the surroundings' foreground, else in its own muted ink. The identity names its
// turning state.
ui::View WebSpinner(std::string identity, double size, bool tinted);

} // namespace quorin
