/*
 * Pins down the bytes of the library journal on disk and how LibraryJournal treats damaged,
 * foreign and unwritable files. A journal is a five-byte header followed by frames, each an
 * eight-byte prefix and its payload. The first tests check the checksum, framing, path and scan
 * functions by themselves; the fixture tests then plant a file, run a LibraryJournal on it and
 * compare the file byte for byte. A new object has to learn everything from disk, while one that
 * is kept shows which end offset it remembers between calls.
 */
#include "shell/library/LibraryJournal.hpp"

#include "platform/Files.hpp"
#include "shell/library/LibraryError.hpp"

#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace quorin;
using quorin::testing::TempFolder;
namespace fs = std::filesystem;
using Code = LibraryError::Code;

namespace {

// Four letters and a version byte. A file whose fifth byte differs is handled as foreign, even
// when the letters match.
const Bytes header = toBytes(std::string("QRNJ\x01", 5));

class LibraryJournalTest : public ::testing::Test {
  protected:
    TempFolder temp;
    // Built from temp, so temp must stay declared above it: members are initialised in the order
    // of declaration.
    fs::path path = journalPath(temp.path, "lib1");

    LibraryJournal journal() const {
        // The clock stands still, which makes the name of a file set aside predictable: it ends in
        // ".bad-1700000000123".
        return LibraryJournal(path, [] { return std::int64_t(1700000000123); });
    }
    Bytes fileBytes() const { return files::readAll(path); }
    // Plants a file as if an earlier run had left it. The folder has to be made first, because a
    // fresh temporary folder has no library folder until a journal is opened.
    void writeFile(ByteView bytes) const {
        files::createFolders(path.parent_path());
        files::writeAtomic(path, bytes);
    }
    // Every file beside the journal, by name.
    std::vector<std::string> asideNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path.parent_path()))
            if (entry.path() != path) names.push_back(entry.path().filename().string());
        // Directory iteration has no promised order, so the names are sorted before tests compare
        // them as lists.
        std::sort(names.begin(), names.end());
        return names;
    }
};

Bytes concat(std::initializer_list<ByteView> parts) {
    Bytes out;
    for (auto part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::vector<Bytes> records(std::initializer_list<std::string_view> texts) {
    std::vector<Bytes> out;
    for (auto text : texts)
        out.push_back(toBytes(text));
    return out;
}

// Header followed by a frame per record: what a journal holding these records looks like.
Bytes journalFile(const std::vector<Bytes>& payloads) {
    Bytes out = header;
    for (const auto& payload : payloads) {
        auto frame = frameRecord(payload);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

// Checks the code, the exact text and that no path is attached. Only LibraryError is caught here;
// an exception of another type leaves the helper and fails the test through gtest.
template <typename F> void expectLibraryError(F&& call, Code code, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no error, expected " << message;
    } catch (const LibraryError& error) {
        EXPECT_EQ(error.code, code);
        EXPECT_EQ(error.message, message);
        EXPECT_FALSE(error.path.has_value());
    }
}

mode_t modeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    // Keeps the nine permission bits and drops the file type, so files and folders can both be
    // compared with plain octal modes.
    return st.st_mode & 0777;
}

} // namespace

TEST(JournalCrc, CheckVectors) {
    // "123456789" is the usual check input of CRC-32. Empty input gives 0, which is why the frame
    // of an empty record is eight zero bytes.
    const std::pair<std::string_view, std::uint32_t> cases[] = {
        {"", 0},
        {"123456789", 0xCBF43926},
        {"a", 0xE8B7BE43},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339},
    };
    for (const auto& [text, crc] : cases)
        EXPECT_EQ(crc32(asBytes(text)), crc) << text;
}

TEST(JournalFrame, LengthAndChecksumBigEndianBeforePayload) {
    // The length 5 is written as 00 00 00 05, then the checksum 0x3610A686. The explicit 8 is
    // needed because the text starts with a zero byte and would otherwise be read as empty.
    EXPECT_EQ(frameRecord(asBytes("hello")),
              concat({asBytes(std::string("\x00\x00\x00\x05\x36\x10\xA6\x86", 8)), asBytes("hello")}));
    EXPECT_EQ(frameRecord({}), Bytes(8, 0));
}

