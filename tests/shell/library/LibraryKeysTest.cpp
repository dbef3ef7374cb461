/*
 * Checks how a library key is wrapped under a passphrase and how subkeys are derived from it, with
 * fixed answers from the fixture and with altered input. A passphrase is stretched into a wrapping
 * key, which seals the library key inside a Header; unwrapKey goes the other way. Two kinds of
 * failure are kept apart: a wrong passphrase or a well-formed header with changed values gives
 * nullopt, while a header that can't be used at all throws, and the tests compare the message.
 */
#include "EnvelopeErrorOf.hpp"
#include "LibraryFormatVectors.hpp"

#include "platform/Base64.hpp"
#include "platform/Crypto.hpp"
#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryCryptoLabels.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace quorin;
using quorin::testing::errorOf;
using namespace quorin::LibraryCrypto;
using quorin::testing::formatVectors;
using quorin::testing::hexField;

namespace {

// Low enough to keep the tests quick; the stretch is the same function at any count.
constexpr std::int64_t fewIterations = 1000;

const Bytes salt16 = Bytes(16, 0x5a);

// Builds the header field by field from the fixture, so the tests that use it start from recorded
// values and not from the output of makeHeader.
Header vectorHeader() {
    const auto& h = formatVectors()["keyHeader"]["header"];
    return Header{
        .alg = h["alg"],
        .kdf = {.name = h["kdf"]["name"], .iterations = h["kdf"]["iterations"], .salt = h["kdf"]["salt"]},
        .wrappedKey = h["wrappedKey"],
        .keyCheck = h["keyCheck"],
    };
}

std::string vectorPassphrase() {
    return formatVectors()["keyHeader"]["passphrase"];
}

} // namespace

TEST(LibraryKeys, LabelsMatchTheFormatDocument) {
    const auto& fixture = formatVectors()["labels"];
    const std::pair<const char*, std::string_view> cases[] = {
        {"keyWrap", labels::keyWrap},
        {"subkeySalt", labels::subkeySalt},
        {"checkInfo", labels::checkInfo},
        {"fileKeyPrefix", labels::fileKeyPrefix},
    };
    for (const auto& [name, label] : cases) {
        EXPECT_EQ(fixture[name]["text"].get<std::string>(), label) << name;
        EXPECT_EQ(crypto::hex(asBytes(label)), fixture[name]["hex"].get<std::string>()) << name;
    }
}

TEST(LibraryKeys, KeyCheckAndSubkeyKnownAnswers) {
    const auto& v = formatVectors();
    auto key = hexField(v, "libraryKey");
    // The subkey is compared before the check value, so a failure shows whether the derivation or
    // the step after it has changed.
    EXPECT_EQ(deriveSubkey(key, labels::checkInfo, 32), hexField(v["keyCheck"], "checkSubkey"));
    EXPECT_EQ(keyCheck(key), v["keyCheck"]["keyCheck"].get<std::string>());
    for (const auto& entry : v["fileKeys"])
        EXPECT_EQ(fileKey(key, entry["keyName"].get<std::string>()), hexField(entry, "fileKey"))
            << entry["keyName"];
}

TEST(LibraryKeys, WrappedKeyKnownAnswer) {
    const auto& v = formatVectors()["keyHeader"];
    auto salt = hexField(v, "salt");
    EXPECT_EQ(stretchPassphrase(vectorPassphrase(), salt, v["iterations"]), hexField(v, "wrappingKey"));
    // Takes the key, salt and nonce as arguments where makeHeader draws them, which is what lets
    // the whole header be compared with a recorded one.
    auto made = detail::makeHeaderWith(vectorPassphrase(), v["iterations"], hexField(v, "libraryKey"), salt,
                                       hexField(v, "nonce"));
    EXPECT_EQ(made.header, vectorHeader());
    EXPECT_EQ(made.libraryKey, hexField(v, "libraryKey"));
    // Opens the recorded header and not the one just made, so reading is tested apart from
    // writing.
    EXPECT_EQ(unwrapKey(vectorHeader(), vectorPassphrase()), hexField(v, "libraryKey"));
}

