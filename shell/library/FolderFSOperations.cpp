// The operations of FolderFS that read or change files. Each holds the path's lock
// around its check and change, standing in for the coordination a sync daemon would
// take part in. Writes and removals also check their precondition and change the file
// under the library's lock file, so that other processes' changes cannot come between.
#include "shell/library/FolderFS.hpp"

#include "platform/OpenBeneath.hpp"
#include "platform/PathLocks.hpp"
#include "shell/library/LibraryPaths.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <variant>

namespace quorin {
namespace {

using Code = LibraryError::Code;

LibraryError pathError(Code code, std::string_view message, const std::string& path) {
    return {code, std::string(message), path};
}

// A file's new bytes, written and flushed under a temporary name in its folder; removed
// again unless they replace the file.
class StagedFile {
  public:
    StagedFile(int folder, ByteView data, mode_t mode) : folder(folder) {
        std::string temp = FolderFS::tempFileName();
        files::Fd fd(
            ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!fd) files::throwErrno("create " + temp);
        name = std::move(temp);
        try {
            // The creation mode went through the umask; the file gets exactly the mode asked for.
            if (::fchmod(fd.get(), mode) != 0) files::throwErrno("chmod " + name);
            files::writeAllAt(fd.get(), 0, data);
            if (::fsync(fd.get()) != 0) files::throwErrno("fsync " + name);
        } catch (...) {
            discard();
            throw;
        }
    }
    ~StagedFile() { discard(); }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Renames the bytes over target: readers see the old bytes or the new, never a mix.
    void replace(const std::string& target) {
        if (::renameat(folder, name.c_str(), folder, target.c_str()) != 0)
            files::throwErrno("rename " + target);
        name.clear();
    }

  private:
    void discard() {
        if (!name.empty()) ::unlinkat(folder, name.c_str(), 0);
        name.clear();
    }

    int folder;
    std::string name;
};

bool passes(const IfMatch& ifMatch, const std::string& current) {
    return std::visit(
        [&](const auto& expected) {
            using T = std::decay_t<decltype(expected)>;
            if constexpr (std::is_same_v<T, IfMatch::None>)
                return true;
            else if constexpr (std::is_same_v<T, IfMatch::Absent>)
                return current.empty();
            else
                return expected == current;
        },
        ifMatch.value);
}

// The library's lock, held by this process and thread alone until it goes away.
FileLock lockLibrary(const std::string& root, const std::string& path) {
    try {
        files::Fd rootFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!rootFd) files::throwErrno("open " + root);
        const std::string folderName(FolderFS::tempFolderName);
        if (::mkdirat(rootFd.get(), folderName.c_str(), files::privateFolderMode) != 0 && errno != EEXIST)
            files::throwErrno("mkdir " + folderName);
        files::Fd folder = files::openBeneath(rootFd.get(), folderName, O_PATH | O_DIRECTORY);
        if (!folder) files::throwErrno("open " + folderName);
        return FileLock(folder.get(), std::string(FolderFS::lockFileName));
    } catch (const std::system_error& error) {
        throw pathError(Code::io, error.code().message(), path);
    }
}

} // namespace

std::optional<ReadResult> FolderFS::read(const std::string& path) {
    auto target = locate(path);
    notify(Moment::resolved);
    PathLock held(target.resolvedFull());
    auto folder = openFolder(target);
    if (!folder || !fileStatAt(folder->get(), target.name)) {
        if (!folder || !fileStatAt(folder->get(), LibraryPaths::placeholderName(target.name)))
            throw pathError(Code::notFound, texts::noSuchFile, path);
        requestDownload(target.full);
        return std::nullopt;
    }
    if (!ubiquityStatus(target.full).downloaded) {
        requestDownload(target.full);
        return std::nullopt;
    }
    return readStable(folder->get(), target);
}

std::optional<ReadResult> FolderFS::readStable(int folder, const Target& target) {
    for (int attempt = 0; attempt < stableReadAttempts; ++attempt) {
        auto before = fileStatAt(folder, target.name);
        Bytes data = readOnce(folder, target, before ? before->size : 0);
        notify(Moment::betweenReads);
        auto after = fileStatAt(folder, target.name);
        if (before && after && *before == *after && static_cast<std::int64_t>(data.size()) == before->size)
            return ReadResult{std::move(data), makeEtag(*before)};
    }
    throw pathError(Code::unreadable, texts::keptChanging, target.path);
}

std::optional<ReadResult> FolderFS::readSealed(const std::string& path, const Opener& open) {
    if (auto once = readSealedOnce(path, open)) return once;
    auto result = read(path);
    if (result) open(result->data);
    return result;
}

