/*
 * Wraps POSIX file calls so that interrupted and short transfers are continued and errors become
 * exceptions. writeAtomic builds on the other helpers: Fd owns the temporary file, writeAllAt
 * fills it, and syncPath flushes the folder after the rename. syncPath reports no failure, while a
 * failed flush of the file's own data throws.
 */
#include "platform/Files.hpp"

#include "platform/Crypto.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorin::files {

Fd& Fd::operator=(Fd&& other) noexcept {
    // Moving onto itself must do nothing, or the descriptor would be closed and then kept.
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        fd = other.release();
    }
    return *this;
}

Fd::~Fd() {
    if (fd >= 0) ::close(fd);
}

void throwErrno(const std::string& what, int error) {
    throw std::system_error(error, std::generic_category(), what);
}

void ignoreFileSizeSignal() {
    // A handler that does nothing rather than SIG_IGN: exec puts a caught signal back
    // to its default action, while an ignored one would stay ignored in child programs.
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &action, nullptr);
}

void writeAllAt(int fd, std::uint64_t offset, ByteView bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throwErrno("pwrite");
        // A write that makes no progress sets no errno and would loop forever, so it is reported
        // as an I/O error.
        if (n == 0) throwErrno("pwrite", EIO);
        done += static_cast<std::size_t>(n);
    }
}

Bytes readAt(int fd, std::uint64_t offset, std::size_t length) {
    Bytes out(length);
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::pread(fd, out.data() + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throwErrno("pread");
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    return out;
}

void syncPath(const std::filesystem::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return;
    ::fsync(fd.get());
}

void createFolders(const std::filesystem::path& path, mode_t mode) {
    std::error_code error;
    std::filesystem::path current;
    for (const auto& part : path) {
        current /= part;
        // An existing folder is fine and keeps its mode. EEXIST also comes back for a plain file,
        // which the check after the loop catches for the last part.
        if (::mkdir(current.c_str(), mode) != 0 && errno != EEXIST) throwErrno("mkdir " + current.string());
    }
    if (!std::filesystem::is_directory(path, error)) throwErrno("mkdir " + path.string(), ENOTDIR);
}

void writeAtomic(const std::filesystem::path& path, ByteView bytes, mode_t mode) {
    auto folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    // Placed in the target's own folder because rename works only within one file system; the
    // random part keeps concurrent writers apart.
    auto temp =
        folder / ("." + path.filename().string() + "." + crypto::hex(crypto::randomBytes(6)) + ".tmp");
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!fd) throwErrno("create " + temp.string());
    try {
        writeAllAt(fd.get(), 0, bytes);
        // The data must be on storage before the rename, or a crash could leave the new name on an
        // incomplete file.
        if (::fsync(fd.get()) != 0) throwErrno("fsync " + temp.string());
        if (::rename(temp.c_str(), path.c_str()) != 0) throwErrno("rename " + path.string());
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    syncPath(folder);
}

bool renameUnlessTaken(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        syncPath(to.parent_path());
        return true;
    }
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the no-replace flag: check, then rename.
        std::error_code error;
        // symlink_status doesn't follow links, so even a dangling link counts as taken.
        if (std::filesystem::exists(std::filesystem::symlink_status(to, error))) return false;
        if (::rename(from.c_str(), to.c_str()) == 0) {
            syncPath(to.parent_path());
            return true;
        }
    }
    // Saved first, as the lookup below may change errno. ENOENT can also mean that the target's
    // folder is missing; only a missing source gives false, the other case throws.
    const int error = errno;
    std::error_code ignored;
    if (error == EEXIST ||
        (error == ENOENT && !std::filesystem::exists(std::filesystem::symlink_status(from, ignored))))
        return false;
    throwErrno("rename", error);
}

Bytes readAll(const std::filesystem::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) throwErrno("open " + path.string());
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throwErrno("fstat " + path.string());
    Bytes out;
    // The size is only a hint: reading runs to the end of the file, so one that grows or reports 0
    // is still read whole.
    out.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throwErrno("read " + path.string());
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

} // namespace quorin::files
