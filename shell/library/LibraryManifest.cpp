/*
 * Converts the library manifest between bytes, JSON and the key header. decodeManifest is the
 * strict gate and throws; readManifest wraps it for a folder and folds failures into an empty
 * result. manifestBytes writes JSON back out, while headerDictionary and headerFromJson are the
 * two directions for the encryption part.
 */
#include "shell/library/LibraryManifest.hpp"

#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryPaths.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <exception>

namespace quorin {
namespace {

[[noreturn]] void unreadable(std::string_view message) {
    throw LibraryError(LibraryError::Code::unreadable, std::string(message));
}

// Other writers' manifests may hold true or false here; they count as numbers.
bool isNumberOrBoolean(const json::Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && (it->is_number() || it->is_boolean());
}

} // namespace

json::Json decodeManifest(ByteView bytes) {
    auto value = json::parse(bytes);
    // A bare value such as 5 parses but is reported like broken JSON, while an array passes here
    // and is refused below as not a library.
    if (!value.is_object() && !value.is_array()) throw json::JsonError("", "The data isn't valid JSON.");
    if (!value.is_object()) unreadable(texts::notALibrary);
    // The format is checked before the fields so that foreign JSON is called not a library rather
    // than one with missing fields.
    auto format = value.find("format");
    if (format == value.end() || !format->is_string() || *format != "quorin-library")
        unreadable(texts::notALibrary);
    auto libraryId = value.find("libraryId");
    if (libraryId == value.end() || !libraryId->is_string() ||
        !LibraryPaths::isGenericId(libraryId->get_ref<const std::string&>()))
        unreadable(texts::missingFields);
    if (!isNumberOrBoolean(value, "createdAt") || !isNumberOrBoolean(value, "minWriterVersion"))
        unreadable(texts::missingFields);
    // Added after the checks, so callers find both keys; a value already present is left as it is,
    // whatever its type.
    if (!value.contains("v")) value["v"] = 1;
    if (!value.contains("encryption")) value["encryption"] = nullptr;
    return value;
}

std::optional<ManifestRead> readManifest(LibraryFS& fs) {
    const std::string path(manifestFileName);
    std::optional<ReadResult> read;
    try {
        read = fs.read(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // An empty result without an exception is taken as a file not yet downloaded. The request is
    // best effort: the caller gets nothing this time either way.
    if (!read) {
        try {
            fs.startDownload({path});
        } catch (const std::exception&) {
        }
        return std::nullopt;
    }
    try {
        return ManifestRead{decodeManifest(read->data), std::move(read->etag)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> manifestLibraryId(const json::Json& manifest) {
    auto id = manifest.find("libraryId");
    if (id == manifest.end() || !id->is_string()) return std::nullopt;
    return id->get<std::string>();
}

// An unencrypted manifest and a malformed header both give nothing; a caller that must tell them
// apart has to look at "encryption" itself.
std::optional<LibraryCrypto::Header> manifestHeader(const json::Json& manifest) {
    if (!manifest.is_object()) return std::nullopt;
    auto encryption = manifest.find("encryption");
    if (encryption == manifest.end() || !encryption->is_object()) return std::nullopt;
    try {
        return headerFromJson(*encryption);
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

Bytes manifestBytes(const json::Json& manifest) {
    std::string text;
    try {
        text = manifest.dump(2);
    } catch (const json::Json::exception&) {
        // Writing replacement text would destroy the library's manifest.
        throw LibraryError(LibraryError::Code::io, std::string(texts::manifestCantWrite));
    }
    text.push_back('\n');
    return toBytes(text);
}

// The keys must match those headerFromJson requires, or a written header could not be read back.
json::Json headerDictionary(const LibraryCrypto::Header& header) {
    return {
        {"alg", header.alg},
        {"kdf",
         {{"name", header.kdf.name}, {"iterations", header.kdf.iterations}, {"salt", header.kdf.salt}}},
        {"wrappedKey", header.wrappedKey},
        {"keyCheck", header.keyCheck},
    };
}

// Checks presence and types only; unwrapKey judges the algorithm names and decodes the base64
// text.
LibraryCrypto::Header headerFromJson(const json::Json& value) {
    LibraryCrypto::Header header;
    header.alg = json::requireString(value, "alg");
    const auto& kdf = json::member(value, "kdf");
    header.kdf.name = json::requireString(kdf, "name", "kdf");
    header.kdf.iterations = json::requireInt64(kdf, "iterations", "kdf");
    header.kdf.salt = json::requireString(kdf, "salt", "kdf");
    header.wrappedKey = json::requireString(value, "wrappedKey");
    header.keyCheck = json::requireString(value, "keyCheck");
    return header;
}

} // namespace quorin
