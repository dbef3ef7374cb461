#pragma once
// The page's file operations on the open library, and the read-modify-write of its manifest.
// Each takes the open library's file system, checks the path and keeps the watcher and the
// adopted manifest in step with the host's own writes. Runs on the library queue only.
#include "platform/Json.hpp"
#include "shell/library/LibraryEnvironment.hpp"
#include "shell/library/LibraryFS.hpp"
#include "shell/library/OpenLibrary.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

class LibraryFileOps {
  public:
    static constexpr std::string_view writeActivity = "quorin-library-write";

    LibraryFileOps(const LibraryEnvironment& env, OpenLibrary& library);

    // The files under a folder; the empty folder is the whole library.
    std::vector<LibraryEntry> listEntries(const std::string& folder);
    std::optional<ReadResult> readFile(const std::string& path);
    WriteResult writeFile(const std::string& path, ByteView data, const IfMatch& ifMatch);
    void removeFile(const std::string& path, const std::optional<std::string>& ifMatch);
    std::vector<ConflictVersion> fileConflictVersions(const std::string& path);
    void resolveFileConflicts(const std::string& path, const std::vector<std::string>& versionIds);
    // Values as the page sent them: every one must be a library path.
    void startFileDownloads(const std::vector<json::Json>& values);
    // Writes the manifest the transform makes of the current one and adopts it; tries again
    // while another writer gets in between.
    void updateManifest(const std::function<json::Json(json::Json)>& transform);

  private:
    // Writes into the open folder would create a folder that has gone (an unplugged drive) on
    // another disk: refuse them instead.
    void requireRoot() const;

    const LibraryEnvironment& env;
    OpenLibrary& library;
};

} // namespace quorin
