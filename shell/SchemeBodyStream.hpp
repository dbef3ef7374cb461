#pragma once
// A request body that arrives as a stream instead of bytes.
#include "platform/Bytes.hpp"

typedef struct _GInputStream GInputStream;

namespace quorin {

// Reads pieces of up to 64 KiB until a read gives nothing (the end or an error) or more than
// 64 MiB have come, then closes the stream. What was read, possibly nothing: a body over
// 64 MiB is cut just past the limit, so that the bodies route still refuses it.
Bytes readBodyStream(GInputStream* stream);

} // namespace quorin
