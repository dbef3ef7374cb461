#pragma once
// Menu keys as the desktop writes accelerators ("<Control><Shift>n"), and the settings'
// accelerator texts ("Alt+Space") as menu keys. The menu data's Command becomes Control; its
// Control stays Control on its own and becomes Super beside Command, so that Command-Control-N
// and Command-N stay two keys.
#include "shell/menus/MenuSpec.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quorin::menus {

// The accelerator text of a key; empty for a character without a key name here.
std::string gtkAccelerator(const MenuKey& key);

// The key as the tray's menu writes it: "Ctrl", "Super", "Shift" and "Alt" as they apply, then
// the key's name, joined by "+" ("Ctrl+Shift+k", "Alt+space"); empty as gtkAccelerator is.
std::string trayAccelerator(const MenuKey& key);

// An accelerator text of the desktop settings as a menu key; none for a text the menus cannot
// show: empty, an unknown modifier name (names are case-sensitive), an unknown key name, or a
// function key beyond F24.
std::optional<MenuKey> menuKeyEquivalent(std::string_view accelerator);

} // namespace quorin::menus
