#pragma once
// A key combination in the desktop portal's shortcut syntax: the modifiers CTRL, ALT, SHIFT and
// LOGO, then the key's xkbcommon name, joined by "+", such as "CTRL+SHIFT+k". The portal takes it
// as a suggestion only: the desktop, or the user, picks the trigger in the end.
#include "platform/GlobalKeys.hpp"

#include <optional>
#include <string>

namespace quorin {

// None for a key the syntax has no name for here.
std::optional<std::string> portalTrigger(const KeyCombo& combo);

} // namespace quorin
