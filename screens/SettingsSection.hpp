#pragma once
// The route names of the settings window's sections, as "/settings/" paths carry them.
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

// The section the component after a first "settings" names, with anything after "?" dropped;
// none when the path names no section.
std::optional<std::string> settingsSectionFromPath(std::string_view path);

} // namespace quorin
