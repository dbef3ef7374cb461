#pragma once
// The library file handler's side that needs no web view: which file a request names, and
// the status, headers and reads of its answer.
#include "shell/FileAnswer.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

inline constexpr std::uint64_t libraryFileChunkSize = 262'144;
// A fixed local origin; whoever registers the handler may give it the origin of their pages.
inline constexpr std::string_view libraryFileDefaultOrigin = "app://localhost";

struct LibraryFileRequest {
    std::string name; // 64 lower-case hexadecimal digits
    std::string type; // the content type the file is served as

    bool operator==(const LibraryFileRequest&) const = default;
};

// A URL of any scheme with the host "lib" and the path "/" name, the name being 64
// hexadecimal digits in either case; the first "type" query item proposes the type. None
// when the URL names no file this way.
std::optional<LibraryFileRequest> parseLibraryFileRequest(std::string_view url);

AnswerHeaders libraryFileHeaders(std::string_view contentType, std::string_view origin);

// An answer without a body: the headers of "text/plain", the extra ones and "Content-Length" "0".
FileAnswer libraryFileRefusal(int status, std::string_view origin, const AnswerHeaders& extra = {});

// The answer for an attachment whose plain content is `size` bytes long. Any Range header
// that does not name bytes of the file answers 416.
FileAnswer planLibraryFile(const LibraryFileRequest& request, std::optional<std::string_view> rangeHeader,
                           std::uint64_t size, std::string_view origin);

struct FileChunk {
    std::uint64_t offset = 0;
    std::uint64_t count = 0;

    bool operator==(const FileChunk&) const = default;
};

// The read at pos of a body that ends at byte `last`: at most libraryFileChunkSize bytes and
// never past `last`. None once pos is past `last`; the next read starts where this one ends.
std::optional<FileChunk> libraryFileChunk(std::uint64_t pos, std::uint64_t last);

} // namespace quorin
