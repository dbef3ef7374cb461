/*
 * Carries a note between three shapes: the JSON object a page sends, the short entry the host
 * records, and the item given to the search index. Input from a page is checked and cut to size,
 * while a recorded entry is read leniently, field by field. recordEntry and fromRecord share their
 * one-letter keys, so a key changed in one must change in the other. Excerpt, text and the
 * archived mark are not recorded, so a note read back has them at their defaults.
 */
#include "shell/search/SpotlightNote.hpp"

#include "shell/DesktopOptions.hpp"

#include <algorithm>

namespace quorin::search {
namespace {

// A missing key and a value of another type both give an empty string, so one bad field does not
// cost the whole entry.
std::string stringAt(const json::Json& entry, const char* key) {
    const auto found = entry.find(key);
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

// Because the separator character is outside this set, the last separator in an item identifier
// ends the place, provided the note id passed this check.
bool isNoteId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    return std::ranges::all_of(id, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

std::optional<Note> Note::fromPage(const json::Json& object) {
    if (!object.is_object()) return std::nullopt;
    const auto id = object.find("id");
    if (id == object.end() || !id->is_string() || !isNoteId(id->get_ref<const std::string&>()))
        return std::nullopt;
    return Note{
        .id = id->get<std::string>(),
        .title = textOption(object, "title", 300),
        .excerpt = textOption(object, "excerpt", 300),
        .text = textOption(object, "text", 50'000),
        .location = textOption(object, "location", 200),
        .starred = boolOption(object, "starred").value_or(false),
        .archived = boolOption(object, "archived").value_or(false),
        .updatedAt = numberOption(object, "updatedAt").value_or(0),
        .stamp = textOption(object, "stamp", 600),
    };
}

std::optional<Note> Note::fromRecord(const std::string& id, const json::Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto starred = entry.find("b");
    const auto updated = entry.find("u");
    return Note{
        .id = id,
        .title = stringAt(entry, "t"),
        .location = stringAt(entry, "l"),
        .starred = starred != entry.end() && starred->is_boolean() && starred->get<bool>(),
        .updatedAt = updated != entry.end() && updated->is_number() ? updated->get<double>() : 0,
        .stamp = stringAt(entry, "s"),
    };
}

json::Json Note::recordEntry() const {
    return {{"s", stamp}, {"t", title}, {"l", location}, {"b", starred}, {"u", updatedAt}};
}

std::string itemIdentifier(const std::string& place, const std::string& noteId) {
    return place + identifierSeparator + noteId;
}

// An updatedAt of 1500 milliseconds becomes a modified time of 1.5 seconds; zero or less leaves it
// unset.
SearchItem searchableItem(const Note& note, const std::string& place, const std::string& domain) {
    const auto title = note.title.empty() ? std::string("Untitled") : note.title;
    std::vector<std::string> keywords;
    if (!note.location.empty()) keywords.push_back(note.location);
    if (note.starred) keywords.emplace_back("bookmarked");
    if (note.archived) keywords.emplace_back("archived");
    // Our own index never drops items for age, so no expiry is kept.
    return {
        .id = itemIdentifier(place, note.id),
        .domain = domain,
        .contentType = "text/plain",
        .title = title,
        .displayName = title,
        .description = note.excerpt,
        .text = note.text,
        .containerTitle = note.location,
        .containerDisplayName = note.location,
        .keywords = std::move(keywords),
        .modified = note.updatedAt > 0 ? std::optional(note.updatedAt / 1000) : std::nullopt,
    };
}

} // namespace quorin::search
