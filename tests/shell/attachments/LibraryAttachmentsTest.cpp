// Attachments read by byte ranges through the cache, against a real library service on a temp
// folder, plain and encrypted; and the cache's own rules (reuse, age, size, retries, emptying)
// with the opens counted.
#include "shell/attachments/LibraryAttachments.hpp"

#include "platform/Crypto.hpp"
#include "tests/shell/library/LibraryServiceFixture.hpp"

#include <atomic>
#include <thread>

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;

namespace {

using Code = AttachmentError::Code;

// What a read throws: the error's code, or nothing when it answered.
std::optional<Code> failureOf(LibraryAttachments& attachments, const std::string& hash, std::uint64_t first,
                              std::uint64_t last) {
    try {
        attachments.read(hash, first, last);
    } catch (const AttachmentError& error) {
        return error.code();
    }
    return std::nullopt;
}

// Counts how often the source resolves a hash and opens a file.
struct CountedSource {
    explicit CountedSource(AttachmentSource inner) : inner(std::move(inner)) {}

    // The returned functions hold a pointer to this object, so it must outlive the cache that uses
    // them and must not be moved meanwhile.
    AttachmentSource source() {
        return {[this](const std::string& hash) {
                    ++places;
                    return inner.place(hash);
                },
                [this](const AttachmentPlace& place) {
                    ++opens;
                    return inner.open(place);
                }};
    }

    AttachmentSource inner;
    // Atomic because one test reads through the cache from several threads at once.
    std::atomic<int> places = 0;
    std::atomic<int> opens = 0;
};

// A sizeable attachment, so that encrypted ranges cross chunks.
std::string pictureBytes() {
    std::string bytes;
    // Numbered pieces make the bytes differ along the file, so a range read from the wrong offset
    // shows up as wrong text.
    for (int i = 0; bytes.size() < 150'000; ++i)
        bytes += "pixel " + std::to_string(i) + ";";
    return bytes;
}

class AttachmentsTest : public LibraryServiceTest {
  protected:
    // An open device library, protected by a passphrase when told.
    void openLibrary(bool encrypted) {
        plainDeviceLibrary();
        // The library service is used through on throughout these tests, while the cache is called
        // directly from the test's own thread.
        on([&] { service->start(); });
        if (encrypted) on([&] { service->setPassphrase("correct horse"); });
    }

    std::string attach(const std::string& content) {
        // A file is stored under the SHA-256 of its content, in a folder named by the first two
        // hex digits. The tests use that hash as the attachment's name.
        const auto hash = crypto::hex(crypto::sha256(asBytes(content)));
        on([&] {
            // The precondition asks for a file that does not exist yet, so attaching the same
            // content twice in a test is not a plain overwrite.
            service->writeFile("files/" + hash.substr(0, 2) + "/" + hash, asBytes(content),
                               IfMatch::absent());
        });
        return hash;
    }

    // Declared before attachments, which is given functions pointing into it. Members are
    // destroyed in reverse order, so the cache goes first.
    CountedSource counted{librarySource(service)};
    LibraryAttachments attachments{counted.source(), clock};
};

class AttachmentRanges : public AttachmentsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AttachmentRanges, AreReadByInclusiveRangesOfThePlainContent) {
    openLibrary(GetParam());
    const auto content = pictureBytes();
    const auto hash = attach(content);

    // The size is that of the plain content, also for the encrypted library, where the stored file
    // need not have the same length.
    EXPECT_EQ(attachments.info(hash), (LibraryFileInfo{content.size(), std::nullopt}));
    struct Range {
        std::uint64_t first;
        std::uint64_t last;
    };
    // Both ends are included, so {0, 0} is one byte. The second and third ranges lie across bytes
    // 65,536 and 131,072, multiples of 64 KiB, and the last takes the whole file.
    const Range ranges[] = {{0, 0},
                            {65'530, 65'545},
                            {131'071, 131'073},
                            {content.size() - 1, content.size() - 1},
                            {0, content.size() - 1}};
    for (const auto& range : ranges)
        EXPECT_EQ(toString(attachments.read(hash, range.first, range.last)),
                  content.substr(range.first, range.last - range.first + 1))
            << range.first << "-" << range.last;

