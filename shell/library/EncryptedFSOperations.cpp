#include "shell/library/EncryptedFS.hpp"

#include "platform/Json.hpp"
#include "shell/library/LibraryPaths.hpp"

#include <functional>

namespace quorin {
namespace {

bool isBelow(std::string_view path, std::string_view folder) {
    return folder.empty() || (path.starts_with(folder) && path.substr(folder.size()).starts_with('/'));
}

bool isNotePath(const std::string& path) {
    return path.starts_with("notes/");
}

} // namespace

std::vector<LibraryEntry> EncryptedFS::list(const std::string& prefix) {
    json::Json value(prefix);
    auto plainPrefix = LibraryPaths::pathOrRoot(&value);
    // History folders are named by opaque note names, which map back only once the notes
    // that made them have been seen. The root listing holds the notes itself: they are
    // mapped first from it, rather than walked twice.
    bool root = plainPrefix.empty();
    if (plainPrefix == "history" || plainPrefix.starts_with("history/"))
        for (const auto& entry : inner->list("notes"))
            plainPath(entry.path);
    auto entries = inner->list(storedPrefix(plainPrefix));

    std::vector<std::optional<std::string>> plain(entries.size());
    auto mapWhere = [&](auto&& wanted) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (wanted(entries[i].path)) plain[i] = plainPath(entries[i].path);
    };
    if (root) {
        mapWhere(isNotePath);
        mapWhere(std::not_fn(isNotePath));
    } else {
        mapWhere([](const std::string&) { return true; });
    }

    std::vector<LibraryEntry> out;
    out.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto& path = plain[i];
        if (!path || !LibraryPaths::isValid(*path) || !isBelow(*path, plainPrefix)) continue;
        entries[i].path = std::move(*path);
        out.push_back(std::move(entries[i]));
    }
    return out;
}

std::optional<ReadResult> EncryptedFS::read(const std::string& path) {
    auto stored = storedPath(path);
    auto result = inner->read(stored);
    if (!result) return std::nullopt;
    openInPlace(stored, result->data);
    return result;
}

WriteResult EncryptedFS::write(const std::string& path, ByteView data, const IfMatch& ifMatch) {
    auto stored = storedPath(path);
    return inner->write(stored, sealForStore(stored, data), ifMatch);
}

void EncryptedFS::remove(const std::string& path, const std::optional<std::string>& ifMatch) {
    inner->remove(storedPath(path), ifMatch);
}

std::vector<ConflictVersion> EncryptedFS::conflictVersions(const std::string& path) {
    auto stored = storedPath(path);
    auto versions = inner->conflictVersions(stored);
    for (auto& version : versions)
        openInPlace(stored, version.data);
    return versions;
}

void EncryptedFS::resolveConflicts(const std::string& path, const std::vector<std::string>& versionIds) {
    inner->resolveConflicts(storedPath(path), versionIds);
}

void EncryptedFS::startDownload(const std::vector<std::string>& paths) {
    std::vector<std::string> stored;
    stored.reserve(paths.size());
    for (const auto& path : paths)
        stored.push_back(storedPath(path));
    inner->startDownload(stored);
}

} // namespace quorin
