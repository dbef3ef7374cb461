#pragma once
// In-process locks keyed by path: threads that check and then change the same file
// take turns. The table is shared by the whole process and keeps only paths in use.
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

} // namespace quorin
