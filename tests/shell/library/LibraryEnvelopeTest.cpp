/*
 * Pins down the library's envelope format: sealing, reading the header, opening in one go and
 * opening chunk by chunk. An envelope is a 17-byte header followed by ciphertext, with one 16-byte
 * tag for a whole envelope or one for each chunk of a chunked one. Known vectors come first, then
 * lengths, refusals and altered envelopes. The StreamReader tests follow the path a partial read
 * takes: readEnvelopeHeader gives a layout, the layout joins a file key and a read callback in a
 * reader, and the reader fetches and authenticates just the chunks a range needs. The helpers log
 * those fetches so that tests can compare them.
 */
#include "EnvelopeErrorOf.hpp"
#include "LibraryFormatVectors.hpp"

#include "platform/Crypto.hpp"
#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryError.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

using namespace quorin;
using quorin::testing::errorOf;
using namespace quorin::LibraryCrypto;
using quorin::testing::formatVectors;
using quorin::testing::hexField;

namespace {

// KnownAnswers asserts that the vector file holds this same key, so the two have to change
// together.
const Bytes libraryKey =
    quorin::testing::unhex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
const std::string noteName = "notes/welcome.qnote";
const std::string fileName = "files/attachment.bin";
// A whole envelope takes a 12-byte nonce. A chunked one takes an 8-byte prefix, to which each
// chunk adds its index in four bytes. Fixed values make the small samples the same on every run.
const Bytes fixedNonce(12, 0x42);
const Bytes fixedPrefix(8, 0x24);

// Gives 3, 10, 17 and so on, wrapping at 256: index 36 gives 255 and index 37 gives 6. Since 7 is
// odd, 256 bytes pass before the sequence repeats, so neighbouring 16-byte chunks differ and a
// mix-up shows in the plaintext.
Bytes pattern(std::size_t size) {
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return out;
}

// Takes the half-open range from..to. Nothing is clipped here, so callers must keep from <= to <=
// size, which is why some of them apply std::min first.
Bytes slice(ByteView bytes, std::size_t from, std::size_t to) {
    return Bytes(bytes.begin() + from, bytes.begin() + to);
}

struct Read {
    std::uint64_t offset;
    std::size_t length;
    bool operator==(const Read&) const = default;
};

// A stored file read by offset, giving fewer bytes past its end, and noting every read.
struct StoredFile {
    Bytes bytes;
    // Shared with the callback, so a test sees the reads made by a reader built earlier and can
    // clear the log between calls.
    std::shared_ptr<std::vector<Read>> reads = std::make_shared<std::vector<Read>>();

    StreamReader::ReadAt readAt() const {
        // The bytes are captured by copy, so the callback does not depend on this object's
        // lifetime.
        return [bytes = bytes, reads = reads](std::uint64_t offset, std::size_t length) {
            // Noted before the bounds check, so a read past the end shows up in the log too.
            reads->push_back({offset, length});
            if (offset >= bytes.size()) return Bytes();
            // Clips at the end of the file: in a file of 150 bytes, a read of 32 at offset 130
            // gives 20 bytes.
            auto end = std::min<std::uint64_t>(bytes.size(), offset + length);
            return Bytes(bytes.begin() + offset, bytes.begin() + end);
        };
    }
};

// The layout comes from the envelope and the bytes from the file, so a test can make the two
// disagree. The name goes into the file key and must be the one used for sealing.
StreamReader readerFor(const Bytes& envelope, const StoredFile& file, const std::string& name = fileName) {
    return StreamReader(readEnvelopeHeader(envelope, envelope.size()), fileKey(libraryKey, name),
                        file.readAt());
}

// Every way a caller can take data out of an envelope must refuse a changed one.
void expectRefused(const Bytes& envelope, const std::string& name, const std::string& what) {
    try {
        openEnvelope(libraryKey, name, envelope);
        // Records the failure without leaving, so the reader below is tried as well.
        ADD_FAILURE() << what << ": opened";
    } catch (const EnvelopeError&) {
    }
    std::optional<StreamLayout> layout;
    try {
        layout = readEnvelopeHeader(envelope, envelope.size());
    } catch (const EnvelopeError&) {
    }
    // A header that cannot be read is a refusal in itself. Envelopes in whole mode end here, since
    // they have no stream layout.
    if (!layout) return;
    StoredFile file{envelope};
    StreamReader reader(*layout, fileKey(libraryKey, name), file.readAt());
    // Chunks are authenticated one at a time, so those before the change may still open. It is
    // enough that one of them fails, and the loop stops there.
    bool everyChunkOpened = true;
    try {
        for (std::uint64_t i = 0; i < layout->count; ++i)
            reader.openChunk(static_cast<std::int64_t>(i));
    } catch (const EnvelopeError&) {
        everyChunkOpened = false;
    }
    EXPECT_FALSE(everyChunkOpened) << what << ": every chunk opened through the reader";
}

struct Sample {
    const char* what;
    Bytes envelope;
    std::string name;
};

// Kept small because a later test alters these at each byte position. 40 bytes make chunks of 16,
// 16 and 8, 32 bytes make two full ones, and empty content still makes one chunk holding nothing
// but its tag.
std::vector<Sample> smallSamples() {
    return {
        {"whole", sealWhole(libraryKey, noteName, pattern(40), fixedNonce), noteName},
        {"whole, empty", sealWhole(libraryKey, noteName, {}, fixedNonce), noteName},
        {"three chunks", sealChunked(libraryKey, fileName, pattern(40), fixedPrefix, 16), fileName},
        {"two full chunks", sealChunked(libraryKey, fileName, pattern(32), fixedPrefix, 16), fileName},
        {"chunked, empty", sealChunked(libraryKey, fileName, {}, fixedPrefix, 16), fileName},
    };
}

std::string flipName(const char* what, std::size_t i) {
    return std::string(what) + " at " + std::to_string(i);
}

} // namespace

