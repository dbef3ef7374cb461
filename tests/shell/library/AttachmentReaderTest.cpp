/*
 * Checks how openAttachmentReader finds a library file, waits for it while the cloud still has to
 * deliver it, and reads byte ranges from it, plain or decrypted. The fixture builds a library in a
 * temporary folder; place() describes a file in it and open() asks for a reader, which is empty
 * when nothing usable is there. Arrivals are staged by sleeper hooks that change the folder or the
 * cloud's status during a given pause. Ranges are compared with slices of a known byte pattern.
 */
#include "shell/library/AttachmentReader.hpp"
#include "platform/testing/RecordingSleeper.hpp"

#include "platform/Files.hpp"
#include "platform/testing/ScriptedCloudItems.hpp"
#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryTexts.hpp"

#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace quorin;
using namespace std::chrono_literals;
using Code = LibraryError::Code;
using LibraryCrypto::EnvelopeError;

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
// Small enough that 100 bytes span seven chunks, so ranges can cross several chunk boundaries.
constexpr std::uint64_t smallChunk = 16;

const Bytes libraryKey(32, 0x5a);
const std::string hashName = "ab" + std::string(62, '7');
const std::string rel = "files/ab/" + hashName;

Bytes pattern(std::size_t size) {
    Bytes out(size);
    // 7 is odd, so all 256 byte values come up before the sequence repeats: 3, 10, 17 and so on,
    // with index 36 at 255 and index 37 wrapping to 6. A read shifted by a chunk therefore gives
    // wrong bytes.
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return out;
}

Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// Name and key are bound into the envelope, so the result must be stored under keyName and opened
// with the same key.
Bytes sealed(ByteView plain, const std::string& keyName = rel, ByteView key = libraryKey) {
    return LibraryCrypto::sealChunked(key, keyName, plain, std::nullopt, smallChunk);
}

// The reader waits in steps of 250 ms, so 12 pauses make 3 seconds and 60 make 15.
std::vector<std::chrono::nanoseconds> pauses(std::size_t count) {
    return std::vector<std::chrono::nanoseconds>(count, 250ms);
}

// Yields nullopt when f throws nothing, which then compares unequal to the expected error.
// Exceptions of other types pass through and fail the test.
template <class F> std::optional<LibraryError> libraryErrorOf(F&& f) {
    try {
        f();
    } catch (const LibraryError& error) {
        return error;
    }
    return std::nullopt;
}

template <class F> std::optional<std::string> envelopeErrorOf(F&& f) {
    try {
        f();
    } catch (const EnvelopeError& error) {
        return error.description();
    }
    return std::nullopt;
}

// A drive that runs an action while the folder asks for a file's status: after the
// file was seen and before the reader opens it.
class SwappingCloud : public CloudItems {
  public:
    explicit SwappingCloud(std::function<void()> swap) : swap(std::move(swap)) {}
    UbiquityStatus status(const std::string&) override {
        // exchange empties the member before the action runs, so the swap happens once, at the
        // first status query, however often the folder asks.
        if (swap) std::exchange(swap, nullptr)();
        return {};
    }
    void startDownload(const std::string&) override {}
    std::vector<CloudVersion> unresolvedVersions(const std::string&) override { return {}; }

  private:
    std::function<void()> swap;
};

class AttachmentReaderTest : public ::testing::Test {
  protected:
    AttachmentReaderTest() {
        root = temp / "library";
        outside = temp / "outside";
        fs::create_directories(root / "files" / "ab");
        fs::create_directories(outside);
        // Shared with the folder, so a test can change a file's status while the reader is waiting
        // for it.
        cloud = std::make_shared<ScriptedCloudItems>(temp / "versions");
        folder = std::make_shared<FolderFS>(root, cloud);
    }

    std::string absolute(const std::string& path = rel) const { return (root / path).string(); }
    // The name iCloud gives the placeholder of a file that isn't downloaded: a leading dot and the
    // suffix .icloud.
    fs::path placeholder() const { return root / "files" / "ab" / ("." + hashName + ".icloud"); }

    // Without a key the file is read as it is stored; with one it must be an envelope sealed under
    // path.
    AttachmentPlace place(bool waitForArrival = false, std::optional<Bytes> key = std::nullopt,
                          const std::string& path = rel) const {
        return {folder, absolute(path), path, std::move(key), waitForArrival};
    }

