#pragma once
// The app scheme's "_bridge" route: the page posts large call options here before the call,
// and fetches large replies from here after it.
#include "shell/AppRequest.hpp"
#include "shell/BridgeBodies.hpp"

#include <optional>
#include <string_view>

namespace quorin {

// POST stores the body under the id, GET takes the reply body stored under it; any other
// method answers 405. An id that breaks the rule answers 400 whatever the method.
SchemeResponse bodiesResponse(std::string_view id, std::string_view method, std::optional<Bytes> body,
                              BridgeBodies& bodies);

} // namespace quorin
