#pragma once
// The engine client's one logger. Lines name kinds, ids, indexes and key paths; never a
// request, reply or batch body, arguments or value text.
#include "platform/Log.hpp"

namespace quorin {

const Log& engineBridgeLog();

} // namespace quorin
