#pragma once
// The five preferences only the desktop host can carry out, as the page reads and patches them
// and as they are stored in the program's settings under one key.
#include "platform/Defaults.hpp"
#include "platform/Json.hpp"

#include <string>
#include <string_view>

namespace quorin {

inline constexpr std::string_view desktopSettingsKey = "quorin.desktop.settings";

struct DesktopSettings {
    // An accelerator such as "Alt+Space"; empty: no shortcut.
    std::string quickAddShortcut = "Alt+Space";
    bool openAtLogin = true;
    bool menuBarIcon = true;
    bool notifications = true;
    bool spotlight = true;

    bool operator==(const DesktopSettings&) const = default;
};

// Modifiers joined by "+" to one key: at least one modifier other than Shift, none twice as
// written, and a key of the fixed set (an upper-case letter or digit, F1 to F24, a named key or
// a punctuation character). The empty text is valid: it means no shortcut.
bool isValidAccelerator(std::string_view text);

// Each field from the dictionary's value under its key when that has the right kind (and, for
// the shortcut, is a valid accelerator), else from `base`. Unknown keys are ignored; anything
// but an object reads as an empty dictionary.
DesktopSettings desktopSettingsFromDictionary(const json::Json& dictionary, const DesktopSettings& base);
// The five keys, as stored and as the page reads them.
json::Json desktopSettingsDictionary(const DesktopSettings& settings);
// The stored settings over the defaults.
DesktopSettings loadDesktopSettings(Defaults& defaults);

} // namespace quorin
