#pragma once
// The append-only journal of opaque page records kept per library in the data folder.
// Every record is framed with its length and CRC-32 and is durable before append returns;
// a torn or corrupt tail is found by scanning and cut away.
#include "platform/Bytes.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace quorin {

inline constexpr std::size_t journalMaxRecord = 16777216;
inline constexpr std::size_t journalHeaderSize = 5;
inline constexpr std::size_t journalFrameHeaderSize = 8;

// CRC-32 as zlib and IEEE 802.3 compute it.
std::uint32_t crc32(ByteView bytes);

struct JournalScan {
    std::vector<Bytes> records;
    std::int64_t end = 0; // offset after the last whole, valid record; 0 when the header is bad
    bool damaged = false;
};

JournalScan scanRecords(ByteView bytes);
// Length and CRC-32, big-endian, followed by the payload.
Bytes frameRecord(ByteView payload);

// dataFolder/library/journal-<libraryId>.bin
std::filesystem::path journalPath(const std::filesystem::path& dataFolder, std::string_view libraryId);

// Runs on the library queue only: it has no lock of its own.
class LibraryJournal {
  public:
    // Milliseconds since 1970; names the copy of a foreign file that is set aside.
    using WallClock = std::function<std::int64_t()>;

    explicit LibraryJournal(std::filesystem::path url, WallClock now = {});

    const std::filesystem::path& url() const { return url_; }
    // End of the last whole record, or -1 until the file has been opened and checked.
    std::int64_t end() const { return end_; }

    void append(ByteView record);
    std::vector<Bytes> readRecords() const;
    void truncate(std::int64_t count);
    void openJournal();

  private:
    // Nothing when the file is missing; throws when it exists but cannot be read.
    Bytes loadForChange() const;
    void setAside() const;
    void replace(ByteView bytes) const;

    std::filesystem::path url_;
    WallClock now_;
    std::int64_t end_ = -1;
};

} // namespace quorin
