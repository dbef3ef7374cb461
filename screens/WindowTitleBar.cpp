/*
 * Translates a title bar's double-click action between its raw words, desktop settings and the
 * Action enum.
 */
#include "screens/WindowTitleBar.hpp"

namespace quorin::WindowTitleBar {

std::optional<Action> actionFromRaw(std::string_view raw) {
    if (raw == "zoom") return Action::zoom;
    if (raw == "minimize") return Action::minimize;
    if (raw == "none") return Action::none;
    return std::nullopt;
}

std::string_view rawValue(Action action) {
    switch (action) {
    case Action::minimize:
        return "minimize";
    case Action::none:
        return "none";
    case Action::zoom:
        break;
    }
    // The zoom case leaves the switch to end here, so the function returns a word on each path.
    return "zoom";
}

Action action(std::optional<std::string_view> value, std::optional<bool> legacyMinimize) {
    if (value == "Minimize") return Action::minimize;
    if (value == "None") return Action::none;
    // A named zoom setting has to return before the flag is read: "Fill" with the flag set still
    // gives zoom, while no value with it set gives minimize.
    if (value == "Maximize" || value == "Fill") return Action::zoom;
    return legacyMinimize.value_or(false) ? Action::minimize : Action::zoom;
}

Action actionFromGtkSetting(std::string_view setting) {
    if (setting == "toggle-maximize") return Action::zoom;
    if (setting == "minimize") return Action::minimize;
    return Action::none;
}

} // namespace quorin::WindowTitleBar