TEST(LibraryEnvelope, KnownAnswers) {
    auto key = hexField(formatVectors(), "libraryKey");
    ASSERT_EQ(key, libraryKey);
    // A vector with a "nonce" is a whole envelope; the others are chunked. With the nonce given,
    // sealing is deterministic, so the envelope can be compared byte for byte.
    for (const auto& v : formatVectors()["envelopes"]) {
        const std::string what = v["name"];
        const std::string name = v["keyName"];
        const Bytes plain = toBytes(v["plaintext"].get<std::string>());
        const Bytes expected = hexField(v, "envelope");
        if (v.contains("nonce")) {
            EXPECT_EQ(sealWhole(key, name, plain, hexField(v, "nonce")), expected) << what;
        } else {
            auto prefix = hexField(v, "noncePrefix");
            std::uint64_t size = v["chunkSize"];
            EXPECT_EQ(sealChunked(key, name, plain, prefix, size), expected) << what;
            auto layout = readEnvelopeHeader(expected, expected.size());
            // The 17 bytes are four of magic, one of mode, four of chunk size and eight of nonce
            // prefix.
            EXPECT_EQ(layout.header, slice(expected, 0, 17)) << what;
            EXPECT_EQ(layout.prefix, prefix) << what;
            EXPECT_EQ(layout.chunkSize, size) << what;
            EXPECT_EQ(layout.plainLength, plain.size()) << what;
            EXPECT_EQ(layout.envelopeLength, expected.size()) << what;
            StoredFile file{expected};
            // The reader must give the same plaintext as openEnvelope, though it fetches its bytes
            // through the callback.
            EXPECT_EQ(readerFor(expected, file, name).readPlain(0, plain.size()), plain) << what;
        }
        EXPECT_EQ(openEnvelope(key, name, expected), plain) << what;
    }
}

TEST(LibraryEnvelope, LengthsAndChunkCounts) {
    struct Case {
        std::size_t plain;
        std::uint32_t chunkSize;
        std::uint64_t count;
    };
    // The count is the length divided by the chunk size, rounded up, and at least 1. So 16 bytes
    // in chunks of 16 make one chunk, 17 make two, 100 make seven, and empty content makes one.
    const Case cases[] = {
        {0, 16, 1},
        {1, 16, 1},
        {15, 16, 1},
        {16, 16, 1},
        {17, 16, 2},
        {32, 16, 2},
        {33, 16, 3},
        {100, 16, 7},
        {5, 1, 5},
        {0, 65536, 1},
        {65536, 65536, 1},
        {65537, 65536, 2},
        {2 * 65536 + 1, 65536, 3},
        {10, 0xFFFFFFFFu, 1},
    };
    for (const auto& c : cases) {
        const auto plain = pattern(c.plain);
        const auto label = std::to_string(c.plain) + " bytes in chunks of " + std::to_string(c.chunkSize);

        auto whole = sealWhole(libraryKey, noteName, plain);
        // In whole mode the 17 header bytes are four of magic, one of mode and the 12-byte nonce;
        // the last 16 are the tag.
        EXPECT_EQ(whole.size(), 17 + c.plain + 16) << label;
        EXPECT_EQ(slice(whole, 0, 5), toBytes(std::string_view("QRN1\x01", 5))) << label;
        EXPECT_EQ(openEnvelope(libraryKey, noteName, whole), plain) << label;

        auto chunked = sealChunked(libraryKey, fileName, plain, std::nullopt, c.chunkSize);
        // Each chunk carries its own tag: 100 bytes in chunks of 16 take 17 + 100 + 16 * 7 = 229
        // bytes.
        EXPECT_EQ(chunked.size(), 17 + c.plain + 16 * c.count) << label;
        EXPECT_EQ(slice(chunked, 0, 5), toBytes(std::string_view("QRN1\x02", 5))) << label;
        // The chunk size is stored with its highest byte first, so 65536 is 00 01 00 00.
        const Bytes size{std::uint8_t(c.chunkSize >> 24), std::uint8_t(c.chunkSize >> 16),
                         std::uint8_t(c.chunkSize >> 8), std::uint8_t(c.chunkSize)};
        EXPECT_EQ(slice(chunked, 5, 9), size) << label;
        auto layout = readEnvelopeHeader(chunked, chunked.size());
        EXPECT_EQ(layout.count, c.count) << label;
        EXPECT_EQ(layout.plainLength, c.plain) << label;
        EXPECT_EQ(layout.prefix, slice(chunked, 9, 17)) << label;
        // The header alone, with the stored length, tells the whole layout.
        EXPECT_EQ(readEnvelopeHeader(ByteView(chunked).first(17), chunked.size()), layout) << label;
        EXPECT_EQ(openEnvelope(libraryKey, fileName, chunked), plain) << label;
        // openEnvelope picks the way to open by the mode byte, while openChunked takes chunked
        // envelopes only; here both must agree.
        EXPECT_EQ(openChunked(libraryKey, fileName, chunked), plain) << label;
    }
}

