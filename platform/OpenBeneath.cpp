/*
 * Opens a path below a folder descriptor without following links. openBeneath() checks the names,
 * then leaves the whole lookup to openat2; if the kernel lacks that call, it remembers so for the
 * process and walks the path component by component instead.
 */
#include "platform/OpenBeneath.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quorin::files {
namespace {

// Relaxed order is enough: a thread that misses the change only makes one more failing call.
std::atomic<bool> kernelLacksOpenat2{false};
constexpr int maxRaces = 16;

bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != "..";
}

// Splits at each slash, so "/a", "a//b" and "a/" are refused for their empty names, while "a/b"
// passes as "a" and "b".
bool hasOnlyPlainNames(std::string_view relative) {
    if (relative.empty()) return true;
    for (std::size_t start = 0;;) {
        auto slash = relative.find('/', start);
        if (!isPlainName(relative.substr(start, slash == std::string_view::npos ? slash : slash - start)))
            return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

Fd openComponent(int folder, const std::string& name, int flags) {
    for (;;) {
        int fd = ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == EINTR) continue;
        return Fd(fd);
    }
}

// A folder on the way: a link there is ELOOP, as the kernel reports it, not ENOTDIR.
Fd openPassage(int folder, const std::string& name) {
    // With O_PATH and O_NOFOLLOW a link is opened itself instead of failing, so fstat can tell it
    // from other files. O_PATH also needs no read permission on the folder.
    Fd fd = openComponent(folder, name, O_PATH);
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0) return Fd();
    if (S_ISDIR(st.st_mode)) return fd;
    errno = S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
    return Fd();
}

} // namespace

Fd openBeneathByWalk(int folder, std::string_view relative, int flags) {
    if (!hasOnlyPlainNames(relative)) {
        errno = EINVAL;
        return Fd();
    }
    if (relative.empty()) return Fd(::openat(folder, ".", flags | O_CLOEXEC));
    Fd current;
    int at = folder;
    std::size_t start = 0;
    for (;;) {
        auto slash = relative.find('/', start);
        std::string name(relative.substr(start, slash == std::string_view::npos ? slash : slash - start));
        // Only the last name gets the caller's flags; the folders before it are opened as
        // passages.
        if (slash == std::string_view::npos) return openComponent(at, name, flags);
        Fd next = openPassage(at, name);
        if (!next) return next;
        // The move closes the folder before this one, which is no longer needed once the next is
        // open. The caller's own descriptor is never owned here and stays open.
        current = std::move(next);
        at = current.get();
        start = slash + 1;
    }
}

Fd openBeneath(int folder, std::string_view relative, int flags) {
    if (!hasOnlyPlainNames(relative)) {
        errno = EINVAL;
        return Fd();
    }
    if (!kernelLacksOpenat2.load(std::memory_order_relaxed)) {
        // The kernel takes a terminated string; a short path needs no allocation.
        std::array<char, 256> shortPath;
        std::string longPath;
        const char* path = ".";
        // Strictly smaller, to leave room for the terminator: 255 bytes fit, 256 go to the string.
        if (relative.size() < shortPath.size() && !relative.empty()) {
            relative.copy(shortPath.data(), relative.size());
            shortPath[relative.size()] = '\0';
            path = shortPath.data();
        } else if (!relative.empty()) {
            longPath = relative;
            path = longPath.c_str();
        }
        // Zeroed because openat2 refuses a mode without O_CREAT.
        open_how how{};
        how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
        for (int raced = 0;;) {
            long fd = ::syscall(SYS_openat2, folder, path, &how, sizeof how);
            if (fd >= 0) return Fd(static_cast<int>(fd));
            if (errno == EINTR) continue;
            // EAGAIN: a rename raced the lookup; the kernel asks to try again.
            if (errno == EAGAIN && ++raced < maxRaces) continue;
            // Any other error is the kernel's answer about this path, and walking it again must
            // not override that.
            if (errno != ENOSYS) return Fd();
            kernelLacksOpenat2.store(true, std::memory_order_relaxed);
            break;
        }
    }
    return openBeneathByWalk(folder, relative, flags);
}

} // namespace quorin::files
