/*
 * Indexes a flat folder list in two maps, folder to parent and parent to ordered children, and
 * answers questions about moves from them. The constructor fills both maps and the other methods
 * only read them. canMove joins the upward walks of isWithin and depth with the downward search of
 * height.
 */
#include "screens/FolderTree.hpp"

#include <algorithm>
#include <set>

namespace quorin {

namespace {
// Parent links may form a loop, so this bounds the upward walks and the recursion.
constexpr int walkLimit = 64;
}

FolderTree::FolderTree(const std::vector<contract::FolderNode>& folders) {
    // All ids are gathered first, so a child listed before its parent is still linked. A folder
    // whose parent is not in the list becomes top level.
    std::set<std::string> ids;
    for (const auto& folder : folders)
        ids.insert(folder.id);
    for (const auto& folder : folders) {
        const std::optional<std::string> up =
            folder.parentId && ids.contains(*folder.parentId) ? folder.parentId : std::nullopt;
        parent[folder.id] = up;
        kids[up].push_back(folder.id);
    }
}

std::optional<std::string> FolderTree::parentOf(const std::string& id) const {
    const auto found = parent.find(id);
    return found == parent.end() ? std::nullopt : found->second;
}

std::vector<std::string> FolderTree::children(const std::optional<std::string>& of) const {
    const auto found = kids.find(of);
    return found == kids.end() ? std::vector<std::string>{} : found->second;
}

int FolderTree::depth(const std::string& id) const {
    int count = 0;
    auto up = parentOf(id);
    while (up && count < walkLimit) {
        ++count;
        if (!contains(*up)) break;
        up = parentOf(*up);
    }
    return count;
}

// known saves a second search of a finished folder, while chain holds the folders between the
// start and here.
int FolderTree::heightOf(const std::string& id, std::map<std::string, int>& known,
                         std::vector<std::string>& chain) const {
    if (const auto found = known.find(id); found != known.end()) return found->second;
    int tallest = 0;
    if (static_cast<int>(chain.size()) < walkLimit) {
        chain.push_back(id);
        for (const auto& child : children(id)) {
            if (std::find(chain.begin(), chain.end(), child) != chain.end()) continue;
            tallest = std::max(tallest, 1 + heightOf(child, known, chain));
        }
        chain.pop_back();
    }
    known[id] = tallest;
    return tallest;
}

int FolderTree::height(const std::string& id) const {
    std::map<std::string, int> known;
    std::vector<std::string> chain;
    return heightOf(id, known, chain);
}

bool FolderTree::isWithin(const std::string& id, const std::string& ancestor) const {
    std::optional<std::string> at = id;
    for (int compared = 0; at && compared < walkLimit; ++compared) {
        if (*at == ancestor) return true;
        if (!contains(*at)) return false;
        at = parentOf(*at);
    }
    return false;
}

std::optional<FolderTree::Refusal> FolderTree::canMove(const std::string& folder,
                                                       const std::optional<std::string>& into) const {
    if (!into) return std::nullopt;
    if (*into == folder) return Refusal::selfTarget;
    // isWithin also holds for the folder itself, so the self test has to come first to give its
    // own reason.
    if (isWithin(*into, folder)) return Refusal::descendant;
    // Depth counts from 0. Into a folder at depth 3, one without subfolders gives 3 + 1 + 0 = 4
    // and fits; one with a level below gives 5 and is refused.
    if (depth(*into) + 1 + height(folder) >= maxDepth) return Refusal::tooDeep;
    return std::nullopt;
}

std::optional<std::string> FolderTree::afterId(const std::string& dropping,
                                               const std::optional<std::string>& into, int index) const {
    if (index <= 0) return std::nullopt;
    auto siblings = children(into);
    // The index counts the dropped folder if it is already among the children. With a, b, c,
    // dropping a at 2 keeps a and b, removes a and answers b.
    if (static_cast<std::size_t>(index) < siblings.size()) siblings.resize(static_cast<std::size_t>(index));
    std::erase(siblings, dropping);
    if (siblings.empty()) return std::nullopt;
    return siblings.back();
}

} // namespace quorin