// The file key depends on the library key and the name, so saving a file again uses the same key.
// AES-GCM loses its protection when a nonce repeats under one key, so each seal needs a new one.
TEST(LibraryEnvelope, EverySealDrawsAFreshNonce) {
    auto plain = pattern(50);
    auto a = sealWhole(libraryKey, noteName, plain);
    auto b = sealWhole(libraryKey, noteName, plain);
    // Bytes 5 to 17 are the nonce of a whole envelope. In a chunked one the size comes first, so
    // the prefix compared below starts at 9.
    EXPECT_NE(slice(a, 5, 17), slice(b, 5, 17));
    EXPECT_EQ(openEnvelope(libraryKey, noteName, a), plain);
    EXPECT_EQ(openEnvelope(libraryKey, noteName, b), plain);

    auto c = sealChunked(libraryKey, fileName, plain, std::nullopt, 16);
    auto d = sealChunked(libraryKey, fileName, plain, std::nullopt, 16);
    EXPECT_NE(slice(c, 9, 17), slice(d, 9, 17));
    EXPECT_EQ(openEnvelope(libraryKey, fileName, c), plain);
    EXPECT_EQ(openEnvelope(libraryKey, fileName, d), plain);
}

TEST(LibraryEnvelope, OnlyTheSameKeyAndKeyNameOpen) {
    auto otherKey = libraryKey;
    // One flipped bit leaves the key at 32 bytes, so it is wrong in value and not in size.
    otherKey[0] ^= 1;
    for (const auto& sample : smallSamples()) {
        EXPECT_EQ(errorOf([&] { openEnvelope(otherKey, sample.name, sample.envelope); }),
                  texts::integrityFailed)
            << sample.what;
        // The name takes part in the key, so an envelope stored under another name does not open
        // there.
        EXPECT_EQ(errorOf([&] { openEnvelope(libraryKey, sample.name + "x", sample.envelope); }),
                  texts::integrityFailed)
            << sample.what;
        // A key of the wrong size is reported as such and not as a failed integrity check.
        EXPECT_EQ(errorOf([&] { openEnvelope(Bytes(31, 0), sample.name, sample.envelope); }),
                  texts::masterKeySize)
            << sample.what;
    }
}

TEST(LibraryEnvelope, SealingRefusals) {
    const auto plain = pattern(10);
    // Size 0 is a nonce that was given but is empty. It is refused, whereas leaving the argument
    // out draws a fresh one.
    for (std::size_t size : {0u, 11u, 13u, 16u})
        EXPECT_EQ(errorOf([&] { sealWhole(libraryKey, noteName, plain, Bytes(size, 1)); }), texts::nonceSize)
            << size;
    for (std::size_t size : {0u, 7u, 9u, 12u})
        EXPECT_EQ(errorOf([&] { sealChunked(libraryKey, fileName, plain, Bytes(size, 1)); }),
                  texts::noncePrefixSize)
            << size;
    // The header has four bytes for the chunk size, so 2^32 would be stored as 0. The largest size
    // that fits is 2^32 - 1.
    for (std::uint64_t size :
         {std::uint64_t(0), std::uint64_t(1) << 32, std::numeric_limits<std::uint64_t>::max()})
        EXPECT_EQ(errorOf([&] { sealChunked(libraryKey, fileName, plain, std::nullopt, size); }),
                  texts::invalidChunkSize)
            << size;
    EXPECT_EQ(errorOf([&] { sealWhole(Bytes(31, 0), noteName, plain); }), texts::masterKeySize);
    EXPECT_EQ(errorOf([&] { sealChunked(Bytes(33, 0), fileName, plain); }), texts::masterKeySize);
    // The given values are checked before the key.
    EXPECT_EQ(errorOf([&] { sealWhole(Bytes(31, 0), noteName, plain, Bytes(5, 0)); }), texts::nonceSize);
    EXPECT_EQ(errorOf([&] { sealChunked(Bytes(31, 0), fileName, plain, Bytes(5, 0)); }),
              texts::noncePrefixSize);
}

TEST(LibraryEnvelope, OpeningRefusals) {
    // Builds an unsealed file of the given total size: magic, mode, then filler bytes of 1. With a
    // total of 5 there is no filler.
    auto headerOf = [](std::uint8_t mode, std::size_t total) {
        Bytes bytes = toBytes("QRN1");
        bytes.push_back(mode);
        bytes.resize(total, 0x01);
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        std::string_view message;
    };
    // The magic is checked first and needs at least one byte after it, then the mode, then the
    // length. That is why mode 3 on five bytes is an unknown mode and not an incomplete file. The
    // least envelope is 17 + 16 = 33 bytes: at 32 a file is incomplete, at 33 it gets as far as
    // the tag. A chunked file of 16 bytes cannot even hold its header.
    const Case cases[] = {
        {"nothing", {}, texts::notEncryptedFile},
        {"the magic alone", toBytes("QRN1"), texts::notEncryptedFile},
        {"another magic", toBytes("QRN2\x01xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"), texts::notEncryptedFile},
        {"lower-case magic", toBytes("qrn1\x01xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"), texts::notEncryptedFile},
        {"plain text", toBytes("Hello, this is just a note and nothing more."), texts::notEncryptedFile},
        {"mode 0", headerOf(0, 60), texts::unknownEnvelopeMode},
        {"mode 3", headerOf(3, 60), texts::unknownEnvelopeMode},
        {"mode 255", headerOf(255, 60), texts::unknownEnvelopeMode},
        {"mode 3 on five bytes", headerOf(3, 5), texts::unknownEnvelopeMode},
        {"whole of 32 bytes", headerOf(1, 32), texts::fileIncomplete},
        {"whole of 5 bytes", headerOf(1, 5), texts::fileIncomplete},
        {"chunked of 32 bytes", headerOf(2, 32), texts::fileIncomplete},
        {"chunked of 16 bytes", headerOf(2, 16), texts::notEncryptedStream},
        {"whole of 33 bytes, not sealed", headerOf(1, 33), texts::integrityFailed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { openEnvelope(libraryKey, noteName, c.bytes); }), c.message) << c.what;
    auto whole = sealWhole(libraryKey, noteName, pattern(3));
    EXPECT_EQ(errorOf([&] { openChunked(libraryKey, noteName, whole); }), texts::notEncryptedStream);
}

