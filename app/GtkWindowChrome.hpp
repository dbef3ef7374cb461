#pragma once
// What the title bars and window restore read of the desktop under GTK: the screens' usable
// areas, the title-bar double-click setting, and the application's light or dark look.
#include "shell/WindowRestore.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quorin {

// The monitors' areas without panels on X11 (their whole areas elsewhere), the primary first.
std::vector<WindowRestore::Rect> screenAreas();
// GtkSettings "gtk-titlebar-double-click".
std::optional<std::string> titlebarDoubleClick();
// "dark" or "light" for the whole application; none gives back the desktop's own choice.
void applyApplicationTheme(const std::optional<std::string>& theme);

} // namespace quorin
