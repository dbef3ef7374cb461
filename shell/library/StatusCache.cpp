/*
 * Keeps statuses in a map of folders, each a map of names, and hands one out only while the file's
 * stat still matches. The total is counted along with every insertion and removal, so size() and
 * the early exit of prune() need not walk the folders.
 */
#include "shell/library/StatusCache.hpp"

#include <unordered_set>

namespace quorin {

void StatusCache::useRoot(const std::string& newRoot) {
    std::lock_guard guard(lock);
    if (root == newRoot) return;
    root = newRoot;
    folders.clear();
    count = 0;
}

std::optional<StatusCache::Status> StatusCache::find(std::string_view folder, std::string_view name,
                                                     const FileStat& stat) const {
    std::lock_guard guard(lock);
    auto names = folders.find(folder);
    if (names == folders.end()) return std::nullopt;
    auto found = names->second.find(name);
    // An outdated entry is not removed here; the next store for that name overwrites it.
    if (found == names->second.end() || !(found->second.stat == stat)) return std::nullopt;
    return found->second;
}

void StatusCache::store(std::string_view folder, std::string_view name, const Status& status) {
    std::lock_guard guard(lock);
    auto names = folders.find(folder);
    if (names == folders.end()) names = folders.emplace(std::string(folder), Names()).first;
    auto found = names->second.find(name);
    if (found != names->second.end()) {
        found->second = status;
        return;
    }
    names->second.emplace(std::string(name), status);
    ++count;
}

void StatusCache::erase(std::string_view folder, std::string_view name) {
    std::lock_guard guard(lock);
    auto names = folders.find(folder);
    if (names == folders.end()) return;
    auto found = names->second.find(name);
    if (found == names->second.end()) return;
    names->second.erase(found);
    --count;
    // Folders left empty are dropped, so the outer map doesn't grow with folders that are gone.
    if (names->second.empty()) folders.erase(names);
}

void StatusCache::prune(std::size_t listedCount, const std::vector<std::string_view>& listed) {
    std::lock_guard guard(lock);
    // With 10 kept and 8 listed the walk runs; with 10 listed it is skipped, even if some kept
    // names are stale.
    if (listedCount >= count) return;
    std::unordered_set<std::string_view> kept(listed.begin(), listed.end());
    std::string path;
    for (auto names = folders.begin(); names != folders.end();) {
        for (auto item = names->second.begin(); item != names->second.end();) {
            // Must match the form of the listed paths: "a.md" at the root, without a leading
            // slash, and "notes/a.md" in a folder.
            path = names->first.empty() ? item->first : names->first + "/" + item->first;
            if (kept.contains(path)) {
                ++item;
                continue;
            }
            item = names->second.erase(item);
            --count;
        }
        names = names->second.empty() ? folders.erase(names) : std::next(names);
    }
}

std::size_t StatusCache::size() const {
    std::lock_guard guard(lock);
    return count;
}

} // namespace quorin
