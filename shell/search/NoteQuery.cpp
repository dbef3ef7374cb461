/*
 * Turns recorded notes into the short entities that queries answer with, and picks among them.
 * noteEntities builds the list for one place; the other three functions work on such a list and
 * keep no state between calls. Matching compares lower-cased UTF-8 text.
 */
#include "shell/search/NoteQuery.hpp"

#include <glib.h>

#include <algorithm>

namespace quorin::search {
namespace {

std::string lower(std::string_view text) {
    // GLib allocates the folded text, so it is copied out and released here.
    gchar* folded = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
    std::string out = folded ? folded : "";
    g_free(folded);
    return out;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // For "  ab " the first kept index is 2 and the last is 3, which gives a length of 3 - 2 + 1 =
    // 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::vector<NoteEntity> noteEntities(const std::vector<std::pair<std::string, std::vector<Note>>>& indexed,
                                     const std::optional<std::string>& current) {
    // The fallback to front() below needs at least one place.
    if (indexed.empty()) return {};
    const auto key = current.value_or(std::string(defaultPlace));
    const auto found = std::ranges::find(indexed, key, &std::pair<std::string, std::vector<Note>>::first);
    const auto& notes = found == indexed.end() ? indexed.front().second : found->second;
    std::vector<NoteEntity> entities;
    for (const auto& note : notes)
        entities.push_back(
            {note.id, note.title.empty() ? std::string("Untitled") : note.title, note.location});
    return entities;
}

std::vector<NoteEntity> entitiesFor(const std::vector<NoteEntity>& list,
                                    const std::vector<std::string>& ids) {
    std::vector<NoteEntity> found;
    // An id asked for twice is answered twice.
    for (const auto& id : ids)
        if (const auto match = std::ranges::find(list, id, &NoteEntity::id); match != list.end())
            found.push_back(*match);
    return found;
}

std::vector<NoteEntity> entitiesMatching(const std::vector<NoteEntity>& list, std::string_view text) {
    const auto query = lower(trimmed(text));
    if (query.empty()) return list;
    std::vector<NoteEntity> found;
    for (const auto& entity : list)
        if (lower(entity.title).find(query) != std::string::npos) found.push_back(entity);
    return found;
}

std::vector<NoteEntity> suggestedEntities(std::vector<NoteEntity> list) {
    // Guarded because resize would pad a shorter list with empty entities.
    if (list.size() > suggestionLimit) list.resize(suggestionLimit);
    return list;
}

} // namespace quorin::search
