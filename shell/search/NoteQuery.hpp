#pragma once
// Notes named for the desktop's own tools, from what system search recorded as indexed: by
// their ids, by words of their titles, or the latest ones as suggestions. Main thread only.
#include "shell/search/Spotlight.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::search {

struct NoteEntity {
    std::string id;
    // "Untitled" when the recorded title is empty.
    std::string title;
    std::string location;
    bool operator==(const NoteEntity&) const = default;
};

inline constexpr std::size_t suggestionLimit = 30;

// The recorded notes of the current place ("default" when none), latest first; without a record
// of that place, those of the first recorded place.
std::vector<NoteEntity> noteEntities(const std::vector<std::pair<std::string, std::vector<Note>>>& indexed,
                                     const std::optional<std::string>& current);
// The first entity of each id, in the order asked; unknown ids add nothing.
std::vector<NoteEntity> entitiesFor(const std::vector<NoteEntity>& list, const std::vector<std::string>& ids);
// Those whose title holds the text (trimmed of spaces and tabs, without regard to case); all
// of them for an empty text.
std::vector<NoteEntity> entitiesMatching(const std::vector<NoteEntity>& list, std::string_view text);
// The first 30.
std::vector<NoteEntity> suggestedEntities(std::vector<NoteEntity> list);

} // namespace quorin::search
