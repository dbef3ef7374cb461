#pragma once
// The expiry a backend token carries: the "exp" member of its payload, the second piece of the
// compact form, in base64url.
#include "shell/background/BackgroundPlan.hpp"

#include <optional>
#include <string_view>

namespace quorin::background {

// Nothing when the token has fewer than two pieces, the payload does not decode to a JSON object,
// or its "exp" is not a number of seconds the clock can hold.
std::optional<WallMoment> jwtExpiry(std::string_view token);

} // namespace quorin::background
