/*
 * These tests build key presses by hand, turn each one into a chord with KeyChord::read, and
 * compare either the chord itself or the command that panelShortcut picks for it. A press carries
 * the typed characters, the key value, the hardware key code and four modifier flags. The first
 * test follows the whole path from press to command, and the second stops at the chord, so a
 * failure in both points to the reading and a failure in the first alone to the mapping.
 */
#include "menubar-note/PanelShortcuts.hpp"

#include <gtest/gtest.h>

namespace quorin::menunote {
namespace {

constexpr unsigned letterS = 0x73;
constexpr unsigned percent = 0x25;
constexpr unsigned sKeycode = 39;

// Control is the first of the four flags and the only one set. Left at zero, the key value and key
// code match no named key, so the characters alone must decide.
KeyPress ctrl(std::string characters, unsigned keyval = 0, unsigned keycode = 0) {
    return {std::move(characters), keyval, keycode, true, false, false, false};
}

TEST(PanelShortcuts, KeyPressesMapToTheFiveCommands) {
    struct Case {
        const char* name;
        KeyPress press;
        std::optional<PanelShortcut> shortcut;
    };
    // Works on its own copy of the press and overwrites all three flags, leaving control as it
    // was.
    auto with = [](KeyPress press, bool shift, bool alt, bool super) {
        press.shift = shift;
        press.alt = alt;
        press.super = super;
        return press;
    };
    // An extra modifier must turn a command off: Ctrl+S saves, yet adding Shift, Alt or Super to
    // it gives nothing.
    const std::vector<Case> cases = {
        {"Ctrl+Return", ctrl("\r", returnKeyval, 36), PanelShortcut::save},
        {"Ctrl+keypad Enter", ctrl("\r", keypadEnterKeyval, 104), PanelShortcut::save},
        {"Ctrl+S", ctrl("s", letterS, sKeycode), PanelShortcut::save},
        {"Ctrl+Shift+S arrives upper case", with(ctrl("S", 0x53, sKeycode), true, false, false),
         std::nullopt},
        {"Ctrl+Shift+Return", with(ctrl("\r", returnKeyval, 36), true, false, false), PanelShortcut::addTask},
        {"Ctrl+Shift+5 as percent", with(ctrl("%", percent, fiveKeycode), true, false, false),
         PanelShortcut::screenshot},
        {"Ctrl+Shift+5 on a layout with another character",
         with(ctrl("(", 0x28, fiveKeycode), true, false, false), PanelShortcut::screenshot},
        {"Ctrl+Shift+P", with(ctrl("P", 0x50, 33), true, false, false), PanelShortcut::pin},
        {"Ctrl+Alt+D", with(ctrl("d", 0x64, 40), false, true, false), PanelShortcut::window},
        {"Ctrl+Super+S", with(ctrl("s", letterS, sKeycode), false, false, true), std::nullopt},
        {"Ctrl+Shift+Alt+5", with(ctrl("%", percent, fiveKeycode), true, true, false), std::nullopt},
        {"Ctrl+Alt+S", with(ctrl("s", letterS, sKeycode), false, true, false), std::nullopt},
        {"S alone", {"s", letterS, sKeycode, false, false, false, false}, std::nullopt},
        {"Ctrl+5 without Shift", ctrl("5", 0x35, fiveKeycode), std::nullopt},
        {"Ctrl and a key of several characters", ctrl("ss"), std::nullopt},
        {"Ctrl and no characters", ctrl(""), std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(panelShortcut(KeyChord::read(test.press)), test.shortcut) << test.name;
}

TEST(PanelShortcuts, ChordsReadTheKeyLowerCasedAndTheModifiers) {
    EXPECT_EQ(KeyChord::read({"Ä", 0xc4, 48, true, true, false, false}),
              (KeyChord{"ä", true, true, false, false}));
    // With the five key's code, a typed "%" must still be read as "5".
    EXPECT_EQ(KeyChord::read({"%", percent, fiveKeycode, false, true, true, true}),
              (KeyChord{"5", false, true, true, true}));
    EXPECT_EQ(KeyChord::read({"5", 0x35, fiveKeycode, true, false, false, false}).key, "5");
    EXPECT_EQ(KeyChord::read({"\r", keypadEnterKeyval, 104, false, false, false, false}).key, "return");
}

} // namespace
} // namespace quorin::menunote
