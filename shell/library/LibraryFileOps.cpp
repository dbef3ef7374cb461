#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryManifest.hpp"
#include "shell/library/LibraryPaths.hpp"
#include "shell/library/LibraryService.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <cassert>

namespace quorin {
namespace {

using Code = LibraryError::Code;

constexpr int manifestUpdateAttempts = 5;

std::string checkedPath(const std::string& path) {
    json::Json value = path;
    return LibraryPaths::requirePath(&value);
}

std::string checkedFolder(const std::string& folder) {
    json::Json value = folder;
    return LibraryPaths::pathOrRoot(&value);
}

} // namespace

json::Json LibraryService::listingRecord(const LibraryEntry& entry) {
    return {{"path", entry.path},
            {"size", entry.size},
            {"mtimeMs", entry.mtimeMs},
            {"etag", entry.etag},
            {"downloaded", entry.downloaded},
            {"hasConflicts", entry.hasConflicts}};
}

json::Json LibraryService::listEntries(const std::string& folder) {
    auto fs = requireFS();
    auto prefix = checkedFolder(folder);
    auto records = json::Json::array();
    for (const auto& entry : fs->list(prefix))
        records.push_back(listingRecord(entry));
    return records;
}

std::optional<ReadResult> LibraryService::readFile(const std::string& path) {
    auto fs = requireFS();
    return fs->read(checkedPath(path));
}

WriteResult LibraryService::writeFile(const std::string& path, ByteView data, const IfMatch& ifMatch) {
    auto checked = checkedPath(path);
    auto fs = requireFS();
    requireRoot();
    WriteResult result;
    {
        auto activity = env.activity.begin(writeActivity);
        result = fs->write(checked, data, ifMatch);
    }
    if (result.mismatch) return result;
    recordKnown(checked, result.etag);
    if (checked == manifestFileName && base_) {
        if (auto read = readManifest(*base_)) adoptManifest(read->manifest, read->etag);
    }
    return result;
}

void LibraryService::removeFile(const std::string& path, const std::optional<std::string>& ifMatch) {
    auto checked = checkedPath(path);
    if (checked == manifestFileName)
        throw LibraryError(Code::invalidPath, std::string(texts::libraryFileCantBeRemoved), checked);
    auto fs = requireFS();
    {
        auto activity = env.activity.begin(writeActivity);
        fs->remove(checked, ifMatch);
    }
    forgetKnown(checked);
}

std::vector<ConflictVersion> LibraryService::fileConflictVersions(const std::string& path) {
    auto fs = requireFS();
    return fs->conflictVersions(checkedPath(path));
}

void LibraryService::resolveFileConflicts(const std::string& path,
                                          const std::vector<std::string>& versionIds) {
    auto fs = requireFS();
    fs->resolveConflicts(checkedPath(path), versionIds);
}

void LibraryService::startFileDownloads(const std::vector<json::Json>& values) {
    auto fs = requireFS();
    std::vector<std::string> paths;
    for (const auto& value : values) {
        if (!value.is_string() || !LibraryPaths::isValid(value.get_ref<const std::string&>()))
            throw LibraryError(Code::invalidPath, std::string(texts::invalidLibraryPath));
        paths.push_back(value.get<std::string>());
    }
    fs->startDownload(paths);
}

void LibraryService::updateManifest(const std::function<json::Json(json::Json)>& transform) {
    assert(isOnQueue());
    if (!base_) throw LibraryError(Code::unavailable, std::string(texts::libraryUnreachable));
    requireRoot();
    const std::string manifestPath(manifestFileName);
    for (int attempt = 0; attempt < manifestUpdateAttempts; ++attempt) {
        std::optional<ReadResult> read;
        json::Json current;
        try {
            read = base_->read(manifestPath);
            if (read) current = decodeManifest(read->data);
        } catch (const std::exception&) {
            throw LibraryError(Code::unreadable, std::string(texts::libraryFileUnreadable));
        }
        if (!read) {
            try {
                base_->startDownload({manifestPath});
            } catch (const std::exception&) {
                // Reported below as unreadable either way.
            }
            throw LibraryError(Code::unreadable, std::string(texts::libraryFileUnreadable));
        }
        auto next = transform(std::move(current));
        auto written = base_->write(manifestPath, manifestBytes(next), IfMatch::etag(read->etag));
        if (written.mismatch) continue;
        recordKnown(manifestPath, written.etag);
        adoptManifest(next, written.etag);
        return;
    }
    throw LibraryError(Code::busy, std::string(texts::libraryFileKeptChanging));
}

} // namespace quorin