    // The last valid byte is size - 1. A range that starts inside but ends at size is refused
    // whole, not shortened, and so is one whose end lies before its start.
    const Range outside[] = {{content.size(), content.size()}, {10, content.size()}, {5, 4}};
    for (const auto& range : outside)
        EXPECT_EQ(failureOf(attachments, hash, range.first, range.last), Code::fileDoesNotExist)
            << range.first << "-" << range.last;
}

TEST_P(AttachmentRanges, AnUnknownHashOrANameThatIsNoHashHasNoFile) {
    openLibrary(GetParam());
    attach("something else");
    // Three ways to have no file: a proper hash that was not stored, a path instead of a hash, and
    // 64 characters that are not hex digits. All look the same to the caller.
    for (const std::string& name :
         {crypto::hex(crypto::sha256(asBytes("never written"))), std::string("../x"), std::string(64, 'G')}) {
        EXPECT_EQ(attachments.info(name), std::nullopt) << name;
        EXPECT_EQ(failureOf(attachments, name, 0, 0), Code::fileDoesNotExist) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, AttachmentRanges, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "encrypted" : "plain"; });

TEST_F(AttachmentsTest, AOneByteFileHasByteZeroOnly) {
    openLibrary(false);
    const auto hash = attach("x");
    EXPECT_EQ(toString(attachments.read(hash, 0, 0)), "x");
    EXPECT_EQ(failureOf(attachments, hash, 1, 1), Code::fileDoesNotExist);
}

TEST_F(AttachmentsTest, WithoutALibraryThereIsNoFile) {
    // No library is opened in this test, so even a well-formed hash finds nothing and no exception
    // other than the usual one comes out.
    const auto hash = crypto::hex(crypto::sha256(asBytes("x")));
    EXPECT_EQ(attachments.info(hash), std::nullopt);
    EXPECT_EQ(failureOf(attachments, hash, 0, 0), Code::fileDoesNotExist);
}

TEST_F(AttachmentsTest, ManyRangesWithinThirtySecondsOpenTheFileOnce) {
    openLibrary(true);
    const auto content = pictureBytes();
    const auto hash = attach(content);

    // The reads happen at 0, 2.9 and so on up to 26.1 seconds, and the clock stands at 29 seconds
    // after the loop. One opening and one lookup must serve all ten.
    for (std::uint64_t i = 0; i < 10; ++i) {
        EXPECT_EQ(toString(attachments.read(hash, i * 1000, i * 1000 + 99)), content.substr(i * 1000, 100));
        clock.advance(2900ms);
    }
    EXPECT_EQ(counted.places, 1);
    EXPECT_EQ(counted.opens, 1);

    // Thirty seconds after it was opened, the file is opened again.
    clock.advance(1s);
    // Exactly 30 seconds after the opening but just 3.9 after the last read. The file is opened
    // again, so age counts from the opening and reading does not prolong it.
    EXPECT_EQ(toString(attachments.read(hash, 0, 4)), content.substr(0, 5));
    EXPECT_EQ(counted.opens, 2);
}

TEST_F(AttachmentsTest, TheSeventeenthFileDropsTheOneOpenedFirst) {
    openLibrary(false);
    std::vector<std::string> hashes;
    // The cache keeps sixteen files, so the seventeenth pushes one out. Different contents give
    // different hashes, and thus separate entries.
    for (int i = 0; i < 17; ++i) {
        hashes.push_back(attach("attachment " + std::to_string(i)));
        ASSERT_TRUE(attachments.info(hashes.back()));
        // Gives each file its own opening time, so that which one is oldest is not left to chance.
        clock.advance(1ms);
    }
    ASSERT_EQ(counted.opens, 17);

    // The second file is read before the first on purpose: opening the first again needs room and
    // could push the second out.
    EXPECT_EQ(toString(attachments.read(hashes[1], 0, 9)), "attachment");
    EXPECT_EQ(counted.opens, 17) << "the second file is still kept";
    EXPECT_EQ(toString(attachments.read(hashes[0], 0, 9)), "attachment");
    EXPECT_EQ(counted.opens, 18) << "the first file was dropped";
}

TEST_F(AttachmentsTest, AFileReplacedByAShorterOneIsOpenedAgainAndItsRangeCheckedAnew) {
    openLibrary(false);
    const auto hash = attach("twelve bytes");
    ASSERT_EQ(toString(attachments.read(hash, 0, 5)), "twelve");

    // Another program cuts the file short under the kept reader.
    auto place = on([&] { return service->attachmentPlace(hash); });
    ASSERT_TRUE(place);
    // The stream is a temporary that closes at the end of this statement, so the five bytes are on
    // disk before the next read.
    std::ofstream(place->abs, std::ios::binary | std::ios::trunc) << "short";
    // Bytes 7 to 11 were valid for the twelve-byte file. The kept reader cannot deliver them, so
    // the file is opened a second time and the range is checked against the new size of 5. The
    // answer is therefore a missing file, not undecodable data.
    EXPECT_EQ(failureOf(attachments, hash, 7, 11), Code::fileDoesNotExist);
    EXPECT_EQ(counted.opens, 2);
    EXPECT_EQ(toString(attachments.read(hash, 0, 4)), "short");
}

TEST_F(AttachmentsTest, ALibraryChangeMakesTheNextReadOpenTheFileAgain) {
    openLibrary(true);
    const auto hash = attach("a recording");
    ASSERT_EQ(toString(attachments.read(hash, 2, 10)), "recording");
    // Without this the second read would use the kept reader and the count would stay at one.
    attachments.empty();
    EXPECT_EQ(toString(attachments.read(hash, 2, 10)), "recording");
    EXPECT_EQ(counted.opens, 2);
}

class EndedLibrary : public AttachmentsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EndedLibrary, ServesNothingOnceTheCacheIsEmptied) {
    const bool forget = GetParam();
    openLibrary(true);
    const auto hash = attach("a picture");
    // Puts the file into the cache first. Otherwise the test could not show that emptying removes
    // it.
    ASSERT_TRUE(attachments.info(hash));
    on([&] { forget ? service->forgetLibrary() : service->closeLibrary(); });
    // Drops the reader opened above. The next lookup has to ask the library again, which no longer
    // has the file to offer.
    attachments.empty();
    EXPECT_EQ(attachments.info(hash), std::nullopt);
    EXPECT_EQ(failureOf(attachments, hash, 0, 0), Code::fileDoesNotExist);
}

