/*
 * Turns a key combination into the portal's text form. portalTrigger has keyName translate the
 * keysym, by arithmetic for letters, digits and function keys and from a table for the others, and
 * puts the modifiers in front. A key without a name makes the whole result none.
 */
#include "platform/PortalTrigger.hpp"

#include <X11/keysym.h>

#include <array>
#include <string_view>

namespace quorin {
namespace {

struct KeyName {
    std::uint32_t keysym;
    std::string_view name;
};

// The names of the keys accelerators can hold besides letters, digits and function keys.
constexpr std::array<KeyName, 25> keyNames{{
    {XK_space, "space"},
    {XK_Tab, "Tab"},
    {XK_Escape, "Escape"},
    {XK_Home, "Home"},
    {XK_End, "End"},
    {XK_Page_Up, "Page_Up"},
    {XK_Page_Down, "Page_Down"},
    {XK_Return, "Return"},
    {XK_BackSpace, "BackSpace"},
    {XK_Delete, "Delete"},
    {XK_Up, "Up"},
    {XK_Down, "Down"},
    {XK_Left, "Left"},
    {XK_Right, "Right"},
    {XK_equal, "equal"},
    {XK_grave, "grave"},
    {XK_minus, "minus"},
    {XK_bracketleft, "bracketleft"},
    {XK_bracketright, "bracketright"},
    {XK_backslash, "backslash"},
    {XK_semicolon, "semicolon"},
    {XK_apostrophe, "apostrophe"},
    {XK_comma, "comma"},
    {XK_period, "period"},
    {XK_slash, "slash"},
}};

// Each range is contiguous, so the distance from its first keysym gives the name: XK_F5 - XK_F1 +
// 1 is 5, hence "F5". Capital letter keysyms lie outside the ranges and the table and give none.
std::optional<std::string> keyName(std::uint32_t keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return std::string(1, char('a' + (keysym - XK_a)));
    if (keysym >= XK_0 && keysym <= XK_9) return std::string(1, char('0' + (keysym - XK_0)));
    if (keysym >= XK_F1 && keysym <= XK_F24) return "F" + std::to_string(keysym - XK_F1 + 1);
    for (const auto& key : keyNames)
        if (key.keysym == keysym) return std::string(key.name);
    return std::nullopt;
}

} // namespace

std::optional<std::string> portalTrigger(const KeyCombo& combo) {
    auto key = keyName(combo.keysym);
    if (!key) return std::nullopt;
    std::string trigger;
    const std::pair<unsigned, std::string_view> modifiers[] = {
        {KeyCombo::control, "CTRL"},
        {KeyCombo::alt, "ALT"},
        {KeyCombo::shift, "SHIFT"},
        {KeyCombo::super, "LOGO"},
    };
    // The table's order fixes the order in the text, whatever the bits' values: alt and super with
    // F5 give "ALT+LOGO+F5". Without modifiers the key's name stands alone.
    for (const auto& [bit, name] : modifiers)
        if (combo.modifiers & bit) trigger.append(name).append("+");
    return trigger + *key;
}

} // namespace quorin
