/*
 * Sends a file from an open descriptor to a sink, the size first and then the bytes in bounded
 * pieces. Reading starts at the descriptor's current position, and closing it is left to the
 * caller.
 */
#include "shell/StagedFileStream.hpp"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace quorin {
namespace {

// One read of at most `count` bytes; nothing on failure.
std::optional<Bytes> readPiece(int fd, std::size_t count) {
    Bytes piece(count);
    std::size_t done = 0;
    // A read may return less than asked, so this repeats until the piece is full or the file ends.
    while (done < count) {
        const auto n = ::read(fd, piece.data() + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    piece.resize(done);
    return piece;
}

} // namespace

AnswerHeaders stagedFileHeaders(std::uint64_t size) {
    return {
        {"Content-Type", "application/octet-stream"},
        {"Content-Length", std::to_string(size)},
        {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"},
    };
}

StreamEnd streamPieces(int fd, std::uint64_t size, StreamSink& sink) {
    if (!sink.respond(size)) return StreamEnd::stopped;
    // A size of 10,000,000 goes as 4,194,304, 4,194,304 and 1,611,392 bytes; a size of 0 completes
    // without a piece.
    for (auto remaining = size; remaining > 0;) {
        auto piece =
            readPiece(fd, static_cast<std::size_t>(std::min<std::uint64_t>(stagedPieceSize, remaining)));
        if (!piece || piece->empty()) return StreamEnd::cutShort;
        remaining -= piece->size();
        if (!sink.deliver(std::move(*piece))) return StreamEnd::stopped;
    }
    return StreamEnd::complete;
}

} // namespace quorin
