/*
 * Decides status, headers and byte span for a file from its size, its proposed types and the
 * request's range. It reads no file itself: the returned span tells the caller what to send.
 */
#include "shell/FileRoute.hpp"

#include "shell/FileContentType.hpp"

#include <algorithm>
#include <string>

namespace quorin {

bool isFileName(std::string_view name) {
    return name.size() == 64 &&
           std::ranges::all_of(name, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The long, immutable caching relies on the file's name being the hash of its content, so the
// bytes under one name cannot change. The sandbox policy keeps a file opened as a page from
// running scripts.
AnswerHeaders fileHeaders(std::string_view contentType) {
    return {
        {"Content-Type", std::string(contentType)},
        {"Content-Security-Policy",
         "default-src 'none'; img-src 'self' data:; media-src 'self'; style-src 'unsafe-inline'; sandbox"},
        {"Cross-Origin-Resource-Policy", "same-origin"},
        {"Cache-Control", "private, max-age=31536000, immutable"},
        {"Accept-Ranges", "bytes"},
        {"X-Content-Type-Options", "nosniff"},
    };
}

FileAnswer planFileResponse(std::uint64_t size, std::optional<std::string_view> libraryType,
                            std::optional<std::string_view> proposedType,
                            std::optional<std::string_view> rangeHeader, bool head) {
    FileAnswer answer{200, fileHeaders(pickFileType({libraryType, proposedType})), std::nullopt};
    const auto range = parseByteRange(rangeHeader, size, UnusableRange::wholeFile);
    if (range.kind == ByteRange::Kind::unsatisfiable) {
        answer.status = 416;
        // Returns early, so a 416 has no body and no Content-Length of its own here.
        answer.headers["Content-Range"] = unsatisfiedContentRange(size);
        return answer;
    }
    std::optional<ByteSpan> span;
    if (range.kind == ByteRange::Kind::bytes) {
        answer.status = 206;
        answer.headers["Content-Range"] = contentRange(range.span, size);
        span = range.span;
    } else if (size > 0) {
        // The span's end is inclusive: 10 bytes are 0 to 9. An empty file must not get here, as
        // size - 1 would wrap around.
        span = ByteSpan{0, size - 1};
    }
    // Set before HEAD is considered, so HEAD reports the length a GET would send.
    answer.headers["Content-Length"] = std::to_string(span ? span->count() : 0);
    if (!head) answer.body = span;
    return answer;
}

} // namespace quorin
