/*
 * Finds cover pictures by id and hands them out through a provider that a view tree can replace.
 * The usual provider forwards to one process-wide cache, which answers from its found or missing
 * ids and goes to disk only for an id in neither. Its lock guards those two collections and is not
 * held while files are read and decoded.
 */
#include "design/CoverArt.hpp"

#include "platform/UprightPicture.hpp"

#include <glib.h>

#include <fstream>
#include <iterator>

namespace quorin {
namespace {

std::optional<ui::Image> readPicture(const std::filesystem::path& file) {
    std::error_code error;
    // With the error code a failed check counts as no file instead of throwing.
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Built-in art is shown at its natural size.
    const auto picture = uprightRgbaPicture(bytes, 0, CancelToken());
    if (!picture) return std::nullopt;
    return ui::Image::fromRgba(picture->width, picture->height, picture->pixels);
}

} // namespace

CoverArtProvider CoverArtProvider::bundle() {
    // One static instance, because copies share its identity: providers made afresh on each call
    // would compare unequal.
    static const CoverArtProvider provider{
        [](const std::string& id) { return CoverArtCache::shared().load(id); }};
    return provider;
}

CoverArtProvider CoverArtProvider::none() {
    static const CoverArtProvider provider{[](const std::string&) { return std::optional<ui::Image>(); }};
    return provider;
}

CoverArtProvider CoverArtProvider::of(const ui::Environment& environment) {
    if (const auto* provider = environment.coverArt.get<CoverArtProvider>()) return *provider;
    return bundle();
}

ui::EnvironmentValue CoverArtProvider::asEnvironmentValue() const {
    return ui::EnvironmentValue::of(*this);
}

CoverArtCache::CoverArtCache(std::vector<std::filesystem::path> roots) : roots(std::move(roots)) {}

CoverArtCache& CoverArtCache::shared() {
    static CoverArtCache cache([] {
        std::vector<std::filesystem::path> roots{std::filesystem::path(g_get_user_data_dir()) / "quorin"};
        // The list ends with a null pointer. The user's folder stands before these, so it wins
        // within a subfolder.
        for (const char* const* dir = g_get_system_data_dirs(); *dir; ++dir)
            roots.push_back(std::filesystem::path(*dir) / "quorin");
        return roots;
    }());
    return cache;
}

bool CoverArtCache::isValidId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (const char c : id)
        if (!g_ascii_isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

std::optional<ui::Image> CoverArtCache::load(const std::string& id) {
    // Theme ids come from note data: anything else than a plain name never reaches a path.
    if (!isValidId(id)) return std::nullopt;
    {
        const std::lock_guard held(lock);
        if (const auto found = images.find(id); found != images.end()) return found->second;
    }
    {
        const std::lock_guard held(lock);
        if (missing.contains(id)) return std::nullopt;
    }
    const std::string name = id + "-thumb.webp";
    // Subfolders are the outer loop: a picture in a system folder's "web/covers" is taken before
    // one in the user's "covers".
    for (const auto& subfolder : subfolders)
        for (const auto& root : roots)
            if (auto picture = readPicture(root / subfolder / name)) {
                const std::lock_guard held(lock);
                // Two threads may have read the same id at once; the later one simply replaces the
                // entry.
                images.insert_or_assign(id, *picture);
                return picture;
            }
    const std::lock_guard held(lock);
    // Starting over bounds the set, and a forgotten id costs only another search.
    if (missing.size() >= missingLimit) missing.clear();
    missing.insert(id);
    return std::nullopt;
}

void CoverArtCache::relieve() {
    const std::lock_guard held(lock);
    images.clear();
    // Forgetting the misses too lets files added since then be found.
    missing.clear();
}

} // namespace quorin
