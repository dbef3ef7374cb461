#pragma once
// The destination picker's rows: browsing shows up to three recent destinations and then the
// drafts and folders of one space; a query searches every space and ranks the matches.
#include "shell/MenuBarNoteHost.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::menunote {

struct DestinationRow {
    enum class Kind { drafts, folder };

    NoteDestination destination;
    Kind kind = Kind::drafts;
    std::string title;
    std::optional<std::string> path;
    std::int64_t depth = 0;
    bool enabled = true;
    std::optional<std::string> section;

    // The section, the space and the folder id ("drafts" for none), joined by "|".
    std::string id() const;
    bool operator==(const DestinationRow&) const = default;
};

inline constexpr std::size_t recentRowLimit = 3;
inline constexpr std::size_t searchRowLimit = 60;

// The query lower-cased and split at white space.
std::vector<std::string> queryTokens(std::string_view query);

// 30 for a first token the text begins with, else 20 for a word prefix, else 5 for a substring,
// summed over the tokens; none when a token is found nowhere. Tokens are lower case.
std::optional<int> matchScore(std::string_view text, const std::vector<std::string>& tokens);

std::vector<DestinationRow> searchRows(const std::vector<NoteSpace>& spaces,
                                       const std::vector<std::string>& tokens);

// The picker's rows for the query; `spaceId` names the space browsed (the first when absent or
// unknown), `recent` the current place's recent destinations.
std::vector<DestinationRow> destinationRows(const std::vector<NoteSpace>& spaces,
                                            const std::optional<std::string>& spaceId, std::string_view query,
                                            const std::vector<NoteDestination>& recent);

} // namespace quorin::menunote
