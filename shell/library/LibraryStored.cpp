/*
 * Turns the stored library choice into JSON and back. Writing leaves out what is absent, and
 * reading accepts both a missing and a null move. Reading first decodes the fields by type and
 * then checks version, kind and id, so a caller gets either a complete record or nothing. The two
 * directions must name the same keys, or a saved field is lost at the next start.
 */
#include "shell/library/LibraryStored.hpp"

#include "shell/library/LibraryPaths.hpp"

#include <algorithm>

namespace quorin {
namespace {

// Only an absent value is left out; an empty string is present and is written as one.
void putOptional(json::Json& object, const char* key, const std::optional<std::string>& value) {
    if (value) object[key] = *value;
}

Stored::Move moveFromJson(const json::Json& value) {
    return {json::requireString(value, "kind", "move"), json::optionalString(value, "bookmark", "move"),
            json::optionalString(value, "sub", "move")};
}

Stored decode(const json::Json& value) {
    Stored stored;
    stored.v = json::requireInt64(value, "v");
    stored.kind = json::requireString(value, "kind");
    stored.libraryId = json::requireString(value, "libraryId");
    stored.bookmark = json::optionalString(value, "bookmark");
    stored.sub = json::optionalString(value, "sub");
    // find() is used because "move" is usually missing: a record without it, or with null, simply
    // has no move. Any other value must decode as one, or the whole record is refused.
    if (auto move = value.find("move"); move != value.end() && !move->is_null())
        stored.move = moveFromJson(*move);
    stored.encryptionJob = json::optionalString(value, "encryptionJob");
    return stored;
}

} // namespace

// Compares exactly, so "Device" is not a kind although "device" is.
bool isLibraryKind(std::string_view kind) {
    return std::ranges::find(libraryKinds, kind) != libraryKinds.end();
}

json::Json toJSON(const Stored& stored) {
    json::Json object = {{"v", stored.v}, {"kind", stored.kind}, {"libraryId", stored.libraryId}};
    putOptional(object, "bookmark", stored.bookmark);
    putOptional(object, "sub", stored.sub);
    if (stored.move) {
        json::Json move = {{"kind", stored.move->kind}};
        putOptional(move, "bookmark", stored.move->bookmark);
        putOptional(move, "sub", stored.move->sub);
        object["move"] = std::move(move);
    }
    putOptional(object, "encryptionJob", stored.encryptionJob);
    return object;
}

// Malformed JSON and missing required fields end in the same empty answer as a failed check. Other
// exceptions, such as running out of memory, pass through to the caller.
std::optional<Stored> storedFromBytes(ByteView bytes) {
    Stored stored;
    try {
        auto value = json::parse(bytes);
        if (!value.is_object()) return std::nullopt;
        stored = decode(value);
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
    // A record with "v" 2 is refused even if its other fields decode, so a format this code
    // doesn't know is never half understood.
    if (stored.v != 1 || !isLibraryKind(stored.kind) || !LibraryPaths::isGenericId(stored.libraryId))
        return std::nullopt;
    return stored;
}

} // namespace quorin