TEST(LibraryKeys, ComposedAndDecomposedAccentsStretchAlike) {
    // The two spellings differ in bytes: c3 a9 against 65 cc 81 in UTF-8. Equal output means the
    // passphrase is brought to one Unicode form before it is stretched; otherwise the same word
    // typed on another system might not open the library.
    auto composed = stretchPassphrase("caf\u00e9", salt16, fewIterations);
    EXPECT_EQ(stretchPassphrase("cafe\u0301", salt16, fewIterations), composed);
    // The accent still counts: the forms are unified, but the mark is not thrown away.
    EXPECT_NE(stretchPassphrase("cafe", salt16, fewIterations), composed);
    EXPECT_EQ(composed.size(), 32u);
    // The vector's passphrase holds the composed form; the decomposed one opens the same header.
    EXPECT_EQ(unwrapKey(vectorHeader(), "correct horse cafe\u0301"),
              hexField(formatVectors()["keyHeader"], "libraryKey"));
}

TEST(LibraryKeys, StretchRefusals) {
    // Zero and below are invalid, and anything above the ceiling is unsupported. 1 << 32 would
    // become 0 if it were narrowed to 32 bits before the check, and would then give the other
    // message.
    const std::pair<std::int64_t, std::string_view> counts[] = {
        {0, texts::invalidIterationCount},
        {-1, texts::invalidIterationCount},
        {std::numeric_limits<std::int64_t>::min(), texts::invalidIterationCount},
        {maximumIterations + 1, texts::unsupportedEncryption},
        {std::int64_t(1) << 32, texts::unsupportedEncryption},
        {std::numeric_limits<std::int64_t>::max(), texts::unsupportedEncryption},
    };
    for (const auto& [count, message] : counts) {
        EXPECT_EQ(errorOf([&] { stretchPassphrase("pass", salt16, count); }), message) << count;
        // The count is checked before the passphrase is even looked at.
        EXPECT_EQ(errorOf([&] { stretchPassphrase("\xff", salt16, count); }), message) << count;
        EXPECT_EQ(errorOf([&] { makeHeader("pass", count); }), message) << count;
    }
    // Three kinds of broken UTF-8: a byte that never occurs in it, a two-byte sequence cut after
    // its first byte, and an encoded surrogate.
    for (std::string_view bad : {"\xff", "ab\xc3", "\xed\xa0\x80"})
        EXPECT_EQ(errorOf([&] { stretchPassphrase(bad, salt16, fewIterations); }), texts::couldNotStretch);
}

TEST(LibraryKeys, TheCeilingItselfIsAccepted) {
    // The number is written out because lowering the ceiling would make headers with higher counts
    // unreadable. The next line runs the full ten million rounds, so this test takes far longer
    // than its neighbours.
    EXPECT_EQ(maximumIterations, 10'000'000);
    EXPECT_EQ(stretchPassphrase("pass", salt16, maximumIterations).size(), 32u);
}

TEST(LibraryKeys, MadeHeaderUnwrapsAndHoldsItsParts) {
    auto made = makeHeader("open sesame", fewIterations);
    const auto& h = made.header;
    EXPECT_EQ(h.alg, "A256GCM");
    EXPECT_EQ(h.kdf.name, "PBKDF2-SHA256");
    EXPECT_EQ(h.kdf.iterations, fewIterations);
    // Base64 turns every three bytes into four characters, rounded up: 16 bytes give 24 characters
    // and 60 give 80. The 60 bytes are a 12-byte nonce, the 32-byte key and a 16-byte tag.
    EXPECT_EQ(h.kdf.salt.size(), 24u);
    EXPECT_EQ(base64::decode(h.kdf.salt)->size(), 16u);
    EXPECT_EQ(h.wrappedKey.size(), 80u);
    EXPECT_EQ(base64::decode(h.wrappedKey)->size(), 60u);
    EXPECT_EQ(h.keyCheck.size(), 24u);
    EXPECT_EQ(h.keyCheck, keyCheck(made.libraryKey));
    ASSERT_EQ(made.libraryKey.size(), 32u);
    EXPECT_EQ(unwrapKey(h, "open sesame"), made.libraryKey);
}

TEST(LibraryKeys, EveryHeaderDrawsAFreshKeySaltAndNonce) {
    auto a = makeHeader("same", fewIterations);
    auto b = makeHeader("same", fewIterations);
    EXPECT_NE(a.libraryKey, b.libraryKey);
    EXPECT_NE(a.header.kdf.salt, b.header.kdf.salt);
    // Sixteen characters hold exactly the first twelve bytes, so no part of the sealed key slips
    // into the comparison.
    EXPECT_NE(a.header.wrappedKey.substr(0, 16), b.header.wrappedKey.substr(0, 16)); // the nonce
    EXPECT_NE(a.header.keyCheck, b.header.keyCheck);
}

