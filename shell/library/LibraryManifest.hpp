#pragma once
// The manifest "quorin-library.json" at a library's root: its checks, its key header
// and the exact bytes the host writes.
#include "platform/Bytes.hpp"
#include "platform/Json.hpp"
#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryFS.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quorin {

inline constexpr std::string_view manifestFileName = "quorin-library.json";

struct ManifestRead {
    json::Json manifest;
    std::string etag;
};

// Bytes that are not JSON throw json::JsonError; a JSON value that is not a library
// manifest throws "unreadable". Fills in "v" (1) and "encryption" (null) when absent.
json::Json decodeManifest(ByteView bytes);

// Nothing when the manifest is missing, unreadable, invalid or still downloading
// (a download is then asked for).
std::optional<ManifestRead> readManifest(LibraryFS& fs);

// The "libraryId" text, or nothing when it is missing or not text.
std::optional<std::string> manifestLibraryId(const json::Json& manifest);

// The key header under "encryption", or nothing when it is null or does not decode.
std::optional<LibraryCrypto::Header> manifestHeader(const json::Json& manifest);

// Pretty-printed with sorted keys, "/" unescaped, and a final line feed. A manifest that
// cannot be written as JSON throws "io" rather than giving replacement text.
Bytes manifestBytes(const json::Json& manifest);

json::Json headerDictionary(const LibraryCrypto::Header& header);
// Strict: every key is required with its type, "iterations" a whole number; unknown keys are ignored.
LibraryCrypto::Header headerFromJson(const json::Json& value);

} // namespace quorin
