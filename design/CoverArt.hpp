#pragma once
// The built-in art pictures of art covers: a replaceable provider handed down the view tree, and
// the process's cache of the pictures found in the application's data folders.
#include "ui/Environment.hpp"
#include "ui/Image.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// Safe to call from any thread.
struct CoverArtProvider {
    std::function<std::optional<ui::Image>(const std::string& id)> load;

    // The built-in art of CoverArtCache::shared().
    static CoverArtProvider bundle();
    static CoverArtProvider none();
    // What the environment holds, or the built-in art when it holds nothing.
    static CoverArtProvider of(const ui::Environment& environment);
    ui::EnvironmentValue asEnvironmentValue() const;

    // Providers are told apart by the one who made them.
    std::shared_ptr<const int> identity = std::make_shared<const int>(0);
    bool operator==(const CoverArtProvider& other) const { return identity == other.identity; }
};

class CoverArtCache {
  public:
    // The subfolders looked in under each root, in this order.
    static constexpr std::string_view subfolders[] = {"web/covers", "covers", "public/covers",
                                                      "Resources/web/covers"};
    // Ids remembered as missing before the set starts again.
    static constexpr std::size_t missingLimit = 4096;

    explicit CoverArtCache(std::vector<std::filesystem::path> roots);

    // Roots: the user's and the system's data folders with "quorin" below them, and the
    // build's resources when run from the build tree.
    static CoverArtCache& shared();

    // The picture "<id>-thumb.webp" of the first subfolder that has one that decodes. Ids other
    // than [A-Za-z0-9_-]{1,64} are missing without looking at any file.
    std::optional<ui::Image> load(const std::string& id);
    void relieve();

    static bool isValidId(std::string_view id);

  private:
    std::vector<std::filesystem::path> roots;
    std::mutex lock;
    std::map<std::string, ui::Image> images;
    std::set<std::string> missing;
};

} // namespace quorin
