/*
 * Checks that sealing and opening through FileKeys, which keeps ciphers by key name, is
 * interchangeable with using the library key directly. Envelopes made one way are opened the other
 * way, in single-box and chunked form. Damaged envelopes go through both the copying and the
 * in-place opening, and the two must fail with the same message. The remaining tests cover which
 * key is dropped at capacity, a wrong library key and a library key of the wrong length.
 */
#include "EnvelopeErrorOf.hpp"

#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryCryptoFileKeys.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

using namespace quorin;
using namespace quorin::LibraryCrypto;
using quorin::testing::errorOf;

namespace {

// Counts up from first, so keyOf(1) is 1 to 32 and keyOf(2) is 2 to 33: different keys of the same
// valid length.
Bytes keyOf(std::uint8_t first) {
    Bytes key(32);
    std::iota(key.begin(), key.end(), first);
    return key;
}

// The bytes run 5, 18, 31 and so on, repeating only after 256, so neighbouring chunks differ and a
// mix-up between them would show.
Bytes pattern(std::size_t size) {
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<std::uint8_t>(i * 13 + 5);
    return out;
}

const Bytes libraryKey = keyOf(1);
constexpr std::string_view noteName = "notes/0123456789abcdefghjkmnpqrs.qnote";

struct Form {
    const char* name;
    std::size_t length;
    std::uint64_t chunkSize; // 0: the single-box form
};

// Empty, one byte, chunks that end exactly and chunks that leave a short last one.
const Form forms[] = {
    {"whole, empty", 0, 0},      {"whole, 2 KiB", 2048, 0},        {"chunked, empty", 0, 5},
    {"chunked, one byte", 1, 5}, {"chunked, exact chunks", 20, 5}, {"chunked, short last chunk", 23, 5},
};

Bytes sealWithLibraryKey(const Form& form, ByteView plain) {
    if (form.chunkSize == 0) return sealWhole(libraryKey, noteName, plain);
    return sealChunked(libraryKey, noteName, plain, std::nullopt, form.chunkSize);
}

Bytes sealWithKeys(FileKeys& keys, const Form& form, ByteView plain) {
    if (form.chunkSize == 0) return sealWhole(keys, noteName, plain);
    return sealChunked(keys, noteName, plain, form.chunkSize);
}

TEST(LibraryCryptoFileKeysTest, KeptKeysOpenWhatTheLibraryKeySealedAndTheOtherWayRound) {
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        auto plain = pattern(form.length);
        FileKeys keys(libraryKey);

        auto envelope = sealWithLibraryKey(form, plain);
        // The buffer that held the envelope holds the plain bytes afterwards, which is why it is
        // compared with plain directly.
        openEnvelopeInPlace(keys, noteName, envelope);
        EXPECT_EQ(envelope, plain);

        EXPECT_EQ(openEnvelope(libraryKey, noteName, sealWithKeys(keys, form, plain)), plain);
    }
}

