#pragma once
// LibraryFS over an ordinary folder, possibly one a cloud drive keeps in sync. The
// paths are checked by name first; the file calls then work below a descriptor of the
// root without following links, so a link put in place after the check cannot lead a
// read, write or removal outside the library.
#include "platform/CloudItems.hpp"
#include "platform/Files.hpp"
#include "shell/library/LibraryFS.hpp"
#include "shell/library/StatusCache.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace quorin {

class FolderFS : public LibraryFS {
  public:
    static constexpr std::string_view tempFolderName = ".quorin-tmp";
    // In the temporary folder: processes that change the library lock it around each
    // check and change.
    static constexpr std::string_view lockFileName = "library.lock";
    static constexpr double tempAgeLimitMs = 60'000;
    static constexpr int stableReadAttempts = 3;

    FolderFS(const std::filesystem::path& root, std::shared_ptr<CloudItems> cloud);

    std::vector<LibraryEntry> list(const std::string& prefix) override;
    std::optional<ReadResult> read(const std::string& path) override;
    // One open, status and read below the root for a path without links; anything else (a
    // link, a placeholder, a file only in the cloud, bytes that do not open) goes the way of read.
    std::optional<ReadResult> readSealed(const std::string& path, const Opener& open) override;
    WriteResult write(const std::string& path, ByteView data, const IfMatch& ifMatch) override;
    void remove(const std::string& path, const std::optional<std::string>& ifMatch) override;
    std::vector<ConflictVersion> conflictVersions(const std::string& path) override;
    void resolveConflicts(const std::string& path, const std::vector<std::string>& versionIds) override;
    void startDownload(const std::vector<std::string>& paths) override;

    // The absolute path of a library path that passes the path rule and the link checks.
    std::string resolve(const std::string& path) const;
    // One file's entry without a listing; nothing when neither it nor its placeholder exists.
    std::optional<LibraryEntry> entry(const std::string& path);
    // Removes files in the temporary folder (but its lock) and writes' temporary files
    // anywhere in the library, when older than a minute. Never throws.
    void cleanTemp(std::chrono::system_clock::time_point now);
    // Whether files can be created in the folder. Never throws.
    bool probeWritable();

    const std::filesystem::path& root() const { return root_; }

    // A regular file's status without following links; nothing for anything else. A
    // modification time beyond what 64-bit nanoseconds hold is clamped to that range.
    static std::optional<FileStat> fileStat(const std::string& path);
    // 32 hex digits naming a conflict version by the path of its file.
    static std::string versionId(std::string_view versionPath);
    // Cloud drives' and the desktop's bookkeeping names, which listings skip at any depth.
    static bool isIgnoredName(std::string_view name);
    // A fresh name for a write's temporary file beside its target: a dot name, so
    // listings skip it.
    static std::string tempFileName();
    static bool isTempFileName(std::string_view name);

    // Test seam: called at fixed moments so tests can change files in between. "checked"
    // comes after a write's or removal's precondition held, before the file changes.
    enum class Moment { resolved, betweenReads, beforeRemoval, checked };
    void setHook(std::function<void(Moment)> hook) { hook_ = std::move(hook); }

  private:
    // A checked library path: its absolute path, and where the file calls find it,
    // a folder relative to the resolved root with every link resolved.
    struct Target {
        std::string path;
        std::string full;
        std::string root;
        std::string folder;
        std::string name;
        std::string resolvedFull() const;
    };
    // The etag a write or removal compares against, and whether it is the placeholder's.
    struct Current {
        std::string etag;
        bool placeholder = false;
    };
    struct Walk;

    std::string resolvedRoot() const;
    Target locate(const std::string& path) const;
    // The target's folder opened for reading; nothing when it does not exist.
    std::optional<files::Fd> openFolder(const Target& target) const;
    // The target's folder, created with its missing parents.
    files::Fd createFolder(const Target& target) const;
    UbiquityStatus ubiquityStatus(const std::string& path);
    StatusCache::Status cachedStatus(const Walk& walk, const std::string& folder, std::string_view name,
                                     const FileStat& stat);
    void requestDownload(const std::string& path);
    void collect(files::Fd folder, const std::string& relative, Walk& walk);
    std::optional<ReadResult> readStable(int folder, const Target& target);
    Bytes readOnce(int folder, const Target& target, std::int64_t expected) const;
    // Nothing when the single read does not give opened bytes, for whatever reason.
    std::optional<ReadResult> readSealedOnce(const std::string& path, const Opener& open);
    void pruneEmptyFolders(const Target& target) const;
    void notify(Moment moment) const {
        if (hook_) hook_(moment);
    }

    static std::optional<FileStat> fileStatAt(int folder, const std::string& name);
    static std::optional<FileStat> fileStatOf(int fd);
    static Current currentEtag(int folder, const std::string& name);

    std::filesystem::path root_;
    std::shared_ptr<CloudItems> cloud;
    StatusCache statusCache;
    std::atomic<std::size_t> lastListingSize{0};
    std::function<void(Moment)> hook_;
};

} // namespace quorin
