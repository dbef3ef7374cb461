#pragma once
// Whether a value held in memory can be written as JSON text at all.
#include "platform/Json.hpp"

namespace quorin::json {

// False for a value holding a non-finite number, binary data, a discarded value or text that
// is not valid UTF-8, anywhere inside it, and for one nested deeper than maxDepth: what has a
// JSON form can be read back with parse.
bool hasJsonForm(const Json& value);

} // namespace quorin::json
