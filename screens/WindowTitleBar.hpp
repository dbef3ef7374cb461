#pragma once
// What a double click on a window's title area does, as the user chose it.
#include <optional>
#include <string_view>

namespace quorin::WindowTitleBar {

enum class Action { zoom, minimize, none };

// "zoom", "minimize" and "none"; nothing else.
std::optional<Action> actionFromRaw(std::string_view raw);
std::string_view rawValue(Action action);

// From a double-click setting ("Minimize", "None", "Maximize" or "Fill") and the older minimize
// flag: minimize when the flag is set, zoom otherwise, for any other value or none.
Action action(std::optional<std::string_view> value, std::optional<bool> legacyMinimize);

// From GTK's "gtk-titlebar-double-click": "toggle-maximize" zooms, "minimize" minimizes;
// "lower", "menu", "none" and anything else do neither.
Action actionFromGtkSetting(std::string_view setting);

} // namespace quorin::WindowTitleBar
