/*
 * Answers which mode applies, from the stored defaults or from values set by hand, with "unset"
 * where the stored value or the place is unknown.
 */
#include "shell/ShellPlaces.hpp"

namespace quorin {

std::string storedShellMode(Defaults& defaults) {
    const auto stored = defaults.value(std::string(shellModeKey));
    // The type is checked first because get_ref throws on a value that is no string.
    if (stored && stored->is_string()) {
        const auto& mode = stored->get_ref<const std::string&>();
        if (mode == "local" || mode == "account") return mode;
    }
    return "unset";
}

std::string ScriptedPlaces::modeOf(const std::optional<std::string>& place) {
    if (!place) return modeWithoutPlace;
    const auto found = modes.find(*place);
    return found == modes.end() ? "unset" : found->second;
}

Task<bool> ScriptedPlaces::start() {
    ++starts;
    co_return startAnswer;
}

} // namespace quorin
