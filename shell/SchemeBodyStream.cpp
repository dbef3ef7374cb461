/*
 * Gathers a request's body stream into one buffer, blocking the caller until the stream ends,
 * fails or passes the limit.
 */
#include "shell/SchemeBodyStream.hpp"

#include "shell/BridgeBodies.hpp"

#include <gio/gio.h>

namespace quorin {

Bytes readBodyStream(GInputStream* stream) {
    constexpr std::size_t pieceSize = 65'536;
    Bytes body;
    // A body of exactly the limit gets one more read, which tells whether it ends there.
    while (body.size() <= BridgeBodies::maxCallBody) {
        const auto before = body.size();
        body.resize(before + pieceSize);
        const auto n = g_input_stream_read(stream, body.data() + before, pieceSize, nullptr, nullptr);
        body.resize(before + static_cast<std::size_t>(n > 0 ? n : 0));
        if (n < 1) break;
    }
    g_input_stream_close(stream, nullptr, nullptr);
    return body;
}

} // namespace quorin