TEST(LibraryEnvelope, HeaderReadingRefusals) {
    auto sealed = sealChunked(libraryKey, fileName, pattern(40), fixedPrefix, 16);
    auto header = slice(sealed, 0, 17);
    auto withMode = [&](std::uint8_t mode) {
        auto bytes = header;
        bytes[4] = mode;
        return bytes;
    };
    // Writes the size over bytes 5 to 8, highest byte first, as sealing does.
    auto withSize = [&](std::uint32_t size) {
        auto bytes = header;
        bytes[5] = std::uint8_t(size >> 24);
        bytes[6] = std::uint8_t(size >> 16);
        bytes[7] = std::uint8_t(size >> 8);
        bytes[8] = std::uint8_t(size);
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        // The length of the stored file is passed apart from the header bytes, so lengths far
        // beyond memory can be tried.
        std::uint64_t stored;
        std::string_view message;
    };
    // The length is checked before the chunk size, so a size of 0 in a file of 32 bytes is
    // reported as incomplete. In the last case each chunk takes 1 + 16 = 17 bytes, which makes
    // 2^32 + 1 chunks, one more than four index bytes can number.
    const Case cases[] = {
        {"four bytes", toBytes("QRN1"), 100, texts::notEncryptedStream},
        {"sixteen header bytes", slice(header, 0, 16), 100, texts::notEncryptedStream},
        {"mode 1", withMode(1), 100, texts::notEncryptedStream},
        {"mode 3", withMode(3), 100, texts::notEncryptedStream},
        {"no magic", toBytes("XRN1\x02xxxxxxxxxxxx"), 100, texts::notEncryptedStream},
        {"stored length 32", header, 32, texts::fileIncomplete},
        {"stored length 0", header, 0, texts::fileIncomplete},
        {"chunk size 0", withSize(0), 100, texts::invalidChunkSize},
        {"chunk size 0 and too short", withSize(0), 32, texts::fileIncomplete},
        // One byte per chunk: chunk indexes past 32 bits would repeat earlier nonces.
        {"more chunks than nonces", withSize(1), 17 + 17 * ((std::uint64_t(1) << 32) + 1),
         texts::invalidChunkSize},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { readEnvelopeHeader(c.bytes, c.stored); }), c.message) << c.what;

    // After one full chunk of 16 + 16 bytes, a last chunk shorter than a tag cannot be.
    for (std::uint64_t rest = 1; rest < 16; ++rest)
        EXPECT_EQ(errorOf([&] { readEnvelopeHeader(header, 17 + 32 + rest); }), texts::fileIncomplete)
            << rest;
    // Sixteen further bytes are a last chunk with a tag and no content, which the length check
    // accepts, so the plaintext stays at 16. Thirty-two further bytes are a second full chunk.
    EXPECT_EQ(readEnvelopeHeader(header, 17 + 32 + 16).plainLength, 16u);
    EXPECT_EQ(readEnvelopeHeader(header, 17 + 32 + 32).count, 2u);

    // The largest stored length still gives a layout that adds up to it.
    auto largest = readEnvelopeHeader(withSize(0xFFFFFFFF), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(largest.count, 4294967282u);
    EXPECT_EQ(17 + largest.plainLength + 16 * largest.count, std::numeric_limits<std::uint64_t>::max());

    // Exactly at the limit: indexes 0 to 2^32 - 1 each fit the four bytes of the nonce.
    auto most = readEnvelopeHeader(withSize(1), 17 + 17 * (std::uint64_t(1) << 32));
    EXPECT_EQ(most.count, std::uint64_t(1) << 32);
    EXPECT_EQ(most.plainLength, std::uint64_t(1) << 32);
}