INSTANTIATE_TEST_SUITE_P(ClosedAndForgotten, EndedLibrary, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "forgotten" : "closed"; });

// The calls that can change which library is open, where it lives or its key.
TEST(LibraryCallsEmptyingTheCache, AreTheSetupUnlockCloudMovePassphraseCalls) {
    struct Case {
        std::string_view method;
        bool succeeded;
        bool empties;
    };
    // Setup, unlock and cloud calls empty the cache when they succeed. Setting or changing the
    // passphrase and moving the library empty it even when they fail. Reads, writes and queries
    // leave it alone.
    const Case cases[] = {
        {"libSetup", true, true},
        {"libSetup", false, false},
        {"libUnlock", true, true},
        {"libUnlock", false, false},
        {"libSetCloud", true, true},
        {"libSetCloud", false, false},
        {"libSetPassphrase", true, true},
        {"libSetPassphrase", false, true},
        {"libMove", true, true},
        {"libMove", false, true},
        {"libChangePassphrase", true, true},
        {"libChangePassphrase", false, true},
        {"libRead", true, false},
        {"libWrite", true, false},
        {"libInfo", true, false},
        {"placesList", true, false},
    };
    const SystemClock clock;
    for (const auto& c : cases) {
        int opens = 0;
        // Each row gets a new cache over a source that finds a one-byte file for any hash, so
        // opens counts this row alone.
        LibraryAttachments attachments(
            {[](const std::string&) { return AttachmentPlace{}; },
             [&](const AttachmentPlace&) {
                 ++opens;
                 return AttachmentReader{1, [](std::int64_t, std::int64_t) { return toBytes("x"); }};
             }},
            clock);
        ASSERT_TRUE(attachments.info("a"));
        EXPECT_EQ(LibraryAttachments::emptiesAfter(c.method, c.succeeded), c.empties) << c.method;
        attachments.afterLibraryCall(c.method, c.succeeded);
        ASSERT_TRUE(attachments.info("a"));
        // The first info opened the file once. The second opens it again if the call emptied the
        // cache, giving 2, and is served from the kept entry otherwise, giving 1.
        EXPECT_EQ(opens, c.empties ? 2 : 1) << c.method << (c.succeeded ? " succeeded" : " failed");
    }
}

