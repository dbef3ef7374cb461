/*
 * Holds at most one combination: each grab first lets the old one go, even if refused.
 */
#include "platform/testing/ScriptedGlobalKeys.hpp"

#include <algorithm>

namespace quorin {

bool ScriptedGlobalKeys::grab(const KeyCombo& combo) {
    release();
    asked.push_back(combo);
    if (!available || std::ranges::find(heldElsewhere, combo) != heldElsewhere.end()) return false;
    holding = combo;
    return true;
}

void ScriptedGlobalKeys::release() {
    holding.reset();
}

bool ScriptedGlobalKeys::press() {
    if (!holding) return false;
    if (pressed) pressed();
    return true;
}

bool ScriptedGlobalKeys::refuseLater() {
    if (!holding) return false;
    // Cleared before the call, so the handler finds nothing held and may grab again.
    holding.reset();
    if (refused) refused();
    return true;
}

} // namespace quorin