TEST(LibraryKeys, WrongPassphraseOrAlteredHeaderGivesNothing) {
    auto made = makeHeader("right", fewIterations);
    EXPECT_EQ(unwrapKey(made.header, "wrong"), std::nullopt);
    EXPECT_EQ(unwrapKey(made.header, "Right"), std::nullopt);
    // An empty passphrase is treated as a wrong one, not as an error.
    EXPECT_EQ(unwrapKey(made.header, ""), std::nullopt);

    auto check = made.header;
    // Picks B when the character is already A, so the value is sure to change while staying in the
    // base64 alphabet.
    check.keyCheck[3] = check.keyCheck[3] == 'A' ? 'B' : 'A';
    EXPECT_EQ(unwrapKey(check, "right"), std::nullopt);

    auto salt = made.header;
    // Sixteen bytes again, so the header stays well formed; the passphrase just stretches to
    // another wrapping key. One more iteration, below, has the same effect.
    salt.kdf.salt = base64::encode(Bytes(16, 0));
    EXPECT_EQ(unwrapKey(salt, "right"), std::nullopt);

    auto count = made.header;
    count.kdf.iterations += 1;
    EXPECT_EQ(unwrapKey(count, "right"), std::nullopt);

    auto wrapped = *base64::decode(made.header.wrappedKey);
    // Flips one bit in each of the 60 bytes in turn. AES-GCM authenticates the nonce, the sealed
    // key and the tag together, so a change in any of them must give nothing, never a wrong key.
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
        auto changed = made.header;
        auto bytes = wrapped;
        bytes[i] ^= 0x80;
        changed.wrappedKey = base64::encode(bytes);
        EXPECT_EQ(unwrapKey(changed, "right"), std::nullopt) << i;
    }
}