TEST(JournalPath, LibraryFolderOfDataFolder) {
    EXPECT_EQ(journalPath("/data/quorin", "01HXA"), fs::path("/data/quorin/library/journal-01HXA.bin"));
}

TEST(JournalScan, HeaderAndFrameRules) {
    // The whole payload is present and framed in the normal way, so it is the size limit that
    // makes the scan refuse it.
    Bytes oversized = frameRecord(Bytes(journalMaxRecord + 1, 7));
    // The first frame ends at 5 + 9 = 14. The second claims three payload bytes, but only two are
    // left once the last one is removed, so the scan must stop at 14.
    Bytes pastTheEnd = journalFile(records({"a", "abc"}));
    pastTheEnd.pop_back();
    // The end is the offset just past the last whole frame, or 0 when the header itself is missing
    // or wrong.
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t count;
        std::int64_t end;
        bool damaged;
    };
    // An empty file counts as undamaged with end 0, unlike one that stops inside the header. With
    // a good header the end is at least 5, and the two records end at 5 + 9 + 8 = 22.
    const Case cases[] = {
        {"empty", {}, 0, 0, false},
        {"four bytes", toBytes("QRNJ"), 0, 0, true},
        {"wrong version", toBytes(std::string("QRNJ\x02", 5)), 0, 0, true},
        {"foreign", toBytes("PK\x03\x04 not a journal"), 0, 0, true},
        {"header only", header, 0, 5, false},
        {"two records", journalFile(records({"a", ""})), 2, 5 + 9 + 8, false},
        {"partial frame header", concat({header, Bytes(7, 0)}), 0, 5, true},
        {"length past the end", pastTheEnd, 1, 14, true},
        {"over the size limit", concat({header, oversized}), 0, 5, true},
    };
    for (const auto& c : cases) {
        auto scan = scanRecords(c.bytes);
        EXPECT_EQ(scan.records.size(), c.count) << c.name;
        EXPECT_EQ(scan.end, c.end) << c.name;
        EXPECT_EQ(scan.damaged, c.damaged) << c.name;
    }
}

TEST_F(LibraryJournalTest, FirstAppendCreatesPrivateFileWithHeaderAndFrame) {
    auto j = journal();
    // The value -1 means that this object has not opened the file yet; creating the object touches
    // nothing on disk.
    EXPECT_EQ(j.end(), -1);
    j.append(asBytes("hello"));
    EXPECT_EQ(fileBytes(), concat({header, frameRecord(asBytes("hello"))}));
    EXPECT_EQ(fileBytes().size(), 13u + 5u);
    EXPECT_EQ(j.end(), 18);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(path.parent_path()), 0700u);
    EXPECT_EQ(path.parent_path(), temp.path / "library");
}

TEST_F(LibraryJournalTest, RecordsReadBackInOrderFromAnotherObject) {
    auto j = journal();
    j.append(asBytes("one"));
    j.append({});
    j.append(asBytes("three"));
    // The header, then 8 + 3, 8 + 0 and 8 + 5 bytes, which makes 37. An empty record still takes
    // up a frame and must come back as a record of its own.
    EXPECT_EQ(j.end(), 5 + 11 + 8 + 13);
    EXPECT_EQ(journal().readRecords(), records({"one", "", "three"}));
    EXPECT_EQ(fileBytes(), journalFile(records({"one", "", "three"})));
}

TEST_F(LibraryJournalTest, EmptyRecordTakesEightBytes) {
    auto j = journal();
    // Opening alone creates the file with just its header, so the eight bytes that follow belong
    // to the empty record.
    j.openJournal();
    EXPECT_EQ(fileBytes(), header);
    j.append({});
    EXPECT_EQ(fileBytes().size(), 13u);
    EXPECT_EQ(j.readRecords(), std::vector<Bytes>{Bytes{}});
}

