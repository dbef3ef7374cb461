#pragma once
// Counts of notes and folders as screens write them: "1 note", "1,200 notes", "2 folders and
// 3 notes", with the locale's digit grouping.
#include <cstdint>
#include <string>

namespace quorin {

// "1 " and the singular for one, else the grouped count, a blank and the plural.
std::string countPhrase(std::int64_t count, const std::string& singular, const std::string& plural);
std::string notesPhrase(std::int64_t count);
// `one` for a single note, else `before`, the notes' phrase and `after`.
std::string countedNotes(std::int64_t count, const std::string& one, const std::string& before,
                         const std::string& after);

struct ListSelection {
    // The folders' phrase, " and ", then the notes' phrase; either alone when the other is none.
    static std::string noun(std::int64_t notes, std::int64_t folders);
};

} // namespace quorin