TEST(LibraryKeys, UnusableHeadersThrow) {
    auto good = vectorHeader();
    auto wrapped = *base64::decode(good.wrappedKey);
    // Each change is applied to its own copy of the good header, so the cases don't affect one
    // another.
    struct Case {
        const char* what;
        std::function<void(Header&)> change;
        std::string_view message;
    };
    // The wrapped key must be exactly 60 bytes, so 59 and 61 are tried on either side. Its 80
    // characters need no padding; removing one leaves 79, which is not a multiple of four. Line
    // breaks are refused too.
    const Case cases[] = {
        {"alg in lower case", [](Header& h) { h.alg = "a256gcm"; }, texts::unsupportedEncryption},
        {"other alg", [](Header& h) { h.alg = "A128GCM"; }, texts::unsupportedEncryption},
        {"empty alg", [](Header& h) { h.alg = ""; }, texts::unsupportedEncryption},
        {"alg with a space", [](Header& h) { h.alg = "A256GCM "; }, texts::unsupportedEncryption},
        {"kdf in lower case", [](Header& h) { h.kdf.name = "pbkdf2-sha256"; }, texts::unsupportedEncryption},
        {"other kdf", [](Header& h) { h.kdf.name = "scrypt"; }, texts::unsupportedEncryption},
        {"wrapped key of 59 bytes",
         [&](Header& h) { h.wrappedKey = base64::encode(ByteView(wrapped).first(59)); },
         texts::wrappedKeyDamaged},
        {"wrapped key of 61 bytes",
         [&](Header& h) {
             auto longer = wrapped;
             longer.push_back(0);
             h.wrappedKey = base64::encode(longer);
         },
         texts::wrappedKeyDamaged},
        {"wrapped key not base64", [](Header& h) { h.wrappedKey[10] = '*'; }, texts::wrappedKeyDamaged},
        {"wrapped key unpadded", [](Header& h) { h.wrappedKey.pop_back(); }, texts::wrappedKeyDamaged},
        {"wrapped key with a line break", [](Header& h) { h.wrappedKey.insert(40, "\n"); },
         texts::wrappedKeyDamaged},
        {"empty wrapped key", [](Header& h) { h.wrappedKey = ""; }, texts::wrappedKeyDamaged},
        {"salt not base64", [](Header& h) { h.kdf.salt = "not base64!"; }, texts::wrappedKeyDamaged},
        {"no iterations", [](Header& h) { h.kdf.iterations = 0; }, texts::invalidIterationCount},
        {"negative iterations", [](Header& h) { h.kdf.iterations = -5; }, texts::invalidIterationCount},
        {"iterations above the ceiling", [](Header& h) { h.kdf.iterations = maximumIterations + 1; },
         texts::unsupportedEncryption},
        {"iterations above 32 bits", [](Header& h) { h.kdf.iterations = 4'294'967'296; },
         texts::unsupportedEncryption},
        // The checks run in order: the cipher first, then the encoding, then the count.
        {"lower-case alg and a damaged key",
         [](Header& h) {
             h.alg = "a256gcm";
             h.wrappedKey = "!";
         },
         texts::unsupportedEncryption},
        {"damaged key and no iterations",
         [](Header& h) {
             // Both values are bad here, so the message shows which check comes first.
             h.wrappedKey = "!";
             h.kdf.iterations = 0;
         },
         texts::wrappedKeyDamaged},
    };
    for (const auto& c : cases) {
        auto header = good;
        c.change(header);
        EXPECT_EQ(errorOf([&] { unwrapKey(header, vectorPassphrase()); }), c.message) << c.what;
    }
}

TEST(LibraryKeys, AnySaltLengthIsAcceptedWhenRead) {
    auto key = crypto::randomBytes(32);
    // makeHeader draws 16 bytes, but a header with another salt length must still open. With size
    // 0 the salt is empty text, which has to decode to zero bytes and not count as damage.
    for (std::size_t size : {0u, 1u, 15u, 64u}) {
        auto salt = Bytes(size, 0x11);
        auto made = detail::makeHeaderWith("pass", fewIterations, key, salt, Bytes(12, 0x22));
        EXPECT_EQ(base64::decode(made.header.kdf.salt), salt);
        EXPECT_EQ(unwrapKey(made.header, "pass"), key) << size;
    }
}

TEST(LibraryKeys, SubkeysNeedA32ByteKey) {
    // The lengths just beside 32, and others such as 16 and 64: a key is neither padded nor cut to
    // fit. The check must hold for each of the three functions that derive from it.
    for (std::size_t size : {0u, 16u, 31u, 33u, 64u}) {
        Bytes key(size, 7);
        EXPECT_EQ(errorOf([&] { deriveSubkey(key, "info", 32); }), texts::masterKeySize) << size;
        EXPECT_EQ(errorOf([&] { keyCheck(key); }), texts::masterKeySize) << size;
        EXPECT_EQ(errorOf([&] { fileKey(key, "notes/a.qnote"); }), texts::masterKeySize) << size;
    }
}

TEST(LibraryKeys, SubkeysAreStableAndSeparatedByInfo) {
    auto key = crypto::randomBytes(32);
    auto a = deriveSubkey(key, "alpha", 32);
    EXPECT_EQ(deriveSubkey(key, "alpha", 32), a);
    EXPECT_EQ(deriveSubkey(key, "alpha", 16).size(), 16u);
    // Near misses of "alpha": a changed letter, an added space, a capital, nothing at all and a
    // shorter prefix. Each must lead to a different subkey.
    for (std::string_view other : {"alphb", "alpha ", "Alpha", "", "alph"})
        EXPECT_NE(deriveSubkey(key, other, 32), a) << other;
    auto otherKey = key;
    // A single bit in the last byte is enough to change the subkey, so the end of the key counts
    // as well.
    otherKey[31] ^= 1;
    EXPECT_NE(deriveSubkey(otherKey, "alpha", 32), a);
    // A file key is a subkey under its own prefix, so it never equals the plain subkey of the name.
    EXPECT_NE(fileKey(key, "alpha"), a);
    EXPECT_NE(fileKey(key, "notes/a.qnote"), fileKey(key, "notes/b.qnote"));
}

TEST(LibraryKeys, RandomBytesAreFreshEachCall) {
    // Asking for zero bytes is allowed and gives an empty result.
    EXPECT_EQ(LibraryCrypto::randomBytes(0).size(), 0u);
    auto a = LibraryCrypto::randomBytes(32);
    EXPECT_EQ(a.size(), 32u);
    // Two honest draws of 32 bytes match with a chance of 1 in 2 to the power 256, so equality
    // here would mean repeated output.
    EXPECT_NE(LibraryCrypto::randomBytes(32), a);
}
