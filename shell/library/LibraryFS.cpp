/*
 * Builds etags from a file's inode, size and modification time, and supplies the default sealed
 * read, a plain read followed by the caller's check.
 */
#include "shell/library/LibraryFS.hpp"

namespace quorin {
namespace {

void appendBase36(std::string& out, std::uint64_t magnitude, bool negative) {
    char digits[16];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % 36];
        magnitude /= 36;
    } while (magnitude != 0);
    if (negative) out += '-';
    while (count > 0)
        out += digits[--count];
}

void appendBase36(std::string& out, std::int64_t value) {
    // Negating in unsigned arithmetic keeps the lowest value representable.
    auto magnitude = static_cast<std::uint64_t>(value);
    // For -1 the cast gives all ones; inverting and adding 1 gives magnitude 1, written "-1".
    appendBase36(out, value < 0 ? ~magnitude + 1 : magnitude, value < 0);
}

} // namespace

// Inode 36, size 10 and time 71 give "10-a-1z".
std::string makeEtag(const FileStat& stat) {
    std::string out;
    out.reserve(32);
    appendBase36(out, stat.ino, false);
    out += '-';
    appendBase36(out, stat.size);
    out += '-';
    appendBase36(out, stat.mtimeNs);
    return out;
}

std::optional<ReadResult> LibraryFS::readSealed(const std::string& path, const Opener& open) {
    auto result = read(path);
    // open may change the buffer in place, and what it throws passes to the caller; absent content
    // skips it.
    if (result) open(result->data);
    return result;
}

} // namespace quorin
