#pragma once
// One note as the page hands it to system search, the entry the host keeps for it in its
// per-place record, and the searchable item made from it.
#include "platform/Json.hpp"
#include "platform/SearchIndex.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quorin::search {

// Between a place id and a note id in an item's identifier.
inline constexpr char identifierSeparator = '\x1f';
inline constexpr std::string_view recordPrefix = "spotlight.indexed.";
inline constexpr std::string_view versionKey = "spotlight.version";
// A call without a place indexes into this one.
inline constexpr std::string_view defaultPlace = "default";

struct Note {
    std::string id = {};
    std::string title = {};
    std::string excerpt = {};
    std::string text = {};
    std::string location = {};
    bool starred = false;
    bool archived = false;
    // Milliseconds since 1970-01-01 00:00 UTC.
    double updatedAt = 0;
    // The page's own version mark, kept and handed back unchanged.
    std::string stamp = {};
    bool operator==(const Note&) const = default;

    // None when the object has no id of 1 to 64 letters A to Z, digits, "_" or "-"; the texts
    // are cut to their limits in user-perceived characters.
    static std::optional<Note> fromPage(const json::Json& object);
    // A record entry back as a note (without excerpt and text); none when it is no object.
    static std::optional<Note> fromRecord(const std::string& id, const json::Json& entry);
    // {"s", "t", "l", "b", "u"}: what the record keeps of the note.
    json::Json recordEntry() const;
};

bool isNoteId(std::string_view id);
std::string itemIdentifier(const std::string& place, const std::string& noteId);
// The item of a note of a place, filed under the place's domain.
SearchItem searchableItem(const Note& note, const std::string& place, const std::string& domain);

} // namespace quorin::search
