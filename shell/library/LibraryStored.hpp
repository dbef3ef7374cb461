#pragma once
// The device's choice of where its library lives, as kept in "library.json" in the data folder.
#include "platform/Bytes.hpp"
#include "platform/Json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

inline constexpr std::array<std::string_view, 5> libraryKinds{"device", "folder", "icloud", "dropbox",
                                                              "gdrive"};
bool isLibraryKind(std::string_view kind);

struct Stored {
    // The target of an unfinished move, in the form of a stored choice.
    struct Move {
        std::string kind;
        std::optional<std::string> bookmark;
        std::optional<std::string> sub;
        bool operator==(const Move&) const = default;
    };

    std::int64_t v = 1;
    std::string kind;
    std::string libraryId;
    std::optional<std::string> bookmark; // kind "folder": the chosen folder, base64
    std::optional<std::string> sub;      // kind "folder": the library's sub-folder of it
    std::optional<Move> move;
    std::optional<std::string> encryptionJob; // "encrypt" or "decrypt" while a rewrite is pending
    bool operator==(const Stored&) const = default;
};

// Absent optional values are left out, never written as null.
json::Json toJSON(const Stored& stored);
// Nothing when the bytes don't decode as a record or the record fails the checks:
// "v" 1, a known kind and a generic library id. Unknown keys are ignored.
std::optional<Stored> storedFromBytes(ByteView bytes);

} // namespace quorin
