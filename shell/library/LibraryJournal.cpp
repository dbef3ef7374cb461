/*
 * Keeps a file made of a five-byte header followed by frames of length, checksum and payload.
 * scanRecords walks the frames from the front and stops at the first one that does not check out;
 * openJournal takes end_ from that scan, and append writes the next frame at that offset. truncate
 * drops records from the front by rewriting the file. The shared state is end_, which openJournal
 * must have set before a frame is written.
 */
#include "shell/library/LibraryJournal.hpp"

#include "platform/Files.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorin {
namespace {

constexpr std::array<std::uint8_t, journalHeaderSize> header{'Q', 'R', 'N', 'J', 0x01};

// The casts come before the shifts because a promoted int could overflow on p[0] << 24. Bytes 00
// 00 01 02 read as 258.
std::uint32_t readBigEndian(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

void appendBigEndian(Bytes& out, std::uint32_t value) {
    out.push_back(std::uint8_t(value >> 24));
    out.push_back(std::uint8_t(value >> 16));
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

[[noreturn]] void fail(LibraryError::Code code, std::string_view message) {
    throw LibraryError(code, std::string(message));
}

std::int64_t systemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

std::uint32_t crc32(ByteView bytes) {
    // Built once, on the first call. Entry i is the result of eight single-bit steps on the byte
    // i, so the loop below needs one lookup per byte.
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[i] = c;
        }
        return entries;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t byte : bytes)
        c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

JournalScan scanRecords(ByteView bytes) {
    JournalScan scan;
    if (bytes.empty()) return scan;
    if (bytes.size() <= 4 || !std::equal(header.begin(), header.end(), bytes.begin())) {
        scan.damaged = true;
        return scan;
    }
    std::size_t p = journalHeaderSize;
    while (p < bytes.size()) {
        std::size_t left = bytes.size() - p;
        if (left < journalFrameHeaderSize) {
            scan.damaged = true;
            break;
        }
        std::size_t length = readBigEndian(bytes.data() + p);
        std::uint32_t checksum = readBigEndian(bytes.data() + p + 4);
        // left is at least 8 here, so the subtraction can't wrap. The length is checked before the
        // payload is touched, since a torn frame may hold a length that runs past the file.
        if (length > journalMaxRecord || length > left - journalFrameHeaderSize) {
            scan.damaged = true;
            break;
        }
        auto payload = bytes.subspan(p + journalFrameHeaderSize, length);
        if (crc32(payload) != checksum) {
            scan.damaged = true;
            break;
        }
        scan.records.emplace_back(payload.begin(), payload.end());
        // A 3-byte payload fills 8 + 3 = 11 bytes, so as the first record it moves p from 5 to 16.
        p += journalFrameHeaderSize + length;
    }
    scan.end = static_cast<std::int64_t>(p);
    return scan;
}

Bytes frameRecord(ByteView payload) {
    Bytes frame;
    frame.reserve(journalFrameHeaderSize + payload.size());
    appendBigEndian(frame, static_cast<std::uint32_t>(payload.size()));
    appendBigEndian(frame, crc32(payload));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

std::filesystem::path journalPath(const std::filesystem::path& dataFolder, std::string_view libraryId) {
    return dataFolder / "library" / ("journal-" + std::string(libraryId) + ".bin");
}

LibraryJournal::LibraryJournal(std::filesystem::path url, WallClock now)
    : url_(std::move(url)), now_(now ? std::move(now) : WallClock(systemMilliseconds)) {}

Bytes LibraryJournal::loadForChange() const {
    try {
        return files::readAll(url_);
    } catch (const std::system_error& error) {
        // Only a missing file counts as empty. Other read errors must throw, or openJournal would
        // write a fresh header over records it could not read.
        if (error.code().value() == ENOENT) return {};
        fail(LibraryError::Code::io, texts::journalCantOpen);
    }
}

// A foreign or clipped file may still be someone's data: keep it beside the journal.
void LibraryJournal::setAside() const {
    auto base = url_.string() + ".bad-" + std::to_string(now_());
    auto target = base;
    struct stat st {};
    // rename replaces an existing target, so a free name is looked for first: base, base-1,
    // base-2. lstat also sees a dangling link as taken.
    for (int n = 1; ::lstat(target.c_str(), &st) == 0; ++n)
        target = base + "-" + std::to_string(n);
    if (::rename(url_.c_str(), target.c_str()) != 0) files::throwErrno("rename " + url_.string());
}

void LibraryJournal::replace(ByteView bytes) const {
    files::createFolders(url_.parent_path());
    files::writeAtomic(url_, bytes, files::privateFileMode);
}

void LibraryJournal::openJournal() {
    if (end_ >= 0) return;
    files::createFolders(url_.parent_path());
    Bytes bytes = loadForChange();
    auto scan = scanRecords(bytes);
    if (scan.end > 0) {
        if (scan.damaged) {
            files::Fd fd(::open(url_.c_str(), O_WRONLY | O_CLOEXEC));
            if (!fd) fail(LibraryError::Code::io, texts::journalCantOpen);
            // Appends would otherwise land before stale frames that could read as records again.
            if (::ftruncate(fd.get(), scan.end) != 0 || ::fsync(fd.get()) != 0)
                fail(LibraryError::Code::io, texts::journalCantWrite);
        }
        end_ = scan.end;
        return;
    }
    // Must come before replace, which would otherwise overwrite the foreign bytes.
    if (!bytes.empty()) setAside();
    replace(header);
    end_ = journalHeaderSize;
}

void LibraryJournal::append(ByteView record) {
    // Refused before the file is touched: scanRecords treats a longer frame as damage, so
    // openJournal would later cut it off with what follows.
    if (record.size() > journalMaxRecord)
        fail(LibraryError::Code::invalidArgument, texts::journalRecordTooLarge);
    openJournal();
    auto frame = frameRecord(record);
    files::Fd fd(::open(url_.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd) fail(LibraryError::Code::io, texts::journalCantOpen);
    bool written = true;
    try {
        files::writeAllAt(fd.get(), static_cast<std::uint64_t>(end_), frame);
    } catch (const std::system_error&) {
        written = false;
    }
    // A record whose flush failed may not survive a crash: the page must not count on it.
    if (!written || ::fsync(fd.get()) != 0) {
        // end_ has not moved, so the cut takes back just this frame and a later append reuses the
        // offset. Its result is ignored because the call fails either way.
        [[maybe_unused]] int cut = ::ftruncate(fd.get(), end_);
        fail(LibraryError::Code::io, texts::journalCantWrite);
    }
    end_ += static_cast<std::int64_t>(frame.size());
}

// Gives the valid records before the damage and leaves the file as it is; a file that can't be
// read gives an empty list, the same as a missing one.
std::vector<Bytes> LibraryJournal::readRecords() const {
    try {
        return scanRecords(files::readAll(url_)).records;
    } catch (const std::system_error&) {
        return {};
    }
}

void LibraryJournal::truncate(std::int64_t count) {
    if (count < 0) fail(LibraryError::Code::invalidArgument, texts::truncateWholeNumber);
    if (count == 0) return;
    Bytes bytes = loadForChange();
    auto scan = scanRecords(bytes);
    Bytes rewritten(header.begin(), header.end());
    // Asking for more than there are drops them all: with 5 records, 2 leaves 3 and 9 leaves 0.
    auto dropped = std::min<std::uint64_t>(static_cast<std::uint64_t>(count), scan.records.size());
    for (auto it = scan.records.begin() + static_cast<std::ptrdiff_t>(dropped); it != scan.records.end();
         ++it) {
        auto frame = frameRecord(*it);
        rewritten.insert(rewritten.end(), frame.begin(), frame.end());
    }
    if (scan.end == 0 && !bytes.empty()) setAside();
    replace(rewritten);
    // The old offset belongs to the replaced file; -1 makes the next append scan the new one.
    end_ = -1;
}

} // namespace quorin
