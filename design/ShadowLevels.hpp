#pragma once
// The named elevations a native view asks for, and the shadow recipe of each.
#include "design/TokenTypes.hpp"

namespace quorin {

enum class QuorinShadow { hairline, control, primary, raised, resting, lifted, floating, overlay };

// hairline, control and primary are their tokens; each elevation is a new pair with the
// edge layers in front of its own, leaving the tokens as they are.
ShadowPair tokenPair(QuorinShadow level);

} // namespace quorin
