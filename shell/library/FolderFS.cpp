/*
 * Walks a library folder on disk, finds where a library path really lies and clears away old
 * temporary files. locate resolves links and refuses a path that leads out of the library;
 * openFolder and createFolder then reach the resulting folder again by descriptors from the root,
 * so they do not rely on the path text alone. list gathers its entries through collect, one folder
 * at a time in path order, and looks cloud statuses up in statusCache before it asks for them. A
 * file present just as a cloud placeholder is reported under the name it stands for, unless the
 * real file is there too.
 */
#include "shell/library/FolderFS.hpp"

#include "platform/Crypto.hpp"
#include "platform/OpenBeneath.hpp"
#include "platform/Uuid.hpp"
#include "shell/library/LibraryPaths.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace quorin {
namespace {

using Code = LibraryError::Code;

// Cloud drives' and the desktop's bookkeeping, skipped at any depth.
constexpr std::array<std::string_view, 10> ignoredNames{
    ".quorin-tmp", ".DS_Store",          ".dropbox",         ".dropbox.attr", ".dropbox.cache",
    "Icon\r",      ".tmp.drivedownload", ".tmp.driveupload", ".Trash",        ".Trashes",
};

// A folder path of this many bytes has more than 1024 UTF-16 units, so nothing below
// it can pass the path rule.
constexpr std::size_t deepestUsefulFolder = 3 * 1024;

// Orders folder + "/" against name, or against name + "/" when name is a folder too:
// a folder's contents sort as its name followed by "/". Names hold no "/".
int folderOrder(std::string_view folder, std::string_view name, bool nameIsFolder) {
    // Take folder "a". Against the file "a.txt" the common part is equal, and "/" (47) minus "."
    // (46) gives 1, so the file comes first. Against a file "a" the missing character counts as
    // -1, and the file again comes first. Characters are compared as unsigned to agree with
    // string_view's own order for non-ASCII names.
    auto common = std::min(folder.size(), name.size());
    if (int order = folder.substr(0, common).compare(name.substr(0, common)); order != 0) return order;
    int next = folder.size() > common ? static_cast<unsigned char>(folder[common]) : '/';
    int other = name.size() > common ? static_cast<unsigned char>(name[common]) : nameIsFolder ? '/' : -1;
    return next - other;
}

std::int64_t clampedNanoseconds(const struct timespec& time) {
    std::int64_t out = 0;
    // A signed 64-bit count of nanoseconds ends in the year 2262; times beyond either end stay at
    // the nearest limit instead of wrapping round.
    if (__builtin_mul_overflow(static_cast<std::int64_t>(time.tv_sec), std::int64_t{1'000'000'000}, &out) ||
        __builtin_add_overflow(out, static_cast<std::int64_t>(time.tv_nsec), &out))
        return time.tv_sec < 0 ? INT64_MIN : INT64_MAX;
    return out;
}

std::optional<FileStat> toFileStat(const struct stat& st) {
    // Folders, links and devices count as no file. The path lookups below do not follow links, so
    // a link shows up here as a link.
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return FileStat{static_cast<std::uint64_t>(st.st_ino), static_cast<std::int64_t>(st.st_size),
                    clampedNanoseconds(st.st_mtim)};
}

double mtimeMs(const FileStat& stat) {
    return static_cast<double>(stat.mtimeNs) / 1'000'000;
}

LibraryEntry placeholderEntry(std::string path, const FileStat& stat) {
    // The size is 0 because the placeholder's own size says nothing about the file. The "p" sets
    // the etag apart from the one a real file with the same stat would get.
    return {std::move(path), 0, mtimeMs(stat), "p" + makeEtag(stat), false, false};
}

files::Fd openRoot(const std::string& root) {
    return files::Fd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Calls visit(folder descriptor, entry) for each name in the folder but "." and "..".
template <class Visit> void eachName(files::Fd folder, Visit&& visit) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(folder.get()), ::closedir);
    if (!dir) return;
    // On success the DIR owns the descriptor and closes it; released any earlier, it would leak
    // when fdopendir fails.
    folder.release();
    while (auto* item = ::readdir(dir.get())) {
        std::string_view name = item->d_name;
        if (name != "." && name != "..") visit(::dirfd(dir.get()), *item);
    }
}

// Walks the library's folders, not through links nor into the bookkeeping folders, and
// hands each name of a write's temporary file to removeIfStale. Only those names are
// looked at closer: the walk costs one listing per folder.
template <class RemoveIfStale>
void removeStaleWriteTemps(files::Fd folder, std::size_t pathSize, RemoveIfStale& removeIfStale) {
    eachName(std::move(folder), [&](int fd, const dirent& item) {
        std::string_view name = item.d_name;
        if (FolderFS::isTempFileName(name)) {
            removeIfStale(fd, item.d_name);
            return;
        }
        // Some file systems do not report a type. Such a name is tried as a folder, and
        // O_DIRECTORY turns away what is not one.
        bool maybeFolder = item.d_type == DT_DIR || item.d_type == DT_UNKNOWN;
        std::size_t below = pathSize == 0 ? name.size() : pathSize + 1 + name.size();
        if (!maybeFolder || FolderFS::isIgnoredName(name) || below >= deepestUsefulFolder) return;
        files::Fd sub(::openat(fd, item.d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (sub) removeStaleWriteTemps(std::move(sub), below, removeIfStale);
    });
}

std::string joined(const std::string& folder, std::string_view name) {
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

} // namespace

struct FolderFS::Walk {
    std::string rootSlash;
    // Set for a listing from the root, the one kind that walks the whole library and may prune the
    // status cache.
    bool whole = false;
    std::vector<LibraryEntry> entries;
    // Whether each entry stands for a placeholder.
    std::vector<bool> placeholder;
};

FolderFS::FolderFS(const std::filesystem::path& root, std::shared_ptr<CloudItems> cloud)
    : root_(std::filesystem::absolute(root).lexically_normal()), cloud(std::move(cloud)) {
    // A root given as "/a/lib/" ends in an empty file name and becomes "/a/lib"; "/" has no
    // relative part and stays.
    if (root_.has_relative_path() && !root_.has_filename()) root_ = root_.parent_path();
}

std::optional<FileStat> FolderFS::fileStat(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return toFileStat(st);
}

std::optional<FileStat> FolderFS::fileStatAt(int folder, const std::string& name) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return toFileStat(st);
}

std::optional<FileStat> FolderFS::fileStatOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return toFileStat(st);
}

FolderFS::Current FolderFS::currentEtag(int folder, const std::string& name) {
    if (auto stat = fileStatAt(folder, name)) return {makeEtag(*stat), false};
    if (auto stat = fileStatAt(folder, LibraryPaths::placeholderName(name)))
        return {"p" + makeEtag(*stat), true};
    return {};
}

bool FolderFS::isIgnoredName(std::string_view name) {
    return std::ranges::find(ignoredNames, name) != ignoredNames.end();
}

std::string FolderFS::tempFileName() {
    // Eight random bytes make 16 hex digits. isTempFileName must go on matching this shape, or
    // cleanTemp no longer finds what a broken-off write leaves beside its target.
    return ".quorin-" + crypto::hex(crypto::randomBytes(8)) + ".tmp";
}

bool FolderFS::isTempFileName(std::string_view name) {
    constexpr std::string_view head = ".quorin-";
    constexpr std::string_view tail = ".tmp";
    constexpr std::size_t digits = 16;
    // The exact length, 8 + 16 + 4 = 28, is checked first, so the digits can be cut out by
    // position. The bookkeeping folder ".quorin-tmp" is too short to match.
    if (name.size() != head.size() + digits + tail.size() || !name.starts_with(head) || !name.ends_with(tail))
        return false;
    return std::ranges::all_of(name.substr(head.size(), digits),
                               [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string FolderFS::versionId(std::string_view versionPath) {
    auto digest = crypto::sha256(asBytes(versionPath));
    return crypto::hex(ByteView(digest).first(16));
}

std::string FolderFS::Target::resolvedFull() const {
    return root + "/" + joined(folder, name);
}

std::string FolderFS::resolvedRoot() const {
    if (char* real = ::realpath(root_.c_str(), nullptr)) {
        std::string out(real);
        std::free(real);
        return out;
    }
    std::error_code error;
    // The root may not exist yet: the part that exists is resolved and the rest appended. Trailing
    // slashes go because callers add their own.
    auto weak = std::filesystem::weakly_canonical(root_, error);
    if (error) return root_.string();
    auto out = weak.string();
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

FolderFS::Target FolderFS::locate(const std::string& path) const {
    if (!LibraryPaths::isValid(path))
        throw LibraryError(Code::invalidPath, std::string(texts::invalidLibraryPath), path);
    Target target;
    target.path = path;
    target.root = resolvedRoot();
    std::string rootSlash = target.root == "/" ? target.root : target.root + "/";
    target.full = rootSlash + path;
    auto slash = path.rfind('/');
    target.name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string logicalFolder = slash == std::string::npos ? std::string() : path.substr(0, slash);

    // Walk up to the nearest folder that exists; with its links resolved it must stay
    // within the root. The missing folders below it are kept by name.
    std::string folder = logicalFolder.empty() ? target.root : rootSlash + logicalFolder;
    std::string missing;
    // With the root "/lib" and the path "notes/a/b.qnote" where only "/lib/notes" exists, the
    // first round fails and moves "a" to missing, the second resolves "/lib/notes" to "notes", and
    // the folder ends as "notes/a". Were "notes" a link to "/lib/other", it would end as
    // "other/a".
    for (;;) {
        if (char* real = ::realpath(folder.c_str(), nullptr)) {
            std::string resolved(real);
            std::free(real);
            // The prefix is compared with its "/", so "/library" is not taken to lie within
            // "/lib".
            if (resolved == target.root)
                target.folder.clear();
            else if (resolved.starts_with(rootSlash))
                target.folder = resolved.substr(rootSlash.size());
            else
                throw LibraryError(Code::invalidPath, std::string(texts::outsideLibrary), path);
            break;
        }
        if (folder.size() <= target.root.size()) {
            // Not even the root resolves, so the folder is kept by name. missing is cleared
            // because logicalFolder already holds those names.
            target.folder = logicalFolder;
            missing.clear();
            break;
        }
        auto cut = folder.rfind('/');
        missing = missing.empty() ? folder.substr(cut + 1) : folder.substr(cut + 1) + "/" + missing;
        folder.resize(cut);
    }
    if (!missing.empty()) target.folder = joined(target.folder, missing);

    struct stat st {};
    // The folders were resolved above, but the last name was not: a link there is refused, while a
    // name that does not exist yet passes.
    if (::lstat(target.full.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        throw LibraryError(Code::invalidPath, std::string(texts::linkNotFile), path);
    return target;
}

std::string FolderFS::resolve(const std::string& path) const {
    return locate(path).full;
}

std::optional<files::Fd> FolderFS::openFolder(const Target& target) const {
    files::Fd root = openRoot(target.root);
    files::Fd folder =
        root ? files::openBeneath(root.get(), target.folder, O_RDONLY | O_DIRECTORY) : files::Fd();
    if (folder) return folder;
    // errno is from whichever open failed, since openBeneath is not tried without a root. It must
    // be read before another call can change it. A missing folder is an ordinary answer; a link or
    // a way out of the library is an error.
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
        return std::nullopt;
    case ELOOP:
        throw LibraryError(Code::invalidPath, std::string(texts::linkNotFile), target.path);
    case EXDEV:
        throw LibraryError(Code::invalidPath, std::string(texts::outsideLibrary), target.path);
    default:
        throw LibraryError::fromErrno(errno, target.path);
    }
}

files::Fd FolderFS::createFolder(const Target& target) const {
    files::Fd current = openRoot(target.root);
    if (!current && errno == ENOENT) {
        files::createFolders(target.root);
        current = openRoot(target.root);
    }
    if (!current) files::throwErrno("open " + target.root);
    std::string_view rest = target.folder;
    while (!rest.empty()) {
        auto slash = rest.find('/');
        std::string name(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Making the folder first and accepting EEXIST lets two processes create the same path at
        // once.
        if (::mkdirat(current.get(), name.c_str(), files::privateFolderMode) != 0 && errno != EEXIST)
            files::throwErrno("mkdir " + name);
        // Each step starts from the descriptor of the one before and does not follow a link, so
        // the way down stays within the root. For "notes/a" it opens "notes", then "a" within it.
        files::Fd next(::openat(current.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next && errno == ELOOP)
            throw LibraryError(Code::invalidPath, std::string(texts::linkNotFile), target.path);
        if (!next) files::throwErrno("open " + name);
        current = std::move(next);
    }
    return current;
}

UbiquityStatus FolderFS::ubiquityStatus(const std::string& path) {
    auto reported = cloud->status(path);
    // The third value is narrower than the reported cloudItem: a cloud file that has been
    // downloaded counts as an ordinary local one.
    bool onlyInCloud = reported.cloudItem && !reported.downloaded;
    return {!onlyInCloud, reported.hasConflicts, onlyInCloud};
}

StatusCache::Status FolderFS::cachedStatus(const Walk& walk, const std::string& folder, std::string_view name,
                                           const FileStat& stat) {
    if (auto kept = statusCache.find(folder, name, stat)) return *kept;
    auto status = ubiquityStatus(walk.rootSlash + joined(folder, name));
    StatusCache::Status out{stat, status.downloaded, status.hasConflicts};
    // Files only in the cloud are asked again every time.
    if (status.cloudItem)
        statusCache.erase(folder, name);
    else
        statusCache.store(folder, name, out);
    return out;
}

void FolderFS::requestDownload(const std::string& path) {
    try {
        cloud->startDownload(path);
    } catch (...) {
        // A download request never fails an operation.
    }
}

std::optional<LibraryEntry> FolderFS::entry(const std::string& path) {
    auto target = locate(path);
    auto folder = openFolder(target);
    if (!folder) return std::nullopt;
    auto stat = fileStatAt(folder->get(), target.name);
    if (!stat) {
        auto placeholder = fileStatAt(folder->get(), LibraryPaths::placeholderName(target.name));
        if (!placeholder) return std::nullopt;
        return placeholderEntry(path, *placeholder);
    }
    // Asks the cloud directly rather than through the cache, so a single entry has a fresh status.
    auto status = ubiquityStatus(target.full);
    return LibraryEntry{
        path, stat->size, mtimeMs(*stat), makeEtag(*stat), status.downloaded, status.hasConflicts};
}

std::vector<LibraryEntry> FolderFS::list(const std::string& prefix) {
    Walk walk;
    std::string root;
    std::string start;
    if (prefix.empty()) {
        root = resolvedRoot();
        walk.whole = true;
    } else {
        if (!LibraryPaths::isValid(prefix))
            throw LibraryError(Code::invalidPath, std::string(texts::invalidLibraryPath));
        auto target = locate(prefix);
        root = target.root;
        // The walk starts at the resolved place, while the entries keep the prefix as given: if
        // "notes" links to "other", listing "notes/a" walks "other/a" but gives paths below
        // "notes/a".
        start = joined(target.folder, target.name);
    }
    walk.rootSlash = root == "/" ? root : root + "/";

    files::Fd rootFd = openRoot(root);
    if (!rootFd) return {};
    files::Fd startFd = files::openBeneath(rootFd.get(), start, O_RDONLY | O_DIRECTORY);
    // A folder that cannot be opened, for whatever reason, gives an empty list rather than an
    // error.
    if (!startFd) return {};
    statusCache.useRoot(root);
    walk.entries.reserve(lastListingSize.load(std::memory_order_relaxed));
    collect(std::move(startFd), prefix, walk);

    // A listing below a prefix has not seen the other files and must not prune their statuses.
    // Placeholders are left out because no status is stored for them.
    if (walk.whole) {
        lastListingSize.store(walk.entries.size(), std::memory_order_relaxed);
        std::vector<std::string_view> files;
        files.reserve(walk.entries.size());
        for (std::size_t i = 0; i < walk.entries.size(); ++i)
            if (!walk.placeholder[i]) files.push_back(walk.entries[i].path);
        statusCache.prune(walk.entries.size(), files);
    }
    return std::move(walk.entries);
}

void FolderFS::collect(files::Fd folder, const std::string& relative, Walk& walk) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(folder.get()), ::closedir);
    if (!dir) return;
    folder.release();
    int fd = ::dirfd(dir.get());

    struct Found {
        std::string relative;
        FileStat stat;
        bool placeholder = false;
        bool shadowed = false;
    };
    std::vector<Found> found;
    std::vector<std::string> folders;
    bool anyPlaceholder = false;
    while (auto* item = ::readdir(dir.get())) {
        std::string_view name = item->d_name;
        if (name == "." || name == ".." || isIgnoredName(name)) continue;
        std::optional<std::string> target;
        if (name.front() == '.') {
            // Hidden names are skipped except a placeholder's, which goes on under the name it
            // stands for.
            target = LibraryPaths::placeholderTarget(name);
            if (!target) continue;
        }
        struct stat st {};
        if (::fstatat(fd, item->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (!target) folders.emplace_back(name);
            continue;
        }
        auto stat = toFileStat(st);
        if (!stat) continue;
        std::string path = joined(relative, target ? std::string_view(*target) : name);
        if (!LibraryPaths::isValid(path)) continue;
        anyPlaceholder = anyPlaceholder || target.has_value();
        found.push_back({std::move(path), *stat, target.has_value()});
    }

    // A real file wins over its placeholder; both are in this folder when they meet.
    if (anyPlaceholder) {
        // The set holds views into found, so it must be gone before the sort below moves the
        // strings.
        std::unordered_set<std::string_view> realPaths;
        for (const auto& item : found)
            if (!item.placeholder) realPaths.insert(item.relative);
        for (auto& item : found)
            item.shadowed = item.placeholder && realPaths.contains(item.relative);
    }

    // Files and folders in path order: the walk then yields the whole listing sorted.
    auto nameOf = [&](const Found& item) {
        // Skips the folder and its "/": 6 characters for "notes", none at the root.
        return std::string_view(item.relative).substr(relative.size() + !relative.empty());
    };
    std::ranges::sort(found, {}, nameOf);
    std::ranges::sort(folders, [](const auto& a, const auto& b) { return folderOrder(a, b, true) < 0; });

    auto nextFolder = folders.begin();
    auto descend = [&](const std::string& name) {
        std::string path = joined(relative, name);
        if (path.size() >= deepestUsefulFolder) return;
        // A folder replaced by a link since fstatat does not open, so the walk stays in the
        // library.
        files::Fd sub(::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (sub) collect(std::move(sub), path, walk);
    };
    // The status taken while collecting is microseconds old: it describes the entry.
    for (auto& item : found) {
        if (item.shadowed) continue;
        // Subfolders that sort before this file are walked first. With the files "a.txt" and "b"
        // and the folder "a", the order is "a.txt", the contents of "a", then "b".
        for (; nextFolder != folders.end() && folderOrder(*nextFolder, nameOf(item), false) < 0; ++nextFolder)
            descend(*nextFolder);
        // Pushed together with one entry below, as list reads the two vectors by the same index.
        walk.placeholder.push_back(item.placeholder);
        if (item.placeholder) {
            walk.entries.push_back(placeholderEntry(std::move(item.relative), item.stat));
            continue;
        }
        // nameOf views item.relative, which the next statement moves away, so the status has to be
        // taken first.
        auto status = cachedStatus(walk, relative, nameOf(item), item.stat);
        walk.entries.push_back({std::move(item.relative), item.stat.size, mtimeMs(item.stat),
                                makeEtag(item.stat), status.downloaded, status.hasConflicts});
    }
    for (; nextFolder != folders.end(); ++nextFolder)
        descend(*nextFolder);
}

void FolderFS::cleanTemp(std::chrono::system_clock::time_point now) {
    try {
        files::Fd root = openRoot(resolvedRoot());
        if (!root) return;
        double nowMs = std::chrono::duration<double, std::milli>(now.time_since_epoch()).count();
        auto removeIfStale = [&](int folder, const char* name) {
            // fileStatAt gives nothing for links and folders, so only regular files are removed. A
            // time in the future makes the age negative and the file stays.
            auto stat = fileStatAt(folder, name);
            if (stat && nowMs - mtimeMs(*stat) > tempAgeLimitMs) ::unlinkat(folder, name, 0);
        };
        // In the bookkeeping folder a file's age is enough, whatever its name but the lock's;
        // elsewhere the name must be a write's temporary one.
        if (auto folder = files::openBeneath(root.get(), tempFolderName, O_RDONLY | O_DIRECTORY))
            eachName(std::move(folder), [&](int fd, const dirent& item) {
                // Other processes lock the library on this file: it stays however old.
                if (item.d_name != lockFileName) removeIfStale(fd, item.d_name);
            });
        // A process that ended mid-write left its temporary file beside the target.
        if (auto top = files::openBeneath(root.get(), "", O_RDONLY | O_DIRECTORY))
            removeStaleWriteTemps(std::move(top), 0, removeIfStale);
    } catch (...) {
        // Stale temporary files wait for the next clean.
    }
}

bool FolderFS::probeWritable() {
    try {
        std::string root = resolvedRoot();
        files::createFolders(std::filesystem::path(root) / tempFolderName);
        files::Fd rootFd = openRoot(root);
        if (!rootFd) return false;
        files::Fd folder = files::openBeneath(rootFd.get(), tempFolderName, O_PATH | O_DIRECTORY);
        if (!folder) return false;
        std::string name = "probe-" + Uuid::random().upperText();
        files::Fd probe(::openat(folder.get(), name.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 files::privateFileMode));
        if (!probe) return false;
        // Being able to create is not enough: the answer is true only when the file can be removed
        // again.
        return ::unlinkat(folder.get(), name.c_str(), 0) == 0;
    } catch (...) {
        return false;
    }
}

} // namespace quorin