TEST(LibraryEnvelope, EveryChangedByteIsRefused) {
    for (const auto& sample : smallSamples()) {
        const auto& e = sample.envelope;
        for (std::size_t i = 0; i < e.size(); ++i) {
            // The lowest and the highest bit of each byte. In a header field one makes a small
            // change and the other a large one.
            for (std::uint8_t bit : {0x01, 0x80}) {
                auto changed = e;
                // In the empty chunked sample another chunk size can leave the layout as it was.
                // Only the authenticated header gives the change away.
                changed[i] ^= bit;
                expectRefused(changed, sample.name, flipName(sample.what, i) + " flip");
            }
            auto dropped = e;
            // Removing or inserting a byte shifts all that follows, so later fields and chunk
            // boundaries are read from the wrong place.
            dropped.erase(dropped.begin() + static_cast<std::ptrdiff_t>(i));
            expectRefused(dropped, sample.name, flipName(sample.what, i) + " drop");
            auto inserted = e;
            inserted.insert(inserted.begin() + static_cast<std::ptrdiff_t>(i), 0);
            expectRefused(inserted, sample.name, flipName(sample.what, i) + " insert");
            // Covers each shorter prefix, from nothing at all up to one byte short of the end.
            expectRefused(slice(e, 0, i), sample.name, flipName(sample.what, i) + " cut");
        }
        // Lengths on either side of a tag (16 bytes) and of a full chunk with its tag (32 bytes),
        // where added bytes could pass for another chunk.
        for (std::size_t extra : {1u, 15u, 16u, 17u, 32u, 33u}) {
            auto longer = e;
            longer.insert(longer.end(), extra, 0);
            expectRefused(longer, sample.name, std::string(sample.what) + " with bytes appended");
            longer = e;
            // The repeated tail is limited to what follows the header. An empty sample has only
            // its 16-byte tag there, so larger values of extra repeat just that.
            auto tail = slice(e, e.size() - std::min(extra, e.size() - 17), e.size());
            longer.insert(longer.end(), tail.begin(), tail.end());
            expectRefused(longer, sample.name, std::string(sample.what) + " with its tail repeated");
        }
    }
}

TEST(LibraryEnvelope, ChunksCannotBeMovedDroppedOrRelabelled) {
    constexpr std::size_t stride = 16 + 16;
    auto e = sealChunked(libraryKey, fileName, pattern(40), fixedPrefix, 16); // chunks of 32, 32, 24 bytes
    auto chunk = [&](std::size_t i) {
        // The end is clipped for the last chunk: it starts at 17 + 64 = 81 and stops at the
        // envelope's 105 bytes, not at 113.
        return slice(e, 17 + i * stride, std::min(e.size(), 17 + (i + 1) * stride));
    };
    auto join = [&](std::initializer_list<std::size_t> order) {
        auto out = slice(e, 0, 17);
        for (auto i : order) {
            auto c = chunk(i);
            out.insert(out.end(), c.begin(), c.end());
        }
        return out;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        std::string_view message;
    };
    auto mode = [&](std::uint8_t m) {
        auto changed = e;
        changed[4] = m;
        return changed;
    };
    // Two things hold a chunk in place. Its index is in the nonce, so a moved chunk fails at its
    // new position. The associated data says whether it is the last, so after dropping the tail,
    // chunk 1 is opened as the last one though it was sealed as not last.
    const Case cases[] = {
        {"last chunk dropped", join({0, 1}), texts::integrityFailed},
        {"middle chunk dropped", join({0, 2}), texts::integrityFailed},
        {"first chunk dropped", join({1, 2}), texts::integrityFailed},
        {"first two swapped", join({1, 0, 2}), texts::integrityFailed},
        {"first chunk repeated", join({0, 0, 1, 2}), texts::integrityFailed},
        {"last chunk repeated", join({0, 1, 2, 2}), texts::integrityFailed},
        {"mode 2 made 1", mode(1), texts::integrityFailed},
        {"mode 2 made 3", mode(3), texts::unknownEnvelopeMode},
    };
    // Joining the chunks in their own order must give the envelope back; otherwise the refusals
    // below could come from a faulty helper.
    ASSERT_EQ(join({0, 1, 2}), e);
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { openEnvelope(libraryKey, fileName, c.bytes); }), c.message) << c.what;
        expectRefused(c.bytes, fileName, c.what);
    }
    auto whole = sealWhole(libraryKey, noteName, pattern(40), fixedNonce);
    // Read as chunked, the first four nonce bytes become a chunk size of 0x42424242 and the rest
    // the prefix. That is a valid layout with one chunk, so the refusal has to come from
    // authentication.
    whole[4] = 2;
    expectRefused(whole, noteName, "mode 1 made 2");
}

TEST(LibraryEnvelope, ChangesToLargeEnvelopesAreRefused) {
    const std::uint64_t size = defaultChunkSize;
    // Two full chunks of the default size and a third of 1000 bytes.
    const auto plain = pattern(2 * size + 1000);
    const Sample samples[] = {
        {"whole", sealWhole(libraryKey, noteName, plain), noteName},
        {"chunked", sealChunked(libraryKey, fileName, plain), fileName},
    };
    for (const auto& sample : samples) {
        const auto& e = sample.envelope;
        // Each position costs several full openings, so a selection stands in for the whole
        // envelope: the first 40 bytes, the 20 before each boundary and 63 spread evenly over the
        // rest.
        std::vector<std::size_t> positions;
        for (std::size_t i = 0; i < 40; ++i)
            positions.push_back(i);
        // For the chunked sample these are the ends of the first chunk's ciphertext, of its tag,
        // of the second chunk and of the file. Twenty bytes cover a whole tag and the last four
        // bytes of ciphertext before it.
        for (std::size_t boundary : {17 + size, 17 + size + 16, 17 + 2 * (size + 16), e.size()})
            for (std::size_t i = boundary - 20; i < boundary; ++i)
                positions.push_back(i);
        for (std::size_t i = 1; i < 64; ++i)
            positions.push_back(i * (e.size() / 64) + 3);
        for (auto i : positions) {
            auto changed = e;
            changed[i] ^= 0x10;
            expectRefused(changed, sample.name, flipName(sample.what, i) + " flip");
            auto dropped = e;
            dropped.erase(dropped.begin() + static_cast<std::ptrdiff_t>(i));
            expectRefused(dropped, sample.name, flipName(sample.what, i) + " drop");
            expectRefused(slice(e, 0, i), sample.name, flipName(sample.what, i) + " cut");
        }
        // The unchanged envelope has to open, or the refusals above would prove nothing.
        EXPECT_EQ(openEnvelope(libraryKey, sample.name, e), plain);
    }
}

