#pragma once
// Counts of notes and folders as screens write them: "1 note", "1,200 notes", "2 folders and
// 3 notes", with the locale's digit grouping.
#include "screens/FolderRules.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorin {

// A count as screens write it: with the locale's digit grouping ("1,200"), or plain digits
// where a sentence asks for them.
enum class CountDigits { grouped, plain };
std::string countText(std::int64_t count, CountDigits digits = CountDigits::grouped);

// "1 " and the singular for one, else the grouped count, a blank and the plural.
std::string countPhrase(std::int64_t count, const std::string& singular, const std::string& plural);
std::string notesPhrase(std::int64_t count);
// `one` for a single note, else `before`, the notes' phrase and `after`.
std::string countedNotes(std::int64_t count, const std::string& one, const std::string& before,
                         const std::string& after);

struct ListSelection {
    // The folders' phrase, " and ", then the notes' phrase; either alone when the other is none.
    static std::string noun(std::int64_t notes, std::int64_t folders);

    struct FolderMovePlan {
        std::vector<std::string> move;
        // Already in the target.
        std::vector<std::string> unchanged;
        std::vector<std::pair<std::string, FolderRules::Problem>> refused;
        bool operator==(const FolderMovePlan&) const = default;
    };
    // Which of the folders may go into the target (none: the top level), in the order given.
    // Unknown folders, and folders inside another folder being moved, are in no list.
    static FolderMovePlan planFolderMoves(const std::vector<FolderRules::Link>& links,
                                          const std::vector<std::string>& ids,
                                          const std::optional<std::string>& into);
};

} // namespace quorin
