#include "platform/OpenBeneath.hpp"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace quorin::files {
namespace {

std::atomic<bool> kernelLacksOpenat2{false};
constexpr int maxRaces = 16;

Fd openComponent(int folder, const std::string& name, int flags) {
    if (name.empty() || name == "." || name == "..") {
        errno = EINVAL;
        return Fd();
    }
    for (;;) {
        int fd = ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == EINTR) continue;
        return Fd(fd);
    }
}

} // namespace

Fd openBeneathByWalk(int folder, std::string_view relative, int flags) {
    if (relative.empty()) return Fd(::openat(folder, ".", flags | O_CLOEXEC));
    Fd current;
    int at = folder;
    std::size_t start = 0;
    for (;;) {
        auto slash = relative.find('/', start);
        std::string name(relative.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) return openComponent(at, name, flags);
        Fd next = openComponent(at, name, O_PATH | O_DIRECTORY);
        if (!next) return next;
        current = std::move(next);
        at = current.get();
        start = slash + 1;
    }
}

Fd openBeneath(int folder, std::string_view relative, int flags) {
    if (!kernelLacksOpenat2.load(std::memory_order_relaxed)) {
        std::string path = relative.empty() ? std::string(".") : std::string(relative);
        open_how how{};
        how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
        for (int raced = 0;;) {
            long fd = ::syscall(SYS_openat2, folder, path.c_str(), &how, sizeof how);
            if (fd >= 0) return Fd(static_cast<int>(fd));
            if (errno == EINTR) continue;
            // EAGAIN: a rename raced the lookup; the kernel asks to try again.
            if (errno == EAGAIN && ++raced < maxRaces) continue;
            if (errno != ENOSYS) return Fd();
            kernelLacksOpenat2.store(true, std::memory_order_relaxed);
            break;
        }
    }
    return openBeneathByWalk(folder, relative, flags);
}

} // namespace quorin::files
