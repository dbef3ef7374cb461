/*
 * Translates between a MenuKey, a character with modifier bits, and accelerator text.
 * menuKeyEquivalent parses text such as "CmdOrCtrl+Shift+P"; gtkAccelerator and trayAccelerator
 * write a key in the two forms the menus use. Both writers share keyName, and an empty name from
 * it means that the key has no accelerator.
 */
#include "shell/menus/MenuAccelerators.hpp"

#include <cctype>
#include <charconv>
#include <map>
#include <vector>

namespace quorin::menus {
namespace {

// The function-key characters: F1 is firstFunctionKey + 1.
constexpr char32_t firstFunctionKey = U'\uF703';
constexpr char32_t leftArrowKey = U'\uF702';
// The same character as firstFunctionKey: the arrows end right before F1, so keyName has to
// compare strictly above it.
constexpr char32_t rightArrowKey = U'\uF703';

std::string keyName(char32_t key) {
    static const std::map<char32_t, std::string> named{
        {tabKey, "Tab"},        {backspaceKey, "BackSpace"},
        {upArrowKey, "Up"},     {downArrowKey, "Down"},
        {leftArrowKey, "Left"}, {rightArrowKey, "Right"},
        {U'\r', "Return"},      {U'\x1b', "Escape"},
        {U'\x7f', "Delete"},    {U' ', "space"},
        {U'+', "plus"},         {U'=', "equal"},
        {U'-', "minus"},        {U',', "comma"},
        {U'.', "period"},       {U'/', "slash"},
        {U'\\', "backslash"},   {U'[', "bracketleft"},
        {U']', "bracketright"}, {U';', "semicolon"},
        {U':', "colon"},        {U'\'', "apostrophe"},
        {U'`', "grave"},
    };
    if (const auto found = named.find(key); found != named.end()) return found->second;
    // Letters must be lower case here; an upper-case one gets no name. keyOf lowers them for that
    // reason.
    if ((key >= U'a' && key <= U'z') || (key >= U'0' && key <= U'9'))
        return std::string(1, static_cast<char>(key));
    // F5 is U+F708, and taking away U+F703 leaves 5; F24 is the last one named.
    if (key > firstFunctionKey && key <= firstFunctionKey + 24)
        return "F" + std::to_string(key - firstFunctionKey);
    return {};
}

std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Returns at least one part, so the caller may take the last. "Cmd++" gives "Cmd" and two
    // empty parts, which is refused; the plus key has to be written "Plus".
    while (true) {
        const auto plus = text.find('+', start);
        parts.push_back(
            text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
        if (plus == std::string_view::npos) return parts;
        start = plus + 1;
    }
}

// Names match by exact case, so "cmd" is unknown.
std::optional<std::int64_t> modifierOf(std::string_view name) {
    static const std::map<std::string_view, std::int64_t> names{
        {"Command", command},   {"Cmd", command},   {"CommandOrControl", command},
        {"CmdOrCtrl", command}, {"Super", command}, {"Meta", command},
        {"Control", control},   {"Ctrl", control},  {"Alt", option},
        {"Option", option},     {"Shift", shift},
    };
    const auto found = names.find(name);
    return found == names.end() ? std::nullopt : std::optional(found->second);
}

std::optional<char32_t> keyOf(std::string_view name) {
    static const std::map<std::string_view, char32_t> names{
        {"Space", U' '},        {"Tab", tabKey},        {"Return", U'\r'},
        {"Enter", U'\r'},       {"Escape", U'\x1b'},    {"Backspace", backspaceKey},
        {"Delete", U'\x7f'},    {"Plus", U'+'},         {"Up", upArrowKey},
        {"Down", downArrowKey}, {"Left", leftArrowKey}, {"Right", rightArrowKey},
    };
    if (const auto found = names.find(name); found != names.end()) return found->second;
    // Handled before the function keys, so "F" alone is the letter f. A byte outside ASCII is no
    // key.
    if (name.size() == 1) {
        const auto character = static_cast<unsigned char>(name[0]);
        if (character >= 0x80) return std::nullopt;
        return static_cast<char32_t>(std::tolower(character));
    }
    if (name.size() >= 2 && name[0] == 'F') {
        int number = 0;
        const auto digits = name.substr(1);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // All the digits must be used up and the number must be 1 to 24, without a leading zero:
        // "F12" passes, while "F05", "F1x" and "F25" do not.
        if (error == std::errc() && end == digits.data() + digits.size() && digits[0] != '0' && number >= 1 &&
            number <= 24)
            return firstFunctionKey + static_cast<char32_t>(number);
    }
    return std::nullopt;
}

} // namespace

std::string gtkAccelerator(const MenuKey& key) {
    const auto name = keyName(key.key);
    if (name.empty()) return {};
    std::string text;
    // Command and control each become Control on their own. Held together they would look the same
    // as one, so Super is added to keep them apart: command with shift and p is
    // "<Control><Shift>p", command with control and p is "<Control><Super>p".
    if (key.mods & command || key.mods & control) text += "<Control>";
    if (key.mods & command && key.mods & control) text += "<Super>";
    if (key.mods & shift) text += "<Shift>";
    if (key.mods & option) text += "<Alt>";
    return text + name;
}

std::string trayAccelerator(const MenuKey& key) {
    const auto name = keyName(key.key);
    if (name.empty()) return {};
    std::string text;
    // The same mapping as in gtkAccelerator, so both menus show one shortcut: command with shift
    // and p is "Ctrl+Shift+p".
    if (key.mods & command || key.mods & control) text += "Ctrl+";
    if (key.mods & command && key.mods & control) text += "Super+";
    if (key.mods & shift) text += "Shift+";
    if (key.mods & option) text += "Alt+";
    return text + name;
}

std::optional<MenuKey> menuKeyEquivalent(std::string_view accelerator) {
    if (accelerator.empty()) return std::nullopt;
    const auto parts = split(accelerator);
    std::int64_t mods = noMods;
    // All parts but the last are modifiers. One unknown name refuses the whole text, so a misspelt
    // modifier cannot leave a shortcut on the bare key.
    for (std::size_t index = 0; index + 1 < parts.size(); ++index) {
        const auto modifier = modifierOf(parts[index]);
        if (!modifier) return std::nullopt;
        // Combined by OR, so naming a modifier twice, as in "Cmd+Super+K", changes nothing.
        mods |= *modifier;
    }
    const auto key = keyOf(parts.back());
    if (!key) return std::nullopt;
    return MenuKey{*key, mods};
}

} // namespace quorin::menus
