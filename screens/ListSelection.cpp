/*
 * Words counts of notes and folders, and sorts folders into those that can move to a target, those
 * already there and those refused. The phrases build on one another, from countText up to noun.
 * planFolderMoves moves nothing itself: it judges the ids against one tree built from the links.
 */
#include "screens/ListSelection.hpp"

#include "screens/FolderTree.hpp"

#include <algorithm>

#include "platform/LocaleText.hpp"

namespace quorin {

std::string countText(std::int64_t count, CountDigits digits) {
    if (digits == CountDigits::plain) return std::to_string(count);
    return locale::groupedInteger(count, locale::current());
}

std::string countPhrase(std::int64_t count, const std::string& singular, const std::string& plural) {
    if (count == 1) return "1 " + singular;
    return countText(count) + " " + plural;
}

std::string notesPhrase(std::int64_t count) {
    return countPhrase(count, "note", "notes");
}

// For 3 with "Moved " and " to Trash" this gives "Moved 3 notes to Trash"; for 1 it gives `one` as
// it stands.
std::string countedNotes(std::int64_t count, const std::string& one, const std::string& before,
                         const std::string& after) {
    return count == 1 ? one : before + notesPhrase(count) + after;
}

// With neither notes nor folders the answer is "0 notes".
std::string ListSelection::noun(std::int64_t notes, std::int64_t folders) {
    if (folders == 0) return notesPhrase(notes);
    const auto folderPhrase = countPhrase(folders, "folder", "folders");
    if (notes == 0) return folderPhrase;
    return folderPhrase + " and " + notesPhrase(notes);
}

ListSelection::FolderMovePlan ListSelection::planFolderMoves(const std::vector<FolderRules::Link>& links,
                                                             const std::vector<std::string>& ids,
                                                             const std::optional<std::string>& into) {
    std::vector<contract::FolderNode> nodes;
    for (const auto& link : links) {
        contract::FolderNode node{};
        node.id = link.id;
        node.parentId = link.parentId;
        nodes.push_back(std::move(node));
    }
    const FolderTree tree(nodes);
    FolderMovePlan plan;
    for (const auto& id : ids) {
        if (!tree.contains(id)) continue;
        // A folder inside another listed one travels with it: for a folder A and its child B, only
        // A is planned, whatever their order in `ids`.
        const bool carried = std::any_of(ids.begin(), ids.end(), [&](const std::string& other) {
            return other != id && tree.contains(other) && tree.isWithin(id, other);
        });
        if (carried) continue;
        // Checked before canMove, so a folder already in the target counts as unchanged, not
        // refused. Two empty optionals are equal, which covers a top-level folder and the top
        // level.
        if (tree.parentOf(id) == into) {
            plan.unchanged.push_back(id);
            continue;
        }
        const auto refusal = tree.canMove(id, into);
        if (!refusal) {
            plan.move.push_back(id);
            continue;
        }
        switch (*refusal) {
        case FolderTree::Refusal::selfTarget:
            plan.refused.emplace_back(id, FolderRules::Problem::selfTarget);
            break;
        case FolderTree::Refusal::descendant:
            plan.refused.emplace_back(id, FolderRules::Problem::descendant);
            break;
        case FolderTree::Refusal::tooDeep:
            plan.refused.emplace_back(id, FolderRules::Problem::depth);
            break;
        }
    }
    return plan;
}

} // namespace quorin
