#pragma once
// The panel's five key commands. On this desktop the command key is Ctrl, Option is Alt, and
// the key that must not be held is Super. The 5 key is read by its hardware code, since with
// Shift held most layouts give "%".
#include <optional>
#include <string>

namespace quorin::menunote {

// One key press as the toolkit reports it: the key's text without modifiers (empty for none),
// its key value, its hardware key code and the modifiers held.
struct KeyPress {
    std::string characters;
    unsigned keyval = 0;
    unsigned keycode = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool super = false;
};

inline constexpr unsigned returnKeyval = 0xff0d;
inline constexpr unsigned keypadEnterKeyval = 0xff8d;
// The 5 key of the main row, as X11 and evdev number it.
inline constexpr unsigned fiveKeycode = 14;

struct KeyChord {
    std::string key;
    bool command = false;
    bool shift = false;
    bool option = false;
    bool control = false;

    static KeyChord read(const KeyPress& press);
    bool operator==(const KeyChord&) const = default;
};

enum class PanelShortcut { save, addTask, screenshot, pin, window };

std::optional<PanelShortcut> panelShortcut(const KeyChord& chord);

} // namespace quorin::menunote
