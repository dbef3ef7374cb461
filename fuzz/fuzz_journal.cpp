// Arbitrary journal files: the scan must agree with the bytes it read, and a journal
// opened over them must keep every whole record, append after them and truncate.
#include "fuzz/FuzzCheck.hpp"
#include "platform/Files.hpp"
#include "shell/library/LibraryJournal.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace quorin;
using quorin::fuzz::check;

namespace {

std::filesystem::path makeFolder() {
    char name[] = "/tmp/quorin-fuzz-journal-XXXXXX";
    if (!::mkdtemp(name)) std::abort();
    return name;
}

const std::filesystem::path& folder();

void removeFolder() {
    std::filesystem::remove_all(folder());
}

const std::filesystem::path& folder() {
    static const std::filesystem::path path = makeFolder();
    // Registered once the path exists, so it runs before the path goes away.
    [[maybe_unused]] static const int cleanup = std::atexit(removeFolder);
    return path;
}

void checkScan(ByteView bytes, const JournalScan& scan) {
    check(scan.end >= 0 && static_cast<std::size_t>(scan.end) <= bytes.size());
    check(scan.damaged == (static_cast<std::size_t>(scan.end) != bytes.size()));
    if (scan.end == 0) {
        check(scan.records.empty());
        return;
    }
    // The valid part is exactly the header and the frames of the records found.
    Bytes rebuilt(bytes.begin(), bytes.begin() + journalHeaderSize);
    for (const auto& record : scan.records) {
        auto frame = frameRecord(record);
        rebuilt.insert(rebuilt.end(), frame.begin(), frame.end());
    }
    check(std::equal(rebuilt.begin(), rebuilt.end(), bytes.begin(), bytes.begin() + scan.end) &&
          rebuilt.size() == static_cast<std::size_t>(scan.end));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteView bytes(data, size);
    auto scan = scanRecords(bytes);
    checkScan(bytes, scan);

    auto path = journalPath(folder(), "fuzz");
    std::filesystem::remove_all(path.parent_path());
    files::createFolders(path.parent_path());
    files::writeAtomic(path, bytes);

    LibraryJournal journal(path, [] { return std::int64_t(0); });
    Bytes record(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(size, 64)));
    journal.append(record);
    auto expected = scan.end > 0 ? scan.records : std::vector<Bytes>{};
    expected.push_back(record);
    check(journal.readRecords() == expected);

    journal.truncate(1);
    expected.erase(expected.begin());
    check(journal.readRecords() == expected);
    return 0;
}