TEST_F(AttachmentsTest, AChangedPassphraseOpensTheFileAgainWithTheKeyNowInForce) {
    openLibrary(true);
    const auto hash = attach("a sealed picture");
    ASSERT_TRUE(attachments.info(hash));
    ASSERT_TRUE(on([&] { return service->changePassphrase("correct horse", "battery staple"); }));
    // The kept reader was opened under the old key. Reporting the call drops it, so the read below
    // opens the file anew; bytes 9 to 15 are the word "picture".
    attachments.afterLibraryCall("libChangePassphrase", true);
    EXPECT_EQ(toString(attachments.read(hash, 9, 15)), "picture");
    EXPECT_EQ(counted.opens, 2);
}

TEST_F(AttachmentsTest, AGoneServiceHasNoFiles) {
    openLibrary(false);
    const auto hash = attach("a picture");
    // The file has not been looked up yet, so this is a first request to a source whose service no
    // longer exists. It must answer with nothing instead of failing.
    on([&] { service.reset(); });
    EXPECT_EQ(attachments.info(hash), std::nullopt);
}

// Reads whose reader fails or comes back short, against a scripted source.
class FailingReads : public ::testing::Test {
  protected:
    // shortOne returns one byte fewer than asked, and throwing fails in the middle of a read. Both
    // open normally, so the trouble shows up at the read itself.
    enum class Reader { good, shortOne, throwing };

    AttachmentReader readerFor(Reader kind) {
        return {10, [kind](std::int64_t offset, std::int64_t count) {
                    if (kind == Reader::throwing) throw std::runtime_error("sealed bytes that do not open");
                    auto bytes = toBytes(std::string("0123456789").substr(offset, count));
                    if (kind == Reader::shortOne) bytes.pop_back();
                    return bytes;
                }};
    }

    // The readers the file opens as, in turn; after them, no file.
    std::vector<Reader> readers;
    // The position in readers as well as the count: it advances when a file was really opened, not
    // when the list has run out.
    std::size_t opens = 0;
    ManualClock clock;
    LibraryAttachments attachments{{[](const std::string&) { return AttachmentPlace{}; },
                                    [this](const AttachmentPlace&) -> std::optional<AttachmentReader> {
                                        if (opens >= readers.size()) return std::nullopt;
                                        return readerFor(readers[opens++]);
                                    }},
                                   clock};
};

TEST_F(FailingReads, AFailedReadIsTriedOnceMoreOnAFreshlyOpenedFile) {
    struct Case {
        std::vector<Reader> readers;
        std::optional<Code> failure;
        std::size_t opens;
    };
    // One failed read earns one retry on a new reader. With {shortOne, shortOne, good} the third
    // is left unused: two opens, then cannotDecodeContentData. With {shortOne} alone the retry
    // finds no file, so the error is fileDoesNotExist after one open.
    const Case cases[] = {
        {{Reader::shortOne, Reader::good}, std::nullopt, 2},
        {{Reader::throwing, Reader::good}, std::nullopt, 2},
        {{Reader::shortOne, Reader::shortOne, Reader::good}, Code::cannotDecodeContentData, 2},
        {{Reader::throwing, Reader::throwing}, Code::cannotDecodeContentData, 2},
        {{Reader::shortOne}, Code::fileDoesNotExist, 1},
    };
    for (const auto& c : cases) {
        readers = c.readers;
        opens = 0;
        // The reader kept from the previous row must go, or it would serve this row and the new
        // list would not be used.
        attachments.empty();
        EXPECT_EQ(failureOf(attachments, "a", 2, 5), c.failure) << "after " << c.readers.size() << " readers";
        EXPECT_EQ(opens, c.opens);
    }
    // The freshly opened file is the one kept.
    readers = {Reader::shortOne, Reader::good};
    opens = 0;
    attachments.empty();
    EXPECT_EQ(toString(attachments.read("a", 2, 5)), "2345");
    // Served by the reader that the retry opened, which is why the count below is still 2.
    EXPECT_EQ(toString(attachments.read("a", 0, 9)), "0123456789");
    EXPECT_EQ(opens, 2u);
}

