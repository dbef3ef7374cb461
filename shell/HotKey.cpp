/*
 * Translates accelerator text into a keysym with modifier bits and keeps at most one such
 * combination grabbed through GlobalKeys. A press travels from the GlobalKeys callback through the
 * run loop to `action`. Two members carry the state: `holding` says the key is grabbed now,
 * `current` which accelerator is meant, so `current` without `holding` is a shortcut put aside by
 * a pause. The GlobalKeys object must outlive the HotKey, whose destructor still uses it.
 */
#include "shell/HotKey.hpp"

#include "shell/DesktopSettings.hpp"

#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <utility>

namespace quorin {
namespace {

struct ModifierWord {
    std::string_view word;
    unsigned modifier;
};

// Several spellings share one bit, and bits are combined with OR, so "Ctrl+Cmd" asks for no more
// than "Ctrl".
constexpr std::array<ModifierWord, 11> modifierWords{{
    {"Command", KeyCombo::control},
    {"Cmd", KeyCombo::control},
    {"CommandOrControl", KeyCombo::control},
    {"CmdOrCtrl", KeyCombo::control},
    {"Control", KeyCombo::control},
    {"Ctrl", KeyCombo::control},
    {"Super", KeyCombo::super},
    {"Meta", KeyCombo::super},
    {"Alt", KeyCombo::alt},
    {"Option", KeyCombo::alt},
    {"Shift", KeyCombo::shift},
}};

struct NamedKey {
    std::string_view name;
    std::uint32_t keysym;
};

// The "+" character separates words, so that key goes by the name "Plus"; it gives the same keysym
// as "=".
constexpr std::array<NamedKey, 27> namedKeys{{
    {"Space", XK_space},
    {"Tab", XK_Tab},
    {"Escape", XK_Escape},
    {"Home", XK_Home},
    {"End", XK_End},
    {"PageUp", XK_Page_Up},
    {"PageDown", XK_Page_Down},
    {"Enter", XK_Return},
    {"Return", XK_Return},
    {"Backspace", XK_BackSpace},
    {"Delete", XK_Delete},
    {"Up", XK_Up},
    {"Down", XK_Down},
    {"Left", XK_Left},
    {"Right", XK_Right},
    {"Plus", XK_equal},
    {"=", XK_equal},
    {"`", XK_grave},
    {"-", XK_minus},
    {"[", XK_bracketleft},
    {"]", XK_bracketright},
    {"\\", XK_backslash},
    {";", XK_semicolon},
    {"'", XK_apostrophe},
    {",", XK_comma},
    {".", XK_period},
    {"/", XK_slash},
}};

std::optional<std::uint32_t> keysymOf(std::string_view key) {
    // Letters give the lower-case keysym, as Shift is carried by the modifiers: "C" is XK_a + 2,
    // which is XK_c.
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') return XK_a + std::uint32_t(key[0] - 'A');
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return XK_0 + std::uint32_t(key[0] - '0');
    // "F" alone was already taken as a letter. The zero check refuses names like "F05"; "F13"
    // gives XK_F1 + 12.
    if (key.size() >= 2 && key[0] == 'F' && key[1] != '0' &&
        std::ranges::all_of(key.substr(1), [](char c) { return c >= '0' && c <= '9'; })) {
        const auto number = std::stoi(std::string(key.substr(1)));
        // F21 to F24 are valid names, but the keyboards this runs on have no code for them.
        if (number >= 1 && number <= 20) return XK_F1 + std::uint32_t(number - 1);
        return std::nullopt;
    }
    for (const auto& named : namedKeys)
        if (named.name == key) return named.keysym;
    return std::nullopt;
}

} // namespace

std::optional<KeyCombo> parseAccelerator(std::string_view text) {
    if (text.empty() || !isValidAccelerator(text)) return std::nullopt;
    const auto lastPlus = text.rfind('+');
    const auto key = keysymOf(text.substr(lastPlus + 1));
    if (!key) return std::nullopt;
    KeyCombo combo{*key, 0};
    std::size_t start = 0;
    // For "Ctrl+Shift+K" `lastPlus` is 10: the words start at 0 and 5, then `start` becomes 11 and
    // the loop ends, leaving "K" to keysymOf().
    while (start < lastPlus) {
        const auto plus = text.find('+', start);
        const auto word = text.substr(start, plus - start);
        for (const auto& modifier : modifierWords)
            if (modifier.word == word) combo.modifiers |= modifier.modifier;
        start = plus + 1;
    }
    return combo;
}

HotKey::HotKey(RunLoop& loop, GlobalKeys& keys) : loop(loop), keys(keys) {
    keys.pressed = [this, alive = std::weak_ptr<bool>(alive)] {
        this->loop.post([this, alive] {
            // `alive` is checked first because reading `action` goes through `this`, which may be
            // gone by now.
            if (alive.expired() || !action) return;
            // Running a copy lets the action replace `action`, or destroy the hot key, without
            // destroying the function being run.
            const auto run = action;
            run();
        });
    };
    keys.refused = [this] {
        // The state is cleared before the callback, so a callback that registers another shortcut
        // does not have it wiped afterwards.
        holding = false;
        current.reset();
        if (refused) refused(std::string(hotKeyTaken));
    };
}

HotKey::~HotKey() {
    // Both callbacks capture `this`, so they are removed before the key is given back.
    keys.pressed = nullptr;
    keys.refused = nullptr;
    if (holding) keys.release();
}

std::optional<std::string> HotKey::registerShortcut(const std::string& accelerator) {
    // The old key goes before the new text is examined, so an unusable or taken accelerator leaves
    // no shortcut at all, not the previous one.
    if (holding) keys.release();
    holding = false;
    current.reset();
    if (accelerator.empty()) return std::nullopt;
    const auto combo = parseAccelerator(accelerator);
    if (!combo) return std::string(hotKeyUnusable);
    if (!keys.grab(*combo)) return std::string(hotKeyTaken);
    holding = true;
    current = accelerator;
    return std::nullopt;
}

void HotKey::setPaused(bool paused) {
    if (paused == isPaused) return;
    isPaused = paused;
    if (paused) {
        if (holding) keys.release();
        holding = false;
        return;
    }
    // The copy is needed: registerShortcut() takes a reference and resets `current` before it
    // reads the text.
    if (const auto kept = current) registerShortcut(*kept);
}

} // namespace quorin