TEST(LibraryEnvelope, OpenBox) {
    auto key = crypto::randomBytes(32);
    auto nonce = crypto::randomBytes(12);
    auto aad = toBytes("header");
    auto box = crypto::aesGcmSeal(key, nonce, toBytes("inside"), aad);
    EXPECT_EQ(openBox(key, nonce, box, aad), toBytes("inside"));
    // An empty message gives a box of just the 16-byte tag, the shortest one that can open.
    EXPECT_EQ(openBox(key, nonce, crypto::aesGcmSeal(key, nonce, {}, aad), aad), Bytes());
    auto changed = box;
    changed.back() ^= 1;
    struct Case {
        const char* what;
        Bytes key, nonce, box, aad;
        std::string_view message;
    };
    // The box's length is checked before the key, so a short box under a bad key is incomplete. A
    // wrong key size is an integrity failure here, unlike in openEnvelope. GCM itself can seal
    // under a 13-byte nonce, as one case does, but openBox accepts only 12 bytes.
    const Case cases[] = {
        {"box shorter than a tag", key, nonce, slice(box, 0, 15), aad, texts::fileIncomplete},
        {"short box under a bad key", Bytes(3, 0), nonce, Bytes(15, 0), aad, texts::fileIncomplete},
        {"changed tag", key, nonce, changed, aad, texts::integrityFailed},
        {"other associated data", key, nonce, box, toBytes("headers"), texts::integrityFailed},
        {"nonce of 11 bytes", key, slice(nonce, 0, 11), box, aad, texts::integrityFailed},
        {"nonce of 13 bytes", key, Bytes(13, 0), box, aad, texts::integrityFailed},
        {"empty nonce", key, {}, box, aad, texts::integrityFailed},
        {"box sealed under a 13-byte nonce", key, Bytes(13, 9),
         crypto::aesGcmSeal(key, Bytes(13, 9), box, aad), aad, texts::integrityFailed},
        {"key of 31 bytes", slice(key, 0, 31), nonce, box, aad, texts::integrityFailed},
        {"other key", crypto::randomBytes(32), nonce, box, aad, texts::integrityFailed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { openBox(c.key, c.nonce, c.box, c.aad); }), c.message) << c.what;
}

TEST(LibraryEnvelope, ChunkNonceAndAssociatedData) {
    const Bytes prefix{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(chunkNonce(prefix, 0), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}));
    // Four different bytes show the order of the index: highest first, right after the prefix.
    EXPECT_EQ(chunkNonce(prefix, 0x0A0B0C0D), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0x0A, 0x0B, 0x0C, 0x0D}));
    EXPECT_EQ(chunkNonce(prefix, 0xFFFFFFFF), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 0xFF, 0xFF, 0xFF}));
    auto header = pattern(17);
    // The associated data is the 17-byte header and one more byte, 1 for the last chunk and 0 for
    // the others. It binds each chunk to its header and marks where the stream ends.
    auto last = chunkAAD(header, true);
    auto notLast = chunkAAD(header, false);
    ASSERT_EQ(last.size(), 18u);
    ASSERT_EQ(notLast.size(), 18u);
    EXPECT_EQ(slice(last, 0, 17), header);
    EXPECT_EQ(slice(notLast, 0, 17), header);
    EXPECT_EQ(last[17], 1);
    EXPECT_EQ(notLast[17], 0);
}