TEST_F(LibraryJournalTest, SixteenMebibytesIsTheLargestRecord) {
    auto j = journal();
    expectLibraryError([&] { j.append(Bytes(journalMaxRecord + 1, 1)); }, Code::invalidArgument,
                       "A journal record is bytes, at most 16 MB.");
    // Refused before anything is touched.
    EXPECT_FALSE(fs::exists(path.parent_path()));
    EXPECT_EQ(j.end(), -1);

    Bytes largest(journalMaxRecord, 0);
    // Marks bytes 4093 apart with changing values (0, 253, 250 and so on), so a payload that came
    // back shifted would not compare equal.
    for (std::size_t i = 0; i < largest.size(); i += 4093)
        largest[i] = std::uint8_t(i);
    j.append(largest);
    auto end = j.end();
    // The same refusal once the file is open: neither the file nor the remembered end may move.
    expectLibraryError([&] { j.append(Bytes(journalMaxRecord + 1, 1)); }, Code::invalidArgument,
                       "A journal record is bytes, at most 16 MB.");
    EXPECT_EQ(j.end(), end);
    EXPECT_EQ(fs::file_size(path), std::uintmax_t(end));
    auto back = journal().readRecords();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(back[0] == largest);
}

TEST_F(LibraryJournalTest, TornTailAtEveryCutKeepsWholeRecordsAndNextAppendContinues) {
    const auto payloads = records({"one", "", "three"});
    const Bytes whole = journalFile(payloads);
    // The whole file is 37 bytes, so this runs 38 times, from an empty file to an uncut one.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        fs::remove_all(path.parent_path());
        Bytes torn(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        writeFile(torn);

        std::vector<Bytes> kept;
        std::size_t keptEnd = cut < 5 ? 0 : 5;
        // Works out the expected result without the scanner. p moves to the end of each frame in
        // turn: for a cut at 20 the first frame ends at 16 and is kept, the second would end at 24
        // and is not, so keptEnd stays 16.
        for (std::size_t p = 5, i = 0; i < payloads.size(); ++i) {
            p += 8 + payloads[i].size();
            if (p > cut) break;
            kept.push_back(payloads[i]);
            keptEnd = p;
        }
        EXPECT_EQ(journal().readRecords(), kept);
        EXPECT_EQ(fileBytes(), torn); // reading repairs nothing

        journal().append(asBytes("next"));
        auto expected = kept;
        expected.push_back(toBytes("next"));
        EXPECT_EQ(journal().readRecords(), expected);
        // Below five bytes there is no usable header and the file starts over; otherwise the new
        // frame must follow the last whole one, with the torn bytes gone.
        Bytes start =
            cut < 5 ? header : Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keptEnd));
        EXPECT_EQ(fileBytes(), concat({start, frameRecord(asBytes("next"))}));
        // A clipped header is kept aside, never lost.
        if (cut > 0 && cut < 5) {
            EXPECT_EQ(asideNames(), std::vector<std::string>{"journal-lib1.bin.bad-1700000000123"});
            EXPECT_EQ(files::readAll(path.parent_path() / "journal-lib1.bin.bad-1700000000123"), torn);
        } else {
            // An empty file has no bytes worth keeping, and a torn tail behind a good header is
            // simply cut off, so neither leaves a second file.
            EXPECT_TRUE(asideNames().empty());
        }
    }
}

TEST_F(LibraryJournalTest, FlippedBitStopsReadingAndOpeningCutsBeforeIt) {
    const auto payloads = records({"one", "two", "three"});
    const Bytes whole = journalFile(payloads);
    // Frame offsets 5, 16 and 27, as "one" and "two" each take 8 + 3 bytes.
    const std::size_t starts[] = {5, 5 + 11, 5 + 11 + 11};
    const std::size_t offsetsInFrame[] = {3, 7, 8, 10}; // length, checksum, first and last payload byte
    for (std::size_t record = 0; record < 3; ++record) {
        for (auto offset : offsetsInFrame) {
            if (offset >= 8 + payloads[record].size()) continue;
            SCOPED_TRACE("record " + std::to_string(record) + " byte " + std::to_string(offset));
            Bytes flipped = whole;
            // Changing the lowest bit of the length turns 3 into 2, so the frame still fits inside
            // the file and it takes the checksum to show the damage.
            flipped[starts[record] + offset] ^= 0x01;
            writeFile(flipped);

            std::vector<Bytes> before(payloads.begin(),
                                      payloads.begin() + static_cast<std::ptrdiff_t>(record));
            EXPECT_EQ(journal().readRecords(), before);

            auto j = journal();
            j.openJournal();
            EXPECT_EQ(j.end(), std::int64_t(starts[record]));
            // Whole frames after the damaged one are dropped as well: a flip in the first record
            // leaves nothing but the header.
            EXPECT_EQ(fileBytes(), journalFile(before));
        }
    }
}

