#pragma once
// Locks keyed by path. PathLock holds threads of this process apart: those that check
// and then change the same file take turns. FileLock holds processes apart as well, by
// an advisory lock (flock) on a file that all of them open.
#include "platform/Files.hpp"

#include <string>

namespace quorin {

class PathLock {
  public:
    // Blocks until no other holder of the same path remains.
    explicit PathLock(std::string path);
    ~PathLock();
    PathLock(const PathLock&) = delete;
    PathLock& operator=(const PathLock&) = delete;

  private:
    std::string path;
};

class FileLock {
  public:
    // Blocks until this holder alone has the lock on the file named name in folder
    // (a descriptor), which is created when missing; a link there is refused. Every
    // holder opens the file anew, so threads take turns too. Failures throw
    // std::system_error.
    FileLock(int folder, const std::string& name);
    // Closing the file gives the lock up.
    ~FileLock() = default;
    FileLock(FileLock&&) noexcept = default;
    FileLock& operator=(FileLock&&) noexcept = default;

  private:
    files::Fd fd;
};

} // namespace quorin
