#include "platform/PathLocks.hpp"

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unordered_set>

namespace quorin {
namespace {

struct Table {
    std::mutex lock;
    std::condition_variable released;
    std::unordered_set<std::string> held;
};

Table& table() {
    static Table shared;
    return shared;
}

} // namespace

PathLock::PathLock(std::string path) : path(std::move(path)) {
    auto& t = table();
    std::unique_lock guard(t.lock);
    t.released.wait(guard, [&] { return !t.held.contains(this->path); });
    t.held.insert(this->path);
}

PathLock::~PathLock() {
    auto& t = table();
    {
        std::lock_guard guard(t.lock);
        t.held.erase(path);
    }
    t.released.notify_all();
}

FileLock::FileLock(int folder, const std::string& name) {
    for (;;) {
        // Read-only: taking the lock changes nothing that folder watchers report.
        files::Fd file(::openat(folder, name.c_str(),
                                O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                                files::privateFileMode));
        if (!file) files::throwErrno("open " + name);
        while (::flock(file.get(), LOCK_EX) != 0)
            if (errno != EINTR) files::throwErrno("flock " + name);
        // A file removed or replaced while this holder waited is no longer the one that
        // others open: the lock counts only on the file still at the name.
        struct stat held {};
        struct stat named {};
        if (::fstat(file.get(), &held) != 0) files::throwErrno("fstat " + name);
        if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) files::throwErrno("fstat " + name);
        } else if (named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            fd = std::move(file);
            return;
        }
    }
}

} // namespace quorin