TEST_F(LibraryJournalTest, ForeignFileIsSetAsideWithItsBytesThenReplaced) {
    // A clipped header, an unknown version, another format, and the right letters followed by a
    // wrong fifth byte. The lengths are spelled out because zero bytes would end a plain literal
    // early.
    const std::string contents[] = {
        "QRN",
        std::string("QRNJ\x02", 5),
        "PK\x03\x04 someone else's file",
        std::string("QRNJ\x00\x00\x00\x00\x01", 9),
    };
    for (const auto& content : contents) {
        SCOPED_TRACE(content);
        fs::remove_all(path.parent_path());
        writeFile(asBytes(content));
        EXPECT_TRUE(journal().readRecords().empty());
        // Reading returns nothing and leaves the foreign file in place; it is the append below
        // that moves it aside and starts a new journal.
        EXPECT_EQ(fileBytes(), toBytes(content));

        journal().append(asBytes("x"));
        EXPECT_EQ(fileBytes(), journalFile(records({"x"})));
        ASSERT_EQ(asideNames(), std::vector<std::string>{"journal-lib1.bin.bad-1700000000123"});
        EXPECT_EQ(files::readAll(path.parent_path() / asideNames()[0]), toBytes(content));
    }
}

TEST_F(LibraryJournalTest, SecondForeignFileInTheSameMillisecondDoesNotOverwriteTheFirst) {
    writeFile(asBytes("first foreign file"));
    journal().openJournal();
    // Takes the place of the fresh journal that the first opening left. With the clock standing
    // still both foreign files ask for the same name, so the second must get the suffix "-1".
    writeFile(asBytes("second foreign file"));
    journal().openJournal();
    ASSERT_EQ(asideNames(), (std::vector<std::string>{"journal-lib1.bin.bad-1700000000123",
                                                      "journal-lib1.bin.bad-1700000000123-1"}));
    EXPECT_EQ(files::readAll(path.parent_path() / asideNames()[0]), toBytes("first foreign file"));
    EXPECT_EQ(files::readAll(path.parent_path() / asideNames()[1]), toBytes("second foreign file"));
    EXPECT_EQ(fileBytes(), header);
}

TEST_F(LibraryJournalTest, UnreadableFileFailsInsteadOfBeingReplaced) {
    // A folder with something in it stands where the file belongs. This stops the opening even for
    // root, whom permission bits would not hold back.
    fs::create_directories(path / "inside");
    auto j = journal();
    expectLibraryError([&] { j.append(asBytes("x")); }, Code::io, "The journal can't be opened.");
    EXPECT_EQ(j.end(), -1);
    expectLibraryError([&] { j.truncate(1); }, Code::io, "The journal can't be opened.");
    EXPECT_TRUE(fs::is_directory(path / "inside"));
    EXPECT_TRUE(asideNames().empty());
    // Reading reports a file it can't read as holding no records, whereas append and truncate
    // throw.
    EXPECT_TRUE(j.readRecords().empty());
    // Truncating by nothing does not even look at the file.
    EXPECT_NO_THROW(j.truncate(0));
}

