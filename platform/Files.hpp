#pragma once
// Durable file writes and reads on POSIX. Failures throw std::system_error with the errno.
#include "platform/Bytes.hpp"

#include <filesystem>
#include <sys/types.h>

namespace quorin::files {

constexpr mode_t privateFileMode = 0600;
constexpr mode_t privateFolderMode = 0700;

// Writes to a temporary file in the same folder, flushes it, renames it over the
// target and flushes the folder: readers see the old bytes or the new, never a mix.
void writeAtomic(const std::filesystem::path& path, ByteView bytes, mode_t mode = privateFileMode);

// Flushes a file or folder to storage; a path that cannot be opened is skipped.
void syncPath(const std::filesystem::path& path);

// Creates the folder and its missing parents with the given mode.
void createFolders(const std::filesystem::path& path, mode_t mode = privateFolderMode);

// Renames an item unless its new name is taken (never replacing what is there): true when it
// moved, false when the old name is missing or the new one taken; other failures throw.
bool renameUnlessTaken(const std::filesystem::path& from, const std::filesystem::path& to);

// The whole file; ENOENT and other failures throw.
Bytes readAll(const std::filesystem::path& path);

// Reads exactly at an offset until the length is met or the file ends; fewer bytes mean the end came first.
Bytes readAt(int fd, std::uint64_t offset, std::size_t length);

// Writes all bytes at an offset, continuing after short writes.
void writeAllAt(int fd, std::uint64_t offset, ByteView bytes);

// An open file descriptor closed when it goes away.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd(fd) {}
    Fd(Fd&& other) noexcept : fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();

    int get() const { return fd; }
    explicit operator bool() const { return fd >= 0; }
    int release() {
        int out = fd;
        fd = -1;
        return out;
    }

  private:
    int fd = -1;
};

[[noreturn]] void throwErrno(const std::string& what, int error = errno);

// A write past the process's file size limit (RLIMIT_FSIZE) then fails with EFBIG, so
// the writer can clean up and report it, instead of SIGXFSZ ending the process. Call
// once at start-up; programs started later get the default action back.
void ignoreFileSizeSignal();

} // namespace quorin::files
