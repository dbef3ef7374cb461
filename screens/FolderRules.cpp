/*
 * Reduces folders to id and parent pairs and words each refusal, taking the depth figure from
 * FolderTree so that sentence and limit agree.
 */
#include "screens/FolderRules.hpp"

#include "screens/FolderTree.hpp"

namespace quorin {

std::vector<FolderRules::Link> FolderRules::links(const std::vector<contract::FolderNode>& folders) {
    std::vector<Link> links;
    links.reserve(folders.size());
    for (const auto& folder : folders)
        links.push_back({folder.id, folder.parentId});
    return links;
}

std::string FolderRules::message(Problem problem) {
    switch (problem) {
    case Problem::selfTarget:
        return "A folder can't go inside itself.";
    case Problem::descendant:
        return "A folder can't go inside one of its own folders.";
    case Problem::depth:
        return "Folders nest up to " + std::to_string(FolderTree::maxDepth) + " levels deep.";
    }
    // Reached only by a value outside the enumerators, since every named problem returns above.
    return {};
}

} // namespace quorin