    static void put(const fs::path& path, ByteView bytes) {
        fs::create_directories(path.parent_path());
        files::writeAtomic(path, bytes);
    }
    void put(ByteView bytes) const { put(root / rel, bytes); }

    std::optional<AttachmentReader> open(const AttachmentPlace& where) {
        return openAttachmentReader(where, sleeper);
    }

    quorin::testing::TempFolder tempFolder;
    // Initialised from tempFolder, which therefore has to stay declared before it.
    fs::path temp = tempFolder.path;
    fs::path root;
    fs::path outside;
    std::shared_ptr<ScriptedCloudItems> cloud;
    std::shared_ptr<FolderFS> folder;
    RecordingSleeper sleeper;
};

// A request, and the half-open slice of the content it must return. Equal from and to stand for an
// empty answer.
struct RangeCase {
    std::int64_t offset;
    std::int64_t count;
    std::size_t from;
    std::size_t to;
};

TEST_F(AttachmentReaderTest, PlainFileAnswersAtOnceWithItsSizeAndReadsRanges) {
    const Bytes content = pattern(1000);
    put(content);
    auto reader = open(place());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->length, 1000);
    EXPECT_TRUE(sleeper.pauses().empty());
    EXPECT_TRUE(cloud->downloadRequests().empty());

    // {1, int64Max} would overflow if offset and count were added, so the count has to be cut to
    // the 999 bytes left. An offset past the end gives nothing here, whereas the encrypted reader
    // refuses it.
    const RangeCase cases[] = {
        {0, 1, 0, 1},                                                   // first byte
        {999, 1, 999, 1000},                                            // last byte
        {0, 1000, 0, 1000},                                             // whole file
        {250, 500, 250, 750},                                           // middle
        {990, 100, 990, 1000},                                          // past the end: only up to the end
        {1, int64Max, 1, 1000}, {10, 0, 10, 10}, {1000, 5, 1000, 1000}, // at the end: nothing
        {5000, 5, 1000, 1000},                                          // beyond the end: nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(reader->read(c.offset, c.count), slice(content, c.from, c.to))
            << "offset " << c.offset << " count " << c.count;
}

TEST_F(AttachmentReaderTest, PlainReadRefusesNegativeRanges) {
    put(pattern(100));
    auto reader = open(place());
    ASSERT_TRUE(reader);
    const std::pair<std::int64_t, std::int64_t> cases[] = {{-1, 1}, {0, -1}, {int64Min, 10}, {10, int64Min}};
    for (auto [offset, count] : cases) {
        auto error = libraryErrorOf([&] { reader->read(offset, count); });
        EXPECT_EQ(error, LibraryError(Code::invalidArgument, "Range out of bounds."))
            << offset << " " << count;
    }
    EXPECT_EQ(reader->read(0, 3), slice(pattern(100), 0, 3));
}

TEST_F(AttachmentReaderTest, EmptyFilesHaveNothingToRead) {
    put(Bytes{});
    auto plain = open(place());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->length, 0);
    EXPECT_EQ(plain->read(0, 10), Bytes{});

    put(sealed(Bytes{}));
    auto encrypted = open(place(false, libraryKey));
    ASSERT_TRUE(encrypted);
    EXPECT_EQ(encrypted->length, 0);
    EXPECT_EQ(encrypted->read(0, 10), Bytes{});
    // Even a count of 0 is refused when the offset lies beyond the plain length.
    EXPECT_EQ(envelopeErrorOf([&] { encrypted->read(1, 0); }), "Range out of bounds.");
}

TEST_F(AttachmentReaderTest, AbsentFileWithoutPlaceholderAnswersNoneWithoutWaiting) {
    EXPECT_FALSE(open(place()));
    EXPECT_FALSE(open(place(false, libraryKey)));
    EXPECT_TRUE(sleeper.pauses().empty());
    EXPECT_TRUE(cloud->downloadRequests().empty());
}

