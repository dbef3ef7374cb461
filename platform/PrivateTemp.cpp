/*
 * Makes folders and files that only the current user can enter or read. A use's folder is built
 * from the root downwards, each level being created or checked by privateFolder, and freshFolder
 * adds a new folder below it for one request. createPrivateFile and writePrivateFile then put
 * files in a folder they are given. Names must be single path components, and failures throw,
 * except in removeTree, which answers false.
 */
#include "platform/PrivateTemp.hpp"

#include "platform/Uuid.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorin::files {
namespace {

// lstat looks at a symbolic link itself, so a link to a suitable folder is turned down. The
// permission bits must be exactly 0700: 0755 fails, and so does 0500.
bool isPrivateFolderOfUser(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0777) == privateFolderMode;
}

// One folder made with mode 0700, or the one there when it is a real folder of this user,
// which is then given that mode: a symbolic link or another user's folder throws.
void privateFolder(const std::filesystem::path& path) {
    if (::mkdir(path.c_str(), privateFolderMode) == 0) {
        // The umask may have taken bits away; never adds any.
        if (::chmod(path.c_str(), privateFolderMode) != 0) throwErrno("chmod " + path.string());
        return;
    }
    if (errno != EEXIST) throwErrno("mkdir " + path.string());
    // Owner and mode are checked and changed through one descriptor, so they concern the same
    // folder even if the path is replaced meanwhile. O_NOFOLLOW and O_DIRECTORY make the open fail
    // on a link or a plain file.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) throwErrno("open " + path.string());
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throwErrno("fstat " + path.string());
    // No system call failed here, so errno says nothing and the code is given explicitly.
    if (info.st_uid != ::geteuid()) throwErrno("owner of " + path.string(), EPERM);
    if ((info.st_mode & 0777) != privateFolderMode && ::fchmod(fd.get(), privateFolderMode) != 0)
        throwErrno("chmod " + path.string());
}

// Keeps a name directly inside its folder: "a/b" or ".." would lead elsewhere, and a zero byte
// would cut the path short in the system call.
bool isOneComponent(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace

// Only picks a path and creates nothing.
std::filesystem::path PrivateTemp::chooseRoot(const std::optional<std::filesystem::path>& runtimeFolder,
                                              const std::filesystem::path& dataFolder) {
    if (runtimeFolder && runtimeFolder->is_absolute() && isPrivateFolderOfUser(*runtimeFolder))
        return *runtimeFolder / "quorin";
    return dataFolder / "tmp";
}

std::filesystem::path PrivateTemp::useFolder(std::string_view use) const {
    if (!isOneComponent(use)) throwErrno("temporary folder name", EINVAL);
    if (!base.parent_path().empty()) createFolders(base.parent_path());
    // The parents come from createFolders, but the root and the use's folder go through
    // privateFolder, which insists on the owner and mode. The root comes first, as mkdir makes one
    // level only.
    privateFolder(base);
    const auto folder = base / use;
    privateFolder(folder);
    return folder;
}

std::filesystem::path PrivateTemp::freshFolder(std::string_view use) const {
    const auto folder = useFolder(use) / Uuid::random().text();
    // A plain mkdir rather than privateFolder: a folder that already exists is an error here, not
    // something to reuse.
    if (::mkdir(folder.c_str(), privateFolderMode) != 0) throwErrno("mkdir " + folder.string());
    return folder;
}

Fd createPrivateFile(const std::filesystem::path& folder, std::string_view name) {
    if (!isOneComponent(name)) throwErrno("file name", EINVAL);
    const auto path = folder / name;
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, privateFileMode));
    if (!fd) throwErrno("create " + path.string());
    return fd;
}

std::filesystem::path writePrivateFile(const std::filesystem::path& folder, std::string_view name,
                                       ByteView bytes) {
    // Stands outside the try on purpose: when the name is taken, the file there is not ours and
    // must not be removed. Only a failed write unlinks the file.
    const auto fd = createPrivateFile(folder, name);
    const auto path = folder / name;
    try {
        writeAllAt(fd.get(), 0, bytes);
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
    return path;
}

bool removeTree(const std::filesystem::path& path) noexcept {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return !error;
}

} // namespace quorin::files
