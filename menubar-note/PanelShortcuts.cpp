/*
 * Turns a raw key press into a chord, with Ctrl standing in for the command key, then maps that
 * chord to a panel action or to none.
 */
#include "menubar-note/PanelShortcuts.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace quorin::menunote {

KeyChord KeyChord::read(const KeyPress& press) {
    KeyChord chord{{}, press.ctrl, press.shift, press.alt, press.super};
    if (press.keyval == returnKeyval || press.keyval == keypadEnterKeyval) {
        chord.key = "return";
    } else if (press.keycode == fiveKeycode && press.shift) {
        chord.key = "5";
    } else {
        auto text = icu::UnicodeString::fromUTF8(press.characters);
        text.toLower(icu::Locale::getRoot());
        text.toUTF8String(chord.key);
    }
    return chord;
}

std::optional<PanelShortcut> panelShortcut(const KeyChord& chord) {
    // Ctrl is required and Super rules the chord out before the key is looked at, so Ctrl+Super+S
    // gives none.
    if (!chord.command || chord.control) return std::nullopt;
    if (chord.shift) {
        if (chord.option) return std::nullopt;
        if (chord.key == "return") return PanelShortcut::addTask;
        if (chord.key == "5") return PanelShortcut::screenshot;
        if (chord.key == "p") return PanelShortcut::pin;
        return std::nullopt;
    }
    if (!chord.option) {
        if (chord.key == "return" || chord.key == "s") return PanelShortcut::save;
        return std::nullopt;
    }
    if (chord.key == "d") return PanelShortcut::window;
    return std::nullopt;
}

} // namespace quorin::menunote
