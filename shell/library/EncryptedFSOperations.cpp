#include "shell/library/EncryptedFS.hpp"

#include "platform/Json.hpp"
#include "shell/library/LibraryPaths.hpp"

#include <unordered_set>

namespace quorin {
namespace {

bool isBelow(std::string_view path, std::string_view folder) {
    return folder.empty() || (path.starts_with(folder) && path.substr(folder.size()).starts_with('/'));
}

constexpr std::string_view notesFolder = "notes/";

bool isNotePath(const std::string& path) {
    return path.starts_with(notesFolder);
}

} // namespace

std::vector<LibraryEntry> EncryptedFS::list(const std::string& prefix) {
    json::Json value(prefix);
    auto plainPrefix = LibraryPaths::pathOrRoot(&value);
    // History folders are named by opaque note names, which map back only once the notes
    // that made them have been seen. The root listing holds the notes itself: they are
    // mapped first from it, rather than walked twice.
    if (plainPrefix == "history" || plainPrefix.starts_with("history/")) {
        auto notes = inner->list("notes");
        std::vector<std::optional<std::string>> ignored(notes.size());
        std::vector<bool> done(notes.size());
        mapNotes(notes, ignored, done);
    }
    auto entries = inner->list(storedPrefix(plainPrefix));

    std::vector<std::optional<std::string>> plain(entries.size());
    std::vector<bool> done(entries.size());
    if (plainPrefix.empty() || plainPrefix == "notes") mapNotes(entries, plain, done);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!done[i]) plain[i] = plainPath(entries[i].path);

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

void EncryptedFS::mapNotes(const std::vector<LibraryEntry>& entries,
                           std::vector<std::optional<std::string>>& plain, std::vector<bool>& done) {
    std::unordered_set<std::string_view> listed;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (!isNotePath(entry.path)) continue;
        done[i] = true;
        if (names) {
            listed.insert(entry.path);
            useKnownName(entry);
        }
        plain[i] = plainPath(entry.path);
    }
    if (!names) return;
    if (std::erase_if(knownNames(), [&](const auto& item) { return !listed.contains(item.first); }) > 0)
        knownChanged = true;
    if (!knownChanged) return;
    try {
        names->save(*known);
        knownChanged = false;
    } catch (const std::exception&) {
        // Only the next opening is slower: it opens the notes again.
    }
}

// A note file the index knows at its listed etag holds what it held when it was opened, so
// its name maps back as it did then, in its turn: the listing gives what opening every file
// would give.
void EncryptedFS::useKnownName(const LibraryEntry& entry) {
    if (!entry.downloaded) return;
    auto hit = knownNames().find(entry.path);
    if (hit == known->end() || hit->second.etag != entry.etag) return;
    auto parsed = LibraryPaths::parseNoteName(std::string_view(entry.path).substr(notesFolder.size()));
    if (!parsed || parsed->placeholder) return;
    noteIds.try_emplace(std::move(parsed->id), hit->second.id);
}

NoteNameIndex::Entries& EncryptedFS::knownNames() {
    if (!known) known = names->load();
    return *known;
}

void EncryptedFS::rememberName(const std::string& storedPath, const std::optional<std::string>& id,
                               const std::string& etag) {
    auto& entries = knownNames();
    if (!id) {
        knownChanged |= entries.erase(storedPath) > 0;
        return;
    }
    NoteNameIndex::Entry entry{*id, etag};
    auto [slot, added] = entries.try_emplace(storedPath, entry);
    if (!added && slot->second == entry) return;
    slot->second = std::move(entry);
    knownChanged = true;
}

std::optional<ReadResult> EncryptedFS::read(const std::string& path) {
    auto stored = storedPath(path);
    // Only an envelope proves itself whole; the files kept plain are read as they are.
    if (isStoredPlain(stored)) return inner->read(stored);
    return inner->readSealed(stored, [&](Bytes& bytes) { openInPlace(stored, bytes); });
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