// The opening in place must refuse exactly what the copying opening refuses, with its message.
TEST(LibraryCryptoFileKeysTest, OpeningInPlaceFailsAsOpeningACopyDoes) {
    auto whole = sealWhole(libraryKey, noteName, pattern(40));
    // 23 bytes in chunks of 5 make four full chunks and a last one of 3. The cases that cut the
    // end rely on this: the last chunk takes 3 + tagSize bytes.
    auto chunked = sealChunked(libraryKey, noteName, pattern(23), std::nullopt, 5);
    // What one full chunk occupies in the envelope, its ciphertext and its tag.
    const std::size_t stride = 5 + tagSize;
    struct Case {
        const char* name;
        // Builds a fresh envelope per case, so damage done for one never reaches the next.
        std::function<Bytes()> envelope;
        std::string_view keyName = noteName;
    };
    // The edits use the header layout: the magic in bytes 0 to 3, the mode in byte 4 (1 for whole,
    // 2 for chunked) and, for chunked envelopes, the chunk size in bytes 5 to 8.
    const Case cases[] = {
        {"four bytes",
         [] {
             return Bytes{'Q', 'R', 'N', '1'};
         }},
        {"another magic",
         [&] {
             auto b = whole;
             b[0] = 'X';
             return b;
         }},
        {"unknown mode",
         [&] {
             auto b = whole;
             b[4] = 3;
             return b;
         }},
        {"header and part of a tag", [&] { return Bytes(whole.begin(), whole.begin() + 32); }},
        {"a flipped ciphertext byte",
         [&] {
             auto b = whole;
             b[headerSize + 3] ^= 1;
             return b;
         }},
        {"a flipped tag byte",
         [&] {
             auto b = whole;
             b.back() ^= 1;
             return b;
         }},
        {"another key name", [&] { return whole; }, "notes/another.qnote"},
        {"whole made chunked",
         [&] {
             auto b = whole;
             b[4] = 2;
             return b;
         }},
        {"chunked made whole",
         [&] {
             auto b = chunked;
             b[4] = 1;
             return b;
         }},
        {"chunk size zero",
         [&] {
             auto b = chunked;
             std::fill(b.begin() + 5, b.begin() + 9, 0);
             return b;
         }},
        {"two chunks swapped",
         [&] {
             auto b = chunked;
             // Exchanges the first two chunks with their tags. Each is undamaged in itself, so an
             // opening that ignored the order of chunks would accept them.
             std::swap_ranges(b.begin() + headerSize, b.begin() + headerSize + stride,
                              b.begin() + headerSize + stride);
             return b;
         }},
        {"last chunk dropped", [&] { return Bytes(chunked.begin(), chunked.end() - (3 + tagSize)); }},
        {"last chunk cut short", [&] { return Bytes(chunked.begin(), chunked.end() - (tagSize - 2)); }},
        {"a flipped byte in the last chunk",
         [&] {
             auto b = chunked;
             // Hits the last ciphertext byte, just before the final tag. The four chunks before it
             // are intact, so the failure comes after plain bytes could already have been
             // produced.
             b[b.size() - tagSize - 1] ^= 1;
             return b;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto envelope = c.envelope();
        auto expected = errorOf([&] { openEnvelope(libraryKey, c.keyName, envelope); });
        // Makes sure the damage is refused at all; otherwise two openings that both succeeded
        // would compare as equal.
        ASSERT_NE(expected, "(no error)");
        FileKeys keys(libraryKey);
        EXPECT_EQ(errorOf([&] { openEnvelopeInPlace(keys, c.keyName, envelope); }), expected);
        // Nothing opened before the failure is left to be used.
        EXPECT_TRUE(envelope.empty());
    }
}

TEST(LibraryCryptoFileKeysTest, TheLeastRecentlyUsedKeyGoesPastTheCapacity) {
    FileKeys keys(libraryKey, 2);
    keys.cipher("a");
    keys.cipher("b");
    // Using "a" again leaves "b" as the least recently used, so "c" pushes out "b". Dropping by
    // order of insertion would have lost "a" instead.
    keys.cipher("a");
    keys.cipher("c");
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_TRUE(keys.holds("a"));
    EXPECT_FALSE(keys.holds("b"));
    EXPECT_TRUE(keys.holds("c"));

    // A key derived again after it went still opens what it sealed.
    auto envelope = sealWhole(keys, "b", pattern(10));
    keys.cipher("d");
    keys.cipher("e");
    // If "b" were still held, the opening below would not show that a key can be derived anew.
    ASSERT_FALSE(keys.holds("b"));
    openEnvelopeInPlace(keys, "b", envelope);
    EXPECT_EQ(envelope, pattern(10));
}

TEST(LibraryCryptoFileKeysTest, KeysOfAnotherLibraryKeyDoNotOpen) {
    FileKeys other(keyOf(2));
    auto envelope = sealWhole(libraryKey, noteName, pattern(8));
    // The envelope is sound and just the key differs, which must be reported as failed integrity.
    EXPECT_EQ(errorOf([&] { openEnvelopeInPlace(other, noteName, envelope); }), texts::integrityFailed);
}

TEST(LibraryCryptoFileKeysTest, ALibraryKeyOfAnotherLengthIsRefused) {
    // Empty, and one byte to either side of the required 32.
    for (std::size_t size : {0u, 31u, 33u}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(errorOf([&] { FileKeys keys(Bytes(size, 1)); }), texts::masterKeySize);
    }
}

} // namespace
