#pragma once
// Bundle files kept open between requests of the app scheme: opening a file costs several
// times what reading a small one does, and every view of a page asks for the same files. A
// kept file is used only while its path below the bundle still names that very file, so one
// replaced, removed, or turned into a link or a fifo is opened anew; one written in place is
// read as it is now.
#include "platform/Files.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace quorin {

class KeptBundleFiles {
  public:
    struct File {
        std::shared_ptr<const files::Fd> fd;
        struct stat status; // as the path names it now
    };

    explicit KeptBundleFiles(std::size_t capacity = 32);

    // The kept file of `relative` below the folder `root` when its path still names it; a
    // file that is no longer there is let go.
    std::optional<File> find(int root, const std::string& relative);
    // Keeps a regular file opened beneath the root under the path it was opened by; past the
    // capacity the least recently found goes.
    void keep(std::string_view relative, std::shared_ptr<const files::Fd> fd, const struct stat& status);

    std::size_t size() const;

  private:
    struct Entry {
        std::string relative;
        std::shared_ptr<const files::Fd> fd;
        dev_t device;
        ino_t inode;
        std::uint64_t used;
    };

    void drop(std::string_view relative, const files::Fd* fd);

    std::size_t capacity;
    mutable std::mutex lock;
    std::vector<Entry> entries;
    std::uint64_t clock = 0;
};

} // namespace quorin