TEST(AttachmentSource, ALibraryThatFailsToAnswerHasNoFile) {
    const SystemClock clock;
    LibraryAttachments attachments({[](const std::string&) -> std::optional<AttachmentPlace> {
                                        // An exception from the lookup does not pass through the
                                        // cache: info answers with nothing and read reports a
                                        // missing file.
                                        throw std::logic_error("asked on the library queue itself");
                                    },
                                    [](const AttachmentPlace&) { return std::optional<AttachmentReader>(); }},
                                   clock);
    EXPECT_EQ(attachments.info("a"), std::nullopt);
    EXPECT_EQ(failureOf(attachments, "a", 0, 0), Code::fileDoesNotExist);
}

// The library's queue may empty the cache (a change report) while a lookup waits for that
// queue: the lookup must not hold the cache's lock then.
TEST(AttachmentSource, IsAskedWithoutTheCacheLocked) {
    const SystemClock clock;
    // The source functions need the cache before it exists, so they go through this pointer. It is
    // set before the first read, which is when they are first called.
    LibraryAttachments* self = nullptr;
    LibraryAttachments attachments(
        {[&](const std::string&) {
             // Another thread empties the cache and is waited for in the middle of the lookup. If
             // the lookup held the cache's lock, both would wait for each other and the test would
             // hang rather than report a failure.
             std::thread([&] { self->empty(); }).join();
             return AttachmentPlace{};
         },
         [&](const AttachmentPlace&) {
             // The same check for the opening of the file, which is a separate call to the source.
             std::thread([&] { self->empty(); }).join();
             return AttachmentReader{3, [](std::int64_t, std::int64_t count) { return Bytes(count, 'z'); }};
         }},
        clock);
    self = &attachments;
    // The cache was emptied while the file was being looked up and opened, yet the read still gets
    // its three bytes from the reader just opened.
    EXPECT_EQ(toString(attachments.read("a", 0, 2)), "zzz");
}

TEST_F(AttachmentsTest, ReadsFromManyThreadsWhileTheCacheEmptiesAllGetTheirBytes) {
    openLibrary(true);
    const auto content = pictureBytes();
    const auto hash = attach(content);
    std::atomic<int> wrong = 0;
    std::atomic<bool> reading = true;
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            for (std::uint64_t i = 0; i < 25; ++i) {
                // The four threads cover different stretches in steps of 1400 bytes, each read
                // 1500 long. The last starts at 99 * 1400 = 138,600 and ends at 140,099, inside
                // the at least 150,000 bytes, so a refusal would be an error.
                const auto first = (t * 25 + i) * 1400;
                try {
                    if (toString(attachments.read(hash, first, first + 1499)) != content.substr(first, 1500))
                        ++wrong;
                } catch (const AttachmentError&) {
                    // Failures are counted because an exception leaving a thread's function would
                    // end the whole test program.
                    ++wrong;
                }
            }
        });
    // Empties without pause, so entries vanish between and during reads. A read that has its
    // reader must finish with it all the same.
    std::thread emptier([&] {
        while (reading)
            attachments.empty();
    });
    for (auto& reader : readers)
        reader.join();
    // Cleared after the readers have finished, so that emptying goes on during all their reads,
    // and before the join, which would otherwise wait forever.
    reading = false;
    emptier.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
