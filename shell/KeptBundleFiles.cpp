/*
 * Keeps a small set of open descriptors by relative path and checks each against the file system
 * before handing it out. One mutex guards the entries and the clock; descriptors are shared, so
 * dropping an entry does not close a file that a request still reads.
 */
#include "shell/KeptBundleFiles.hpp"

#include <algorithm>
#include <fcntl.h>

namespace quorin {

KeptBundleFiles::KeptBundleFiles(std::size_t capacity) : capacity(capacity) {}

std::optional<KeptBundleFiles::File> KeptBundleFiles::find(int root, const std::string& relative) {
    std::shared_ptr<const files::Fd> fd;
    dev_t device = 0;
    ino_t inode = 0;
    {
        std::lock_guard guard(lock);
        const auto found = std::ranges::find(entries, relative, &Entry::relative);
        if (found == entries.end()) return std::nullopt;
        // The clock rises with each find and keep, so the smallest `used` marks the entry to
        // evict.
        found->used = ++clock;
        fd = found->fd;
        device = found->device;
        inode = found->inode;
    }
    // The status is read outside the lock: other requests go on meanwhile.
    File file{std::move(fd), {}};
    // An open descriptor keeps its inode from being reused, so equal device and inode numbers mean
    // the same file. A symbolic link as the last component is not followed and fails the
    // regular-file test.
    if (::fstatat(root, relative.c_str(), &file.status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(file.status.st_mode) && file.status.st_dev == device && file.status.st_ino == inode)
        return file;
    drop(relative, file.fd.get());
    return std::nullopt;
}

void KeptBundleFiles::keep(std::string_view relative, std::shared_ptr<const files::Fd> fd,
                           const struct stat& status) {
    std::lock_guard guard(lock);
    Entry entry{std::string(relative), std::move(fd), status.st_dev, status.st_ino, ++clock};
    // Replacing an entry evicts nothing, even when the set is full.
    if (const auto found = std::ranges::find(entries, relative, &Entry::relative); found != entries.end()) {
        *found = std::move(entry);
        return;
    }
    // With capacity 2 and `used` values 5 and 3, the entry with 3 goes.
    if (entries.size() >= capacity && !entries.empty())
        entries.erase(std::ranges::min_element(entries, {}, &Entry::used));
    if (capacity > 0) entries.push_back(std::move(entry));
}

std::size_t KeptBundleFiles::size() const {
    std::lock_guard guard(lock);
    return entries.size();
}

void KeptBundleFiles::drop(std::string_view relative, const files::Fd* fd) {
    std::lock_guard guard(lock);
    // Another request may have kept a newer file under the path meanwhile.
    std::erase_if(entries,
                  [&](const Entry& entry) { return entry.relative == relative && entry.fd.get() == fd; });
}

} // namespace quorin