// The status is taken before the read, so the etag is never newer than the bytes: a change
// that lands in between makes a conditional write against it fail rather than pass. A read
// that mixes two versions cannot open.
std::optional<ReadResult> FolderFS::readSealedOnce(const std::string& path, const Opener& open) {
    if (!LibraryPaths::isValid(path)) return std::nullopt;
    auto root = resolvedRoot();
    auto full = (root == "/" ? root : root + "/") + path;
    notify(Moment::resolved);
    PathLock held(full);
    if (!ubiquityStatus(full).downloaded) return std::nullopt;
    files::Fd rootFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd) return std::nullopt;
    files::Fd fd = files::openBeneath(rootFd.get(), path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (!fd) return std::nullopt;
    auto stat = fileStatOf(fd.get());
    if (!stat) return std::nullopt;
    Bytes data;
    try {
        data = files::readAt(fd.get(), 0, static_cast<std::size_t>(stat->size) + 1);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    notify(Moment::betweenReads);
    if (static_cast<std::int64_t>(data.size()) != stat->size) return std::nullopt;
    try {
        open(data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return ReadResult{std::move(data), makeEtag(*stat)};
}

Bytes FolderFS::readOnce(int folder, const Target& target, std::int64_t expected) const {
    auto failed = [&] {
        return fileStatAt(folder, target.name) ? pathError(Code::io, texts::couldNotRead, target.path)
                                               : pathError(Code::notFound, texts::noSuchFile, target.path);
    };
    // Non-blocking, so a pipe put in the file's place cannot stall the read.
    files::Fd fd(::openat(folder, target.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0) throw failed();
    if (!S_ISREG(st.st_mode)) throw pathError(Code::notFound, texts::noSuchFile, target.path);
    try {
        // One byte beyond the expected size shows that the file grew.
        return files::readAt(fd.get(), 0, static_cast<std::size_t>(expected) + 1);
    } catch (const std::system_error&) {
        throw failed();
    }
}

WriteResult FolderFS::write(const std::string& path, ByteView data, const IfMatch& ifMatch) {
    createFolder(locate(path));
    auto target = locate(path);
    notify(Moment::resolved);
    PathLock held(target.resolvedFull());
    try {
        auto folder = openFolder(target);
        if (!folder) throw LibraryError::fromErrno(ENOENT, path);
        int fd = folder->get();
        if (auto current = currentEtag(fd, target.name); !passes(ifMatch, current.etag))
            return {current.etag, true};

        // A replaced file keeps its permissions; a new one is private.
        struct stat st {};
        mode_t mode = files::privateFileMode;
        if (::fstatat(fd, target.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            mode = st.st_mode & 07777;
        // The bytes are written before the library is locked, which then covers only
        // the check, the rename and the new etag.
        StagedFile staged(fd, data, mode);
        std::optional<FileStat> written;
        {
            auto locked = lockLibrary(target.root, path);
            if (auto current = currentEtag(fd, target.name); !passes(ifMatch, current.etag))
                return {current.etag, true};
            notify(Moment::checked);
            staged.replace(target.name);
            ::unlinkat(fd, LibraryPaths::placeholderName(target.name).c_str(), 0);
            written = fileStatAt(fd, target.name);
        }
        ::fsync(fd);
        if (!written) throw pathError(Code::io, texts::vanishedAfterWriting, path);
        return {makeEtag(*written), false};
    } catch (const LibraryError&) {
        throw;
    } catch (const std::system_error& error) {
        throw LibraryError::fromSystemError(error, path);
    } catch (const std::exception& error) {
        throw pathError(Code::io, error.what(), path);
    }
}

void FolderFS::remove(const std::string& path, const std::optional<std::string>& ifMatch) {
    auto target = locate(path);
    notify(Moment::resolved);
    {
        PathLock held(target.resolvedFull());
        auto folder = openFolder(target);
        if (!folder) return;
        int fd = folder->get();
        auto current = currentEtag(fd, target.name);
        if (current.etag.empty()) return;
        if (ifMatch && *ifMatch != current.etag)
            throw pathError(Code::mismatch, texts::changedSinceRead, path);
        notify(Moment::beforeRemoval);
        {
            auto locked = lockLibrary(target.root, path);
            if (ifMatch && !current.placeholder && currentEtag(fd, target.name).etag != current.etag)
                throw pathError(Code::mismatch, texts::changedSinceRead, path);
            notify(Moment::checked);
            std::string victim =
                current.placeholder ? LibraryPaths::placeholderName(target.name) : target.name;
            if (::unlinkat(fd, victim.c_str(), 0) != 0 && errno != ENOENT)
                throw pathError(Code::io, std::strerror(errno), path);
        }
        ::fsync(fd);
    }
    pruneEmptyFolders(target);
}

void FolderFS::pruneEmptyFolders(const Target& target) const {
    // Folders directly in the root stay, even when empty.
    std::string folder = target.folder;
    for (auto slash = folder.rfind('/'); slash != std::string::npos; slash = folder.rfind('/')) {
        files::Fd root(::open(target.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!root) return;
        files::Fd parent =
            files::openBeneath(root.get(), std::string_view(folder).substr(0, slash), O_PATH | O_DIRECTORY);
        if (!parent || ::unlinkat(parent.get(), folder.c_str() + slash + 1, AT_REMOVEDIR) != 0) return;
        folder.resize(slash);
    }
}

std::vector<ConflictVersion> FolderFS::conflictVersions(const std::string& path) {
    auto target = locate(path);
    PathLock held(target.resolvedFull());
    std::vector<ConflictVersion> out;
    for (const auto& version : cloud->unresolvedVersions(target.full)) {
        try {
            out.push_back({versionId(version.path), version.load()});
        } catch (...) {
            // A version whose bytes can't be loaded is left out.
        }
    }
    return out;
}

void FolderFS::resolveConflicts(const std::string& path, const std::vector<std::string>& versionIds) {
    auto target = locate(path);
    if (versionIds.empty()) return;
    PathLock held(target.resolvedFull());
    std::optional<LibraryError> failure;
    for (const auto& version : cloud->unresolvedVersions(target.full)) {
        if (std::ranges::find(versionIds, versionId(version.path)) == versionIds.end()) continue;
        try {
            version.resolve();
        } catch (const std::system_error& error) {
            if (error.code().value() != ENOENT) failure = pathError(Code::io, error.code().message(), path);
        } catch (const std::exception& error) {
            failure = pathError(Code::io, error.what(), path);
        }
    }
    if (failure) throw *failure;
}

void FolderFS::startDownload(const std::vector<std::string>& paths) {
    std::vector<std::string> full;
    full.reserve(paths.size());
    for (const auto& path : paths)
        full.push_back(locate(path).full);
    for (const auto& item : full)
        requestDownload(item);
}

} // namespace quorin