TEST_F(AttachmentReaderTest, WhatIsNoRegularFileCountsAsAbsent) {
    put(outside / "secret", asBytes("outside"));
    put(root / "files" / "cd" / "inside", asBytes("inside"));
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    // Opening a fifo for reading normally blocks until a writer appears, so the reader has to turn
    // it away without such an open.
    const Case cases[] = {
        {"folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"link outside", [&](const fs::path& at) { fs::create_symlink(outside / "secret", at); }},
        {"link inside",
         [&](const fs::path& at) { fs::create_symlink(root / "files" / "cd" / "inside", at); }},
        {"fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        // remove_all deletes a link itself and not its target, so the link targets survive from
        // case to case.
        fs::remove_all(root / rel);
        c.make(root / rel);
        EXPECT_FALSE(open(place())) << c.what;
        EXPECT_TRUE(sleeper.pauses().empty()) << c.what;
    }

    // A link on the way to the file leads nowhere either.
    fs::remove_all(root / "files" / "ab");
    // A regular file of the right name waits at the end of the linked folder, so a check of the
    // last path part alone would accept it.
    put(outside / hashName, asBytes("outside"));
    fs::create_symlink(outside, root / "files" / "ab");
    EXPECT_FALSE(open(place()));
    EXPECT_TRUE(sleeper.pauses().empty());
}

TEST_F(AttachmentReaderTest, ThingSwappedInAfterTheCheckIsNotOpened) {
    put(outside / "secret", asBytes("outside"));
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"link", [&](const fs::path& at) { fs::create_symlink(outside / "secret", at); }},
        {"fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"folder", [](const fs::path& at) { fs::create_directory(at); }},
    };
    for (const auto& c : cases) {
        put(asBytes("the attachment"));
        const fs::path at = root / rel;
        // Each case needs a new folder and cloud, since the swap runs only once. It holds
        // references to at and c, which end with this pass.
        folder = std::make_shared<FolderFS>(root, std::make_shared<SwappingCloud>([&] {
                                                fs::remove(at);
                                                c.make(at);
                                            }));
        EXPECT_FALSE(open(place())) << c.what;
        fs::remove_all(at);
    }
}

TEST_F(AttachmentReaderTest, AwaitedFileThatArrivesAfterThreeSecondsIsAnswered) {
    const Bytes content = pattern(300);
    sleeper.setHook([&](std::size_t index) {
        // The index counts from 0, so the file arrives during the twelfth pause, after 12 times
        // 250 ms.
        if (index == 11) put(content);
    });
    auto reader = open(place(true));
    ASSERT_TRUE(reader);
    EXPECT_EQ(sleeper.pauses(), pauses(12));
    EXPECT_EQ(cloud->downloadRequests(), Strings{absolute()});
    EXPECT_EQ(reader->length, 300);
    EXPECT_EQ(reader->read(0, 300), content);
}

TEST_F(AttachmentReaderTest, StuckFileIsGivenUpAfterSixtyPausesWithOneDownloadRequest) {
    struct Case {
        const char* what;
        bool waitForArrival;
        std::function<void()> arrange;
    };
    // A placeholder, or a file whose status says not downloaded, makes the reader wait even when
    // waitForArrival is false. All four cases give up after 60 pauses, which is 15 seconds.
    const Case cases[] = {
        {"awaited, never arrives", true, [] {}},
        {"placeholder only", false, [&] { put(placeholder(), asBytes("")); }},
        {"placeholder only, awaited", true, [&] { put(placeholder(), asBytes("")); }},
        {"in the cloud only", false,
         [&] {
             put(asBytes("content"));
             cloud->setStatus(absolute(), {.downloaded = false, .cloudItem = true});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root / "files" / "ab");
        fs::create_directories(root / "files" / "ab");
        cloud->clearRecords();
        // A sleeper for this case alone, so the pauses of earlier cases aren't counted; the
        // cloud's records are cleared above for the same reason.
        RecordingSleeper fresh;
        c.arrange();
        EXPECT_FALSE(openAttachmentReader(place(c.waitForArrival), fresh));
        EXPECT_EQ(fresh.pauses(), pauses(60));
        EXPECT_EQ(cloud->downloadRequests(), Strings{absolute()});
    }
}

TEST_F(AttachmentReaderTest, PlaceholderIsWaitedForEvenWhenArrivalIsNotExpected) {
    put(placeholder(), asBytes(""));
    const Bytes content = pattern(40);
    sleeper.setHook([&](std::size_t index) {
        if (index != 4) return;
        put(content);
        fs::remove(placeholder());
    });
    auto reader = open(place(false));
    ASSERT_TRUE(reader);
    EXPECT_EQ(sleeper.pauses(), pauses(5));
    EXPECT_EQ(cloud->downloadRequests(), Strings{absolute()});
    EXPECT_EQ(reader->read(0, 40), content);
}

TEST_F(AttachmentReaderTest, CloudFileDownloadingThenDownloadedIsAnswered) {
    const Bytes content = pattern(64);
    put(content);
    // The file is already in the folder, but its status decides: it's read only once the third
    // pause has marked it downloaded.
    cloud->setStatus(absolute(), {.downloaded = false, .cloudItem = true});
    sleeper.setHook([&](std::size_t index) {
        if (index == 2) cloud->setStatus(absolute(), {.downloaded = true, .cloudItem = true});
    });
    auto reader = open(place(false));
    ASSERT_TRUE(reader);
    EXPECT_EQ(sleeper.pauses(), pauses(3));
    EXPECT_EQ(cloud->downloadRequests(), Strings{absolute()});
    EXPECT_EQ(reader->length, 64);
    EXPECT_EQ(reader->read(0, 64), content);
}

TEST_F(AttachmentReaderTest, EncryptedFileAnswersItsPlainLengthAndPlainRanges) {
    const Bytes content = pattern(100); // seven chunks of 16, the last holding 4
    put(sealed(content));
    auto reader = open(place(false, libraryKey));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->length, 100);
    // The stored file is longer by the header and one tag for each of the seven chunks, and length
    // must not include them.
    EXPECT_NE(static_cast<std::uintmax_t>(reader->length), fs::file_size(root / rel));
    EXPECT_TRUE(sleeper.pauses().empty());

    // Byte n lies in chunk n / 16: {15, 2} takes the last byte of chunk 0 and the first of chunk
    // 1, and {10, 70} runs from chunk 0 into chunk 4, where byte 79 lies.
    const RangeCase cases[] = {
        {0, 10, 0, 10},          // first ten bytes
        {0, 1, 0, 1},            // first byte
        {99, 1, 99, 100},        // last byte
        {15, 2, 15, 17},         // across one chunk boundary
        {16, 16, 16, 32},        // exactly one chunk
        {10, 70, 10, 80},        // across several chunks
        {96, 4, 96, 100},        // the short last chunk
        {0, 100, 0, 100},        // everything
        {90, 1000, 90, 100},     // cut at the plain length
        {50, int64Max, 50, 100}, // a count that would overflow the end
        {100, 5, 100, 100},      // at the plain length: nothing
        {30, 0, 30, 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reader->read(c.offset, c.count), slice(content, c.from, c.to))
            << "offset " << c.offset << " count " << c.count;

    // Offset 100, the plain length, is still allowed; 101 isn't, whatever the count.
    const std::pair<std::int64_t, std::int64_t> refused[] = {
        {101, 0}, {101, 5}, {-1, 1}, {0, -1}, {int64Max, 1}};
    for (auto [offset, count] : refused)
        EXPECT_EQ(envelopeErrorOf([&] { reader->read(offset, count); }), "Range out of bounds.")
            << offset << " " << count;
}

TEST_F(AttachmentReaderTest, UnusableEnvelopeAnswersNone) {
    const Bytes content = pattern(100);
    const Bytes good = sealed(content);
    // The last chunk holds 4 bytes and a 16-byte tag, so cut(20) leaves six whole chunks that are
    // each intact. The file must still be refused, or a truncated attachment would pass for a
    // shorter one.
    auto cut = [&](std::size_t bytes) { return slice(good, 0, good.size() - bytes); };
    Bytes flipped = good;
    // Alters the tag of the last chunk. As open() must answer none, the damage has to be found
    // before the first read.
    flipped.back() ^= 0x01;
    struct Case {
        const char* what;
        Bytes stored;
    };
    const Case cases[] = {
        {"last chunk cut by a byte", cut(1)},
        {"last chunk cut off whole", cut(20)},
        {"last chunk altered", flipped},
        {"only the header", slice(good, 0, LibraryCrypto::headerSize)},
        {"shorter than the header", slice(good, 0, 5)},
        {"not an envelope", content},
        {"whole-file envelope", LibraryCrypto::sealWhole(libraryKey, rel, content)},
        {"sealed under another name", sealed(content, "files/cd/" + std::string(64, 'c'))},
        {"sealed with another key", sealed(content, rel, Bytes(32, 0x11))},
    };
    for (const auto& c : cases) {
        put(c.stored);
        EXPECT_FALSE(open(place(false, libraryKey))) << c.what;
    }
    // The untouched envelope opens in the same setup, so the refusals above come from the stored
    // bytes. None of them was waited for.
    put(good);
    EXPECT_TRUE(open(place(false, libraryKey)));
    EXPECT_TRUE(sleeper.pauses().empty());
}

TEST_F(AttachmentReaderTest, PlainFileCutAfterOpeningFailsTheRangesItLost) {
    const Bytes content = pattern(1000);
    put(content);
    auto reader = open(place());
    ASSERT_TRUE(reader);
    // Shortens the same file in place, so the open reader is affected, unlike after put(), which
    // swaps in another file.
    fs::resize_file(root / rel, 400);

    const LibraryError changed(Code::unreadable, "The file kept changing while it was read.");
    // The reader still goes by the 1000 bytes it found on opening. 300 to 500 is lost in part and
    // 900 to 950 wholly; both must throw instead of returning fewer bytes.
    EXPECT_EQ(libraryErrorOf([&] { reader->read(300, 200); }), changed);
    EXPECT_EQ(libraryErrorOf([&] { reader->read(900, 50); }), changed);
    // What is still there reads, and the reader stays usable after the errors.
    EXPECT_EQ(reader->read(0, 400), slice(content, 0, 400));
}

TEST_F(AttachmentReaderTest, EncryptedFileCutAfterOpeningFailsTheChunksItLost) {
    const Bytes content = pattern(100);
    put(sealed(content));
    auto reader = open(place(false, libraryKey));
    ASSERT_TRUE(reader);
    // Header and the first two chunks stay.
    fs::resize_file(root / rel, LibraryCrypto::headerSize + 2 * (smallChunk + LibraryCrypto::tagSize));

    // Bytes 40 to 49 lie in chunks 2 and 3, which are gone. Bytes 0 to 31 fill chunks 0 and 1 and
    // still decrypt, though the file has lost its end.
    EXPECT_EQ(envelopeErrorOf([&] { reader->read(40, 10); }), "The file is incomplete.");
    EXPECT_EQ(envelopeErrorOf([&] { reader->read(0, 100); }), "The file is incomplete.");
    EXPECT_EQ(reader->read(0, 32), slice(content, 0, 32));
}

TEST_F(AttachmentReaderTest, ReaderKeepsReadingTheFileItOpened) {
    const Bytes content = pattern(500);
    put(content);
    auto reader = open(place());
    ASSERT_TRUE(reader);

    // Replaced by another file and the folder file system dropped: still the opened bytes.
    put(pattern(20));
    // The reader must hold the file open by itself: later reads may need neither the path nor this
    // FolderFS.
    folder.reset();
    EXPECT_EQ(reader->length, 500);
    EXPECT_EQ(reader->read(100, 300), slice(content, 100, 400));
}

TEST_F(AttachmentReaderTest, OneReaderServesSeveralThreadsAtOnce) {
    const Bytes content = pattern(4096);
    put(content);
    auto plain = open(place());
    put(root / "files" / "ab" / "sealed", sealed(content, "files/ab/sealed"));
    auto encrypted = open(place(false, libraryKey, "files/ab/sealed"));
    ASSERT_TRUE(plain);
    ASSERT_TRUE(encrypted);

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Offset and count end at 3999 + 96 = 4095 at most, within the 4096 bytes, so no
                // slice runs past the content and no read is cut short.
                const std::size_t offset = static_cast<std::size_t>((t * 509 + i * 37) % 4000);
                const std::size_t count = static_cast<std::size_t>(1 + (i * 13) % 96);
                const Bytes expected = slice(content, offset, offset + count);
                const auto& reader = (i % 2 == 0) ? *plain : *encrypted;
                if (reader.read(static_cast<std::int64_t>(offset), static_cast<std::int64_t>(count)) !=
                    expected)
                    ++wrong;
            }
        });
    // The threads use the readers, the content and the counter by reference, so they must end
    // before the total is read and these locals go.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