TEST_F(LibraryJournalTest, FileRemovedAfterOpeningCannotBeAppendedTo) {
    auto j = journal();
    j.append(asBytes("one"));
    fs::remove(path);
    expectLibraryError([&] { j.append(asBytes("two")); }, Code::io, "The journal can't be opened.");
    // The object still remembers 5 + 11 from the first append. Making a new file here would hide
    // that the first record is gone, so the append must fail instead.
    EXPECT_EQ(j.end(), 16);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(LibraryJournalTest, TruncateDropsRecordsFromTheFront) {
    const auto five = records({"r1", "r2", "r3", "r4", "r5"});
    // How many records to drop from the front and which ones remain. A count beyond the five
    // present drops them all and is no error.
    struct Case {
        std::int64_t count;
        std::vector<Bytes> left;
    };
    const Case cases[] = {
        {1, records({"r2", "r3", "r4", "r5"})},
        {2, records({"r3", "r4", "r5"})},
        {5, {}},
        {10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        writeFile(journalFile(five));
        auto j = journal();
        j.openJournal();
        j.truncate(c.count);
        // Opening had found the end at 5 + 5 * 10 = 55. That offset means nothing in the rewritten
        // file, so truncate forgets it.
        EXPECT_EQ(j.end(), -1);
        EXPECT_EQ(fileBytes(), journalFile(c.left));
        EXPECT_EQ(modeOf(path), 0600u);

        // The next append checks the rewritten file again and lands after it.
        j.append(asBytes("after"));
        auto expected = c.left;
        expected.push_back(toBytes("after"));
        EXPECT_EQ(j.readRecords(), expected);
    }
}

TEST_F(LibraryJournalTest, TruncateByZeroLeavesTheFileAsItIs) {
    Bytes torn = journalFile(records({"a", "b"}));
    // One stray byte makes a torn tail that opening would cut off, so its survival shows that the
    // file was not opened for repair.
    torn.push_back(0xFF);
    writeFile(torn);
    auto j = journal();
    j.truncate(0);
    EXPECT_EQ(fileBytes(), torn);
}

TEST_F(LibraryJournalTest, TruncateCopiesOnlyWholeRecords) {
    Bytes torn = journalFile(records({"a", "b", "c"}));
    // Takes the last byte off the frame of "c". Dropping one record then removes "a", and the
    // rewrite copies "b" but not the torn frame.
    torn.resize(torn.size() - 1);
    writeFile(torn);
    journal().truncate(1);
    EXPECT_EQ(fileBytes(), journalFile(records({"b"})));
}

TEST_F(LibraryJournalTest, TruncateOfMissingOrForeignFileLeavesAHeader) {
    // No file exists yet, so there is nothing to drop, but a journal with a bare header is created
    // all the same.
    journal().truncate(3);
    EXPECT_EQ(fileBytes(), header);
    writeFile(asBytes("foreign"));
    journal().truncate(1);
    EXPECT_EQ(fileBytes(), header);
    ASSERT_EQ(asideNames().size(), 1u);
    EXPECT_EQ(files::readAll(path.parent_path() / asideNames()[0]), toBytes("foreign"));
}

TEST_F(LibraryJournalTest, NegativeTruncateIsRefused) {
    writeFile(journalFile(records({"a"})));
    auto j = journal();
    expectLibraryError([&] { j.truncate(-1); }, Code::invalidArgument, "truncate takes a whole number.");
    // The smallest 64-bit value has no positive counterpart, so code that negated the count before
    // checking it would overflow.
    expectLibraryError([&] { j.truncate(INT64_MIN); }, Code::invalidArgument,
                       "truncate takes a whole number.");
    EXPECT_EQ(j.readRecords(), records({"a"}));
}

namespace {

// Caps the size of files this process may write, so that a write stops part-way.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write returns short or fails with an error that the journal can handle.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        // Only the soft limit goes down. A process without privileges may raise it again up to the
        // hard limit, which the destructor relies on.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is lifted before the handler returns, so the signal stays ignored for as long as
    // the cap holds.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

  private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

} // namespace

TEST_F(LibraryJournalTest, PartialWriteFailsAndTheNextAppendTakesItsPlace) {
    auto j = journal();
    j.append(asBytes("first"));
    const auto end = j.end();
    const Bytes big(100, 'b');
    {
        // The end is 18, so the cap is 28 bytes. The frame needs 108, of which ten fit: the
        // eight-byte prefix and two payload bytes. The block ends before the next append, which
        // needs the limit lifted.
        FileSizeLimit limit(static_cast<rlim_t>(end) + 10);
        expectLibraryError([&] { j.append(big); }, Code::io, "The journal couldn't be written.");
    }
    // The bytes that did reach the file must be cut off again, so that the next frame starts at 18
    // and not behind a broken one.
    EXPECT_EQ(j.end(), end);
    EXPECT_EQ(fs::file_size(path), std::uintmax_t(end));
    j.append(asBytes("second"));
    EXPECT_EQ(j.readRecords(), records({"first", "second"}));
    EXPECT_EQ(fileBytes(), journalFile(records({"first", "second"})));
}
