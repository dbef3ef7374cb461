/*
 * Checks each path, takes the open library's file system and passes the operation on to it. After
 * a successful write or removal it updates the library's record of known etags, so that record
 * follows the host's own changes. A write to the manifest, through either the general write or the
 * manifest update, also leads to adopting the new content. The manifest update works on the base
 * file system directly and relies on etags to notice other writers.
 */
#include "shell/library/LibraryFileOps.hpp"

#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryManifest.hpp"
#include "shell/library/LibraryPaths.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <cassert>

namespace quorin {
namespace {

using Code = LibraryError::Code;

// Bounds the retries, so a file that keeps changing ends in "busy" instead of holding the library
// queue.
constexpr int manifestUpdateAttempts = 5;

// The path rules take a JSON value, as the page sends it, so the string is wrapped to go through
// the same check.
std::string checkedPath(const std::string& path) {
    json::Json value = path;
    return LibraryPaths::requirePath(&value);
}

std::string checkedFolder(const std::string& folder) {
    json::Json value = folder;
    return LibraryPaths::pathOrRoot(&value);
}

} // namespace

LibraryFileOps::LibraryFileOps(const LibraryEnvironment& env, OpenLibrary& library)
    : env(env), library(library) {}

std::vector<LibraryEntry> LibraryFileOps::listEntries(const std::string& folder) {
    auto fs = library.requireFS();
    return fs->list(checkedFolder(folder));
}

std::optional<ReadResult> LibraryFileOps::readFile(const std::string& path) {
    auto fs = library.requireFS();
    return fs->read(checkedPath(path));
}

WriteResult LibraryFileOps::writeFile(const std::string& path, ByteView data, const IfMatch& ifMatch) {
    auto checked = checkedPath(path);
    auto fs = library.requireFS();
    requireRoot();
    WriteResult result;
    {
        // The guard's scope covers just the write and ends before the bookkeeping below.
        auto activity = env.activity.begin(writeActivity);
        result = fs->write(checked, data, ifMatch);
    }
    // On a mismatch neither the known etag nor the adopted manifest is touched; the caller gets
    // the result to act on.
    if (result.mismatch) return result;
    library.recordKnown(checked, result.etag);
    if (checked == manifestFileName && library.base()) {
        // The manifest is read back through the base, so the adopted content and etag come from
        // one read. If that read yields nothing, the manifest adopted earlier stays.
        if (auto read = readManifest(*library.base())) library.adoptManifest(read->manifest, read->etag);
    }
    return result;
}

void LibraryFileOps::removeFile(const std::string& path, const std::optional<std::string>& ifMatch) {
    auto checked = checkedPath(path);
    if (checked == manifestFileName)
        throw LibraryError(Code::invalidPath, std::string(texts::libraryFileCantBeRemoved), checked);
    auto fs = library.requireFS();
    {
        auto activity = env.activity.begin(writeActivity);
        fs->remove(checked, ifMatch);
    }
    library.forgetKnown(checked);
}

std::vector<ConflictVersion> LibraryFileOps::fileConflictVersions(const std::string& path) {
    auto fs = library.requireFS();
    return fs->conflictVersions(checkedPath(path));
}

void LibraryFileOps::resolveFileConflicts(const std::string& path,
                                          const std::vector<std::string>& versionIds) {
    auto fs = library.requireFS();
    fs->resolveConflicts(checkedPath(path), versionIds);
}

void LibraryFileOps::startFileDownloads(const std::vector<json::Json>& values) {
    auto fs = library.requireFS();
    std::vector<std::string> paths;
    // Every value is checked before any download is asked for, so one bad path means none start.
    for (const auto& value : values) {
        if (!value.is_string() || !LibraryPaths::isValid(value.get_ref<const std::string&>()))
            throw LibraryError(Code::invalidPath, std::string(texts::invalidLibraryPath));
        paths.push_back(value.get<std::string>());
    }
    fs->startDownload(paths);
}

// The transform can run up to five times, each time on a freshly read manifest, so it must work
// from its argument alone and bear being repeated.
void LibraryFileOps::updateManifest(const std::function<json::Json(json::Json)>& transform) {
    assert(env.queue.isCurrent());
    auto base = library.base();
    if (!base) throw LibraryError(Code::unavailable, std::string(texts::libraryUnreachable));
    requireRoot();
    const std::string manifestPath(manifestFileName);
    for (int attempt = 0; attempt < manifestUpdateAttempts; ++attempt) {
        std::optional<ReadResult> read;
        json::Json current;
        try {
            read = base->read(manifestPath);
            if (read) current = decodeManifest(read->data);
        } catch (const std::exception&) {
            throw LibraryError(Code::unreadable, std::string(texts::libraryFileUnreadable));
        }
        if (!read) {
            try {
                base->startDownload({manifestPath});
            } catch (const std::exception&) {
                // Reported below as unreadable either way.
            }
            throw LibraryError(Code::unreadable, std::string(texts::libraryFileUnreadable));
        }
        auto next = transform(std::move(current));
        // The etag of the copy just read makes the write conditional: if another writer came in
        // between, it reports a mismatch and the loop starts again from that writer's content, so
        // no change is lost.
        auto written = base->write(manifestPath, manifestBytes(next), IfMatch::etag(read->etag));
        if (written.mismatch) continue;
        library.recordKnown(manifestPath, written.etag);
        // Reached only after the write took hold, so a failed attempt never changes the adopted
        // manifest.
        library.adoptManifest(next, written.etag);
        return;
    }
    throw LibraryError(Code::busy, std::string(texts::libraryFileKeptChanging));
}

void LibraryFileOps::requireRoot() const {
    std::error_code error;
    const auto& base = library.base();
    // With the error_code overload, a folder that can't be examined counts as missing instead of
    // throwing a filesystem error.
    if (!base || !std::filesystem::is_directory(base->root(), error))
        throw LibraryError(Code::unavailable, std::string(texts::libraryUnreachable));
}

} // namespace quorin
