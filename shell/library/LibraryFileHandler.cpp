/*
 * Turns a library file URL into a file name and content type, then plans the answer as a status,
 * headers and an inclusive byte span. Nothing here reads the file: the caller supplies its plain
 * size, and the chunk function cuts the planned span into reads. Refusals and full answers start
 * from the same header set.
 */
#include "shell/library/LibraryFileHandler.hpp"

#include "shell/FileContentType.hpp"
#include "shell/FileRoute.hpp"
#include "shell/QueryItems.hpp"

#include <glib.h>

#include <algorithm>
#include <memory>

namespace quorin {

std::optional<LibraryFileRequest> parseLibraryFileRequest(std::string_view url) {
    // c_str() below would end the URL at an embedded NUL, so the parser would see a shorter URL
    // than the one given.
    if (url.find('\0') != std::string_view::npos) return std::nullopt;
    // The query stays encoded so that its items are decoded once, after splitting; parsing
    // leniently keeps a broken escape in the query from hiding the file (its type is then
    // unreadable and the file goes out as opaque bytes).
    const std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(
        g_uri_parse(std::string(url).c_str(),
                    static_cast<GUriFlags>(G_URI_FLAGS_ENCODED_QUERY | G_URI_FLAGS_PARSE_RELAXED), nullptr),
        g_uri_unref);
    if (!uri) return std::nullopt;
    const char* host = g_uri_get_host(uri.get());
    if (!host || std::string_view(host) != "lib") return std::nullopt;

    std::string_view path = g_uri_get_path(uri.get());
    if (!path.starts_with('/')) return std::nullopt;
    std::string name(path.substr(1));
    // Lowering before the check lets either case name the same file, and the request carries one
    // spelling.
    std::ranges::transform(name, name.begin(), [](char c) { return g_ascii_tolower(c); });
    if (!isFileName(name)) return std::nullopt;

    const char* query = g_uri_get_query(uri.get());
    const auto proposed = query ? firstQueryItem(query, "type") : std::nullopt;
    return LibraryFileRequest{std::move(name), pickFileType({proposed})};
}

AnswerHeaders libraryFileHeaders(std::string_view contentType, std::string_view origin) {
    return {
        {"Content-Type", std::string(contentType)},
        {"X-Content-Type-Options", "nosniff"},
        {"Cache-Control", "private, max-age=31536000, immutable"},
        {"Access-Control-Allow-Origin", std::string(origin)},
        {"Access-Control-Expose-Headers", "Content-Length, Content-Range, Accept-Ranges"},
        {"Content-Security-Policy", "default-src 'none'; sandbox"},
    };
}

FileAnswer libraryFileRefusal(int status, std::string_view origin, const AnswerHeaders& extra) {
    auto headers = libraryFileHeaders("text/plain", origin);
    for (const auto& [name, value] : extra)
        headers.insert_or_assign(name, value);
    // Set after the extra headers, so none of them can announce a length for an answer that has no
    // body.
    headers.insert_or_assign("Content-Length", "0");
    return {status, std::move(headers), std::nullopt};
}

FileAnswer planLibraryFile(const LibraryFileRequest& request, std::optional<std::string_view> rangeHeader,
                           std::uint64_t size, std::string_view origin) {
    const auto range = parseByteRange(rangeHeader, size, UnusableRange::unsatisfiable);
    if (range.kind == ByteRange::Kind::unsatisfiable)
        return libraryFileRefusal(416, origin, {{"Content-Range", unsatisfiedContentRange(size)}});

    FileAnswer answer{200, libraryFileHeaders(request.type, origin), std::nullopt};
    if (range.kind == ByteRange::Kind::bytes) {
        answer.status = 206;
        answer.headers["Content-Range"] = contentRange(range.span, size);
        answer.body = range.span;
    } else if (size > 0) {
        // Spans include their last byte: a size of 10 gives 0 to 9. An empty file has no last
        // byte, and size - 1 would wrap, so it keeps no body and a length of 0.
        answer.body = ByteSpan{0, size - 1};
    }
    answer.headers["Content-Length"] = std::to_string(answer.body ? answer.body->count() : 0);
    answer.headers["Accept-Ranges"] = "bytes";
    return answer;
}

std::optional<FileChunk> libraryFileChunk(std::uint64_t pos, std::uint64_t last) {
    if (pos > last) return std::nullopt;
    // Adding 1 after the minimum keeps the sum from overflowing even when last - pos is the
    // largest value. With last 262153, pos 0 gives 262144 bytes and pos 262144 gives min(262143,
    // 9) + 1 = 10.
    return FileChunk{pos, std::min(libraryFileChunkSize - 1, last - pos) + 1};
}

} // namespace quorin
