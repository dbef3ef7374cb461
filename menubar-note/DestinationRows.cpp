/*
 * Turns spaces and their folders into the flat list of rows a destination picker shows, keeping
 * nothing between calls. A query is lower-cased and cut into tokens; if it has at least one, the
 * search scores folder names and each space's drafts, sorts the matches and cuts the list. With no
 * token, the recent destinations that still resolve come first, followed by the drafts and folders
 * of one space. Names and tokens go through the same lower-casing, which is what lets plain byte
 * comparison decide a match.
 */
#include "menubar-note/DestinationRows.hpp"

#include "menubar-note/NoteDestinations.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace quorin::menunote {
namespace {

// The root locale keeps the result the same for every user: under Turkish rules "I" would become a
// dotless i and a search for "inbox" would miss "INBOX".
std::string lowerCased(std::string_view text) {
    auto unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string lowered;
    unicode.toUTF8String(lowered);
    return lowered;
}

// Tests the Unicode general category, so letters and digits of any script count, while
// punctuation, underscores and combining marks end a word: "q3_plan" gives "q3" and "plan".
bool isLetterOrNumber(UChar32 c) {
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// Splits lower-cased text at the code points `isBreak` picks, dropping empty pieces.
template <class IsBreak> std::vector<std::string> pieces(const std::string& text, IsBreak isBreak) {
    const auto unicode = icu::UnicodeString::fromUTF8(text);
    std::vector<std::string> found;
    icu::UnicodeString current;
    auto flush = [&] {
        if (current.isEmpty()) return;
        std::string piece;
        current.toUTF8String(piece);
        found.push_back(std::move(piece));
        current.remove();
    };
    // Steps by code point rather than by UTF-16 unit, so a character stored as a surrogate pair
    // reaches `isBreak` whole and is never cut in two.
    for (int32_t index = 0; index < unicode.length();) {
        const auto c = unicode.char32At(index);
        if (isBreak(c))
            flush();
        else
            current.append(c);
        index = unicode.moveIndex32(index, 1);
    }
    // The last piece has no break after it, so it is added here.
    flush();
    return found;
}

// A match waiting to be sorted. `order` is its position when found, which settles equal scores.
struct Candidate {
    DestinationRow row;
    int score;
    std::size_t order;
};

} // namespace

// The section keeps a recent row apart from the browse row of the same folder: "Recent|s1|f2"
// beside "Work|s1|f2". Search rows have no section, so their ids begin with "|".
std::string DestinationRow::id() const {
    return section.value_or("") + "|" + destination.space + "|" + destination.folderId.value_or("drafts");
}

std::vector<std::string> queryTokens(std::string_view query) {
    return pieces(lowerCased(query), [](UChar32 c) { return u_isUWhiteSpace(c) != 0; });
}

// For "Project plans" the tokens "pro", "plan" score 30 + 20 = 50, while "plan", "pro" score 20 +
// 20 = 40, as only the first token can earn 30. One token found nowhere rejects the text whatever
// the others scored. With no tokens the score is 0, not none.
std::optional<int> matchScore(std::string_view text, const std::vector<std::string>& tokens) {
    const auto lowered = lowerCased(text);
    const auto words = pieces(lowered, [](UChar32 c) { return !isLetterOrNumber(c); });
    int score = 0;
    for (std::size_t index = 0; index < tokens.size(); ++index) {
        const auto& token = tokens[index];
        // Words hold letters and numbers only, so a token with punctuation, such as "q3-plan",
        // cannot be a word prefix: it earns 30 at the very start as first token, else 5 as a
        // substring.
        if (index == 0 && lowered.starts_with(token))
            score += 30;
        else if (std::ranges::any_of(words, [&](const std::string& word) { return word.starts_with(token); }))
            score += 20;
        else if (lowered.find(token) != std::string::npos)
            score += 5;
        else
            return std::nullopt;
    }
    return score;
}

std::vector<DestinationRow> searchRows(const std::vector<NoteSpace>& spaces,
                                       const std::vector<std::string>& tokens) {
    std::vector<Candidate> candidates;
    // Lets a drafts row through only when each token starts a word or the whole text. A single
    // substring match is enough to miss the floor: with two tokens the best such score is 30 + 5 =
    // 35, below 40. Without it, "raft" would list the drafts of every space.
    const auto draftsFloor = 20 * static_cast<int>(tokens.size());
    for (const auto& space : spaces) {
        // The space name is part of the text, so "work dr" finds the drafts of the space Work with
        // 30 + 20 = 50.
        if (const auto score = matchScore(space.name + " drafts", tokens); score && *score >= draftsFloor) {
            DestinationRow row{{space.id, space.name, std::nullopt, std::nullopt},
                               DestinationRow::Kind::drafts,
                               "Drafts",
                               space.name,
                               0,
                               space.canEdit,
                               std::nullopt};
            candidates.push_back({std::move(row), *score, candidates.size()});
        }
        for (const auto& folder : space.folders) {
            const auto score = matchScore(folder.name, tokens);
            if (!score) continue;
            DestinationRow row{{space.id, space.name, folder.id, folder.name},
                               DestinationRow::Kind::folder,
                               folder.name,
                               folderPath(space, folder.id),
                               folder.depth,
                               space.canEdit,
                               std::nullopt};
            // Each level of nesting costs a point, so of two folders that match equally well the
            // one nearer the top comes first: 30 at depth 2 becomes 28.
            candidates.push_back(
                {std::move(row), *score - static_cast<int>(folder.depth), candidates.size()});
        }
    }
    // Rows of spaces that cannot be edited go after all the editable ones, however well they
    // match. Score comes next, then the order found.
    std::ranges::stable_sort(candidates, [](const Candidate& a, const Candidate& b) {
        if (a.row.enabled != b.row.enabled) return a.row.enabled;
        if (a.score != b.score) return a.score > b.score;
        return a.order < b.order;
    });
    std::vector<DestinationRow> rows;
    // The limit is applied after sorting, so it drops the weakest matches and not simply the last
    // spaces.
    for (auto& candidate : candidates) {
        if (rows.size() == searchRowLimit) break;
        rows.push_back(std::move(candidate.row));
    }
    return rows;
}

std::vector<DestinationRow> destinationRows(const std::vector<NoteSpace>& spaces,
                                            const std::optional<std::string>& spaceId, std::string_view query,
                                            const std::vector<NoteDestination>& recent) {
    // A query of white space alone has no tokens and therefore browses.
    if (const auto tokens = queryTokens(query); !tokens.empty()) return searchRows(spaces, tokens);
    std::vector<DestinationRow> rows;
    for (const auto& stored : recent) {
        // Counts the rows made, not the entries read, so a recent destination that no longer
        // resolves leaves its place to the next one.
        if (rows.size() == recentRowLimit) break;
        const auto current = resolved(stored, spaces);
        if (!current) continue;
        // The iterator is dereferenced below without an end check, which relies on `resolved`
        // answering with a space that is in `spaces`.
        const auto space = std::ranges::find(spaces, current->space, &NoteSpace::id);
        const auto kind = current->folderId ? DestinationRow::Kind::folder : DestinationRow::Kind::drafts;
        rows.push_back({*current, kind, current->folderName.value_or("Drafts"),
                        folderPath(*space, current->folderId), 0, true, "Recent"});
    }
    // The fallback to the first space below needs at least one to exist.
    if (spaces.empty()) return rows;
    auto shown = spaceId ? std::ranges::find(spaces, *spaceId, &NoteSpace::id) : spaces.end();
    if (shown == spaces.end()) shown = spaces.begin();
    rows.push_back({{shown->id, shown->name, std::nullopt, std::nullopt},
                    DestinationRow::Kind::drafts,
                    "Drafts",
                    std::nullopt,
                    0,
                    shown->canEdit,
                    shown->name});
    for (const auto& folder : shown->folders)
        rows.push_back({{shown->id, shown->name, folder.id, folder.name},
                        DestinationRow::Kind::folder,
                        folder.name,
                        std::nullopt,
                        folder.depth,
                        shown->canEdit,
                        shown->name});
    return rows;
}

} // namespace quorin::menunote