TEST(LibraryEnvelope, HasMagic) {
    // The magic counts only if at least one more byte follows, whatever its value, so 0 and 9 both
    // pass and "QRN1" alone does not. The length given for the first of these keeps its zero byte,
    // at which the text would otherwise end.
    const std::pair<std::string_view, bool> cases[] = {
        {"", false},         {"QRN1", false},         {std::string_view("QRN1\0", 5), true},
        {"QRN1\x09", true},  {"QRN1 and more", true}, {"QRN2\x01", false},
        {"qrn1\x01", false}, {"XQRN1", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(hasMagic(asBytes(text)), expected) << text;
}

// Gives each test a chunked envelope, a stored file that logs its reads and a reader over it,
// along with helpers that work out which reads to expect.
class StreamReaderTest : public ::testing::Test {
  protected:
    static constexpr std::uint32_t size = 16;
    const Bytes plain = pattern(100); // six full chunks and one of four bytes
    // Members are initialised in the order they are declared, and each uses those before it, so
    // the order must stay. The nonce prefix is random here: tests can rely on offsets and
    // plaintext, not on the envelope's bytes.
    const Bytes envelope = sealChunked(libraryKey, fileName, plain, std::nullopt, size);
    StoredFile file{envelope};
    StreamReader reader = readerFor(envelope, file);

    // Chunks follow the header at intervals of 32 bytes, tag included, so chunk 2 starts at 17 +
    // 64 = 81.
    static Read chunkRead(std::uint64_t index, std::size_t length = size + 16) {
        return {17 + index * (size + 16), length};
    }
    std::vector<Read> readsFor(std::uint64_t from, std::uint64_t to) const {
        std::vector<Read> expected;
        // Needed before the loop: for the range 0..0, to - 1 would wrap around to the largest
        // value.
        if (from == to) return expected;
        // The end is exclusive, hence to - 1: the range 16..32 touches only chunk 1, since 31 / 16
        // is 1. Chunk 6 is the short one, with 4 bytes and a tag.
        for (std::uint64_t i = from / size; i <= (to - 1) / size; ++i)
            expected.push_back(chunkRead(i, i == 6 ? 4 + 16 : size + 16));
        return expected;
    }
};

TEST_F(StreamReaderTest, EveryRangeReadsOnlyItsChunks) {
    ASSERT_EQ(reader.layout().count, 7u);
    // Tries all 5151 ranges within the plaintext. The log must hold the touched chunks once each,
    // in order, and no neighbours.
    for (std::int64_t from = 0; from <= 100; ++from) {
        for (std::int64_t to = from; to <= 100; ++to) {
            file.reads->clear();
            ASSERT_EQ(reader.readPlain(from, to), slice(plain, from, to)) << from << ".." << to;
            ASSERT_EQ(*file.reads, readsFor(from, to)) << from << ".." << to;
        }
    }
}

TEST_F(StreamReaderTest, ARangeAcrossOneBoundaryReadsTwoChunks) {
    EXPECT_EQ(reader.readPlain(15, 17), slice(plain, 15, 17));
    EXPECT_EQ(*file.reads, (std::vector<Read>{chunkRead(0), chunkRead(1)}));
    file.reads->clear();
    EXPECT_EQ(reader.readPlain(16, 32), slice(plain, 16, 32));
    EXPECT_EQ(*file.reads, (std::vector<Read>{chunkRead(1)}));
}

TEST_F(StreamReaderTest, EmptyRangesReadNothing) {
    EXPECT_EQ(reader.readPlain(0, 0), Bytes());
    // A range at 100, right after the last byte, is still within bounds as long as it is empty;
    // 101..101 is not.
    EXPECT_EQ(reader.readPlain(100, 100), Bytes());
    EXPECT_EQ(reader.readPlain(37, 37), Bytes());
    EXPECT_TRUE(file.reads->empty());
}

TEST_F(StreamReaderTest, RangesOutsideThePlaintext) {
    // The extremes of the signed type show that the check itself does not overflow.
    const std::pair<std::int64_t, std::int64_t> ranges[] = {
        {0, 101},
        {-1, 5},
        {5, 4},
        {101, 101},
        {std::numeric_limits<std::int64_t>::min(), 0},
        {0, std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& [from, to] : ranges)
        EXPECT_EQ(errorOf([&] { reader.readPlain(from, to); }), texts::rangeOutOfBounds)
            << from << ".." << to;
    for (std::int64_t index : {std::int64_t(-1), std::int64_t(7), std::numeric_limits<std::int64_t>::min()})
        EXPECT_EQ(errorOf([&] { reader.openChunk(index); }), texts::rangeOutOfBounds) << index;
    // Bounds are checked before anything is fetched, so a refused call costs no read.
    EXPECT_TRUE(file.reads->empty());
}

TEST_F(StreamReaderTest, OpenChunkGivesEachChunk) {
    for (std::int64_t i = 0; i < 7; ++i)
        EXPECT_EQ(reader.openChunk(i), slice(plain, i * size, std::min<std::size_t>(100, (i + 1) * size)))
            << i;
}

TEST_F(StreamReaderTest, ReadsOfAnotherLengthAreIncomplete) {
    // One byte short, a tag short, nothing at all, and one byte too many. A read must give exactly
    // the length asked for; surplus bytes are not cut off.
    for (std::ptrdiff_t change : {-1, -16, -32, +1}) {
        auto reads = std::make_shared<int>(0);
        StreamReader odd(reader.layout(), fileKey(libraryKey, fileName),
                         [&, change](std::uint64_t offset, std::size_t length) {
                             ++*reads;
                             auto out = slice(envelope, offset, offset + length);
                             out.resize(length + change, 0);
                             return out;
                         });
        EXPECT_EQ(errorOf([&] { odd.openChunk(2); }), texts::fileIncomplete) << change;
        EXPECT_EQ(errorOf([&] { odd.readPlain(3, 40); }), texts::fileIncomplete) << change;
        // One read for each of the two calls: readPlain(3, 40) needs three chunks but stops at the
        // first.
        EXPECT_EQ(*reads, 2) << change; // the first failure ends the read
    }
}

TEST_F(StreamReaderTest, AFileCutAfterItsLayoutWasRead) {
    // Keeps chunks 0 to 2 and five bytes of chunk 3, while the reader below still has the layout
    // of the full file.
    StoredFile cut{slice(envelope, 0, 17 + 3 * 32 + 5)};
    StreamReader late(reader.layout(), fileKey(libraryKey, fileName), cut.readAt());
    EXPECT_EQ(late.readPlain(0, 48), slice(plain, 0, 48));
    EXPECT_EQ(errorOf([&] { late.openChunk(3); }), texts::fileIncomplete);
    // Chunk 2 could be opened, but a range that fails part way gives an error and no partial
    // plaintext.
    EXPECT_EQ(errorOf([&] { late.readPlain(40, 100); }), texts::fileIncomplete);
}

TEST_F(StreamReaderTest, ReadFailuresPassThrough) {
    // The callback's own exception must reach the caller with its code, message and path, not
    // turned into an envelope error.
    StreamReader failing(reader.layout(), fileKey(libraryKey, fileName),
                         [](std::uint64_t, std::size_t) -> Bytes {
                             throw LibraryError(LibraryError::Code::io, "Input/output error", "files/ab/cd");
                         });
    try {
        failing.readPlain(0, 10);
        FAIL() << "read";
    } catch (const LibraryError& error) {
        EXPECT_EQ(error.code, LibraryError::Code::io);
        EXPECT_EQ(error.message, "Input/output error");
        EXPECT_EQ(error.path, "files/ab/cd");
    }
}

TEST_F(StreamReaderTest, OnlyChunksInTheRangeAreAuthenticated) {
    auto changed = envelope;
    // Chunk 4 holds plaintext 64 to 80. The ranges 0..64 and 80..100 stop and start right at its
    // edges and still open, while 60..70 reaches into it.
    changed[17 + 4 * 32 + 3] ^= 1; // inside chunk 4
    StoredFile damaged{changed};
    StreamReader r = readerFor(changed, damaged);
    EXPECT_EQ(r.readPlain(0, 64), slice(plain, 0, 64));
    EXPECT_EQ(r.readPlain(80, 100), slice(plain, 80, 100));
    EXPECT_EQ(errorOf([&] { r.readPlain(60, 70); }), texts::integrityFailed);
    EXPECT_EQ(errorOf([&] { r.openChunk(4); }), texts::integrityFailed);
}

TEST_F(StreamReaderTest, WrongKeysAreIntegrityFailures) {
    StreamReader otherName = readerFor(envelope, file, "files/other.bin");
    EXPECT_EQ(errorOf([&] { otherName.readPlain(0, 5); }), texts::integrityFailed);
    // The constructor takes a key of the wrong size; the refusal comes when a chunk is opened. An
    // empty range opens none, so it succeeds even with this key.
    StreamReader shortKey(reader.layout(), Bytes(31, 0), file.readAt());
    EXPECT_EQ(errorOf([&] { shortKey.readPlain(0, 5); }), texts::integrityFailed);
    EXPECT_EQ(errorOf([&] { shortKey.openChunk(0); }), texts::integrityFailed);
    EXPECT_EQ(shortKey.readPlain(5, 5), Bytes());
}

TEST_F(StreamReaderTest, LayoutsThatDoNotFitTheFileAreRefused) {
    auto longer = reader.layout();
    longer.plainLength += 50;
    StreamReader claims(longer, fileKey(libraryKey, fileName), file.readAt());
    // The true plaintext is still readable under the longer claim. Only a range that goes past it
    // finds too few bytes.
    EXPECT_EQ(claims.readPlain(0, 100), plain);
    EXPECT_EQ(errorOf([&] { claims.readPlain(90, 150); }), texts::fileIncomplete);

    // The last chunk holds four bytes; a layout claiming six must not read past them.
    auto lastLonger = reader.layout();
    lastLonger.plainLength += 2;
    StreamReader overstated(lastLonger, fileKey(libraryKey, fileName), file.readAt());
    EXPECT_EQ(errorOf([&] { overstated.readPlain(90, 102); }), texts::fileIncomplete);

    // A layout can be changed by hand after readEnvelopeHeader, so the constructor checks it
    // again. A chunk size of 0 cannot divide a range into chunks, and more than 2^32 chunks would
    // repeat nonces.
    auto noSize = reader.layout();
    noSize.chunkSize = 0;
    EXPECT_EQ(errorOf([&] { StreamReader(noSize, fileKey(libraryKey, fileName), file.readAt()); }),
              texts::invalidChunkSize);
    auto tooMany = reader.layout();
    tooMany.count = (std::uint64_t(1) << 32) + 1;
    EXPECT_EQ(errorOf([&] { StreamReader(tooMany, fileKey(libraryKey, fileName), file.readAt()); }),
              texts::invalidChunkSize);
}

TEST_F(StreamReaderTest, EmptyPlaintext) {
    auto empty = sealChunked(libraryKey, fileName, {});
    StoredFile emptyFile{empty};
    StreamReader r = readerFor(empty, emptyFile);
    EXPECT_EQ(r.layout().count, 1u);
    EXPECT_EQ(r.layout().plainLength, 0u);
    EXPECT_EQ(r.readPlain(0, 0), Bytes());
    EXPECT_TRUE(emptyFile.reads->empty());
    // Opening the only chunk does read and authenticate its 16-byte tag at offset 17, whereas the
    // empty range above needs no read.
    EXPECT_EQ(r.openChunk(0), Bytes());
    EXPECT_EQ(*emptyFile.reads, (std::vector<Read>{{17, 16}}));
    EXPECT_EQ(errorOf([&] { r.readPlain(0, 1); }), texts::rangeOutOfBounds);
}

TEST_F(StreamReaderTest, ThreadsShareOneReader) {
    std::mutex lock;
    // No lock is held around the reader itself, as that is what is being tested. Only the
    // callback, which several threads may enter at once, guards its own work.
    StreamReader shared(
        reader.layout(), fileKey(libraryKey, fileName), [&](std::uint64_t offset, std::size_t length) {
            std::lock_guard guard(lock);
            return slice(envelope, offset, std::min<std::size_t>(envelope.size(), offset + length));
        });
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            // Thread 0 starts at 0, 3, 6 and so on, thread 3 at 3, 6, 9, so threads ask for the
            // same ranges and each call runs through to the last chunk.
            for (std::int64_t from = t; from < 100; from += 3)
                if (shared.readPlain(from, 100) != slice(plain, from, 100)) ++wrong;
        });
    // All threads must have ended before the count is read and before the reader and the lock they
    // refer to go out of scope.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}
