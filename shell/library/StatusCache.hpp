#pragma once
// The cloud status of local files, valid while a file's FileStat is unchanged. Kept by
// folder and then by name, so that a listing's lookups stay in one small table per
// folder. Paths are relative to the root the cache was filled under. Every call takes
// the cache's own lock for its single lookup, store, removal or pruning.
#include "shell/library/LibraryFS.hpp"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorin {

class StatusCache {
  public:
    struct Status {
        FileStat stat;
        bool downloaded = true;
        bool hasConflicts = false;
    };

    // Forgets everything when the root is another one than before.
    void useRoot(const std::string& root);
    // The kept status when it was taken of exactly this FileStat.
    std::optional<Status> find(std::string_view folder, std::string_view name, const FileStat& stat) const;
    void store(std::string_view folder, std::string_view name, const Status& status);
    void erase(std::string_view folder, std::string_view name);
    // After a whole listing of count files and placeholders, of which the real files
    // are listed: when fewer were listed than are kept, keeps only those.
    void prune(std::size_t count, const std::vector<std::string_view>& listed);
    std::size_t size() const;

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    using Names = std::unordered_map<std::string, Status, Hash, std::equal_to<>>;

    mutable std::mutex lock;
    std::string root;
    std::unordered_map<std::string, Names, Hash, std::equal_to<>> folders;
    std::size_t count = 0;
};

} // namespace quorin
