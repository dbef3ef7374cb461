/*
 * Turns the desktop preferences into JSON and back, taking in only values of the right kind. An
 * incoming dictionary is laid over a base set field by field, so a bad value costs its own field
 * and leaves the others alone. Loading uses the struct's defaults as the base; writing out checks
 * nothing.
 */
#include "shell/DesktopSettings.hpp"

#include <algorithm>
#include <array>
#include <regex>
#include <set>

namespace quorin {
namespace {

constexpr std::array<std::string_view, 11> modifierWords{
    "Command", "Cmd",   "Control", "Ctrl", "CommandOrControl", "CmdOrCtrl", "Alt",
    "Option",  "Shift", "Super",   "Meta",
};

// The whole key has to match: "F24" passes, while "F25" and a lower-case "a" fail. The pattern is
// compiled once, on the first call.
bool isAcceleratorKey(const std::string& key) {
    static const std::regex keys(
        R"(([A-Z0-9]|F([1-9]|1[0-9]|2[0-4])|Space|Tab|Enter|Return|Backspace|Delete|Up|)"
        R"(Down|Left|Right|Home|End|PageUp|PageDown|Escape|Plus|[`\-=\[\]\\;',./]))");
    return std::regex_match(key, keys);
}

void readFlag(const json::Json& dictionary, const char* key, bool& field) {
    const auto found = dictionary.find(key);
    if (found != dictionary.end() && found->is_boolean()) field = found->get<bool>();
}

} // namespace

// Splits at every plus sign, takes the last piece as the key and the rest as modifiers.
// "Ctrl+Shift+K" gives Ctrl, Shift and K and passes; "Shift+K" fails at the last check.
bool isValidAccelerator(std::string_view text) {
    if (text.empty()) return true;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (auto plus = text.find('+'); plus != std::string_view::npos; plus = text.find('+', start)) {
        pieces.emplace_back(text.substr(start, plus - start));
        start = plus + 1;
    }
    // After a trailing plus this piece is empty, which the key check refuses; the plus key is
    // therefore written "Alt+Plus", not "Alt++".
    pieces.emplace_back(text.substr(start));
    if (pieces.size() < 2 || !isAcceleratorKey(pieces.back())) return false;
    pieces.pop_back();
    std::set<std::string> seen;
    // Words are compared as spelled, so "Cmd+Command+K" does not count as a repeat.
    for (const auto& word : pieces)
        if (std::ranges::find(modifierWords, word) == modifierWords.end() || !seen.insert(word).second)
            return false;
    return std::ranges::any_of(pieces, [](const std::string& word) { return word != "Shift"; });
}

DesktopSettings desktopSettingsFromDictionary(const json::Json& dictionary, const DesktopSettings& base) {
    auto settings = base;
    if (!dictionary.is_object()) return settings;
    const auto shortcut = dictionary.find("quickAddShortcut");
    if (shortcut != dictionary.end() && shortcut->is_string() &&
        isValidAccelerator(shortcut->get_ref<const std::string&>()))
        settings.quickAddShortcut = shortcut->get<std::string>();
    readFlag(dictionary, "openAtLogin", settings.openAtLogin);
    readFlag(dictionary, "menuBarIcon", settings.menuBarIcon);
    readFlag(dictionary, "notifications", settings.notifications);
    readFlag(dictionary, "spotlight", settings.spotlight);
    return settings;
}

json::Json desktopSettingsDictionary(const DesktopSettings& settings) {
    return {
        {"quickAddShortcut", settings.quickAddShortcut},
        {"openAtLogin", settings.openAtLogin},
        {"menuBarIcon", settings.menuBarIcon},
        {"notifications", settings.notifications},
        {"spotlight", settings.spotlight},
    };
}

DesktopSettings loadDesktopSettings(Defaults& defaults) {
    // With nothing stored this passes a null value, which is no object, so the defaults come back
    // unchanged.
    return desktopSettingsFromDictionary(
        defaults.value(std::string(desktopSettingsKey)).value_or(json::Json()), {});
}

} // namespace quorin
