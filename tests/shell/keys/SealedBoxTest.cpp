/*
 * Checks which sealed boxes open, which error the others fail with, and the exact form of
 * contexts, statements and signature texts. Fixed boxes pin the format, while seal() supplies
 * boxes for fresh keys and other sizes. A box is 4 bytes of magic, a version byte, the 32-byte
 * one-time public key from offset 5, a 12-byte nonce from offset 37, then from offset 49 the
 * ciphertext and a 16-byte tag; the tests alter it at these offsets.
 */
#include "shell/keys/SealedBox.hpp"

#include "platform/Base64.hpp"
#include "shell/keys/E2eeError.hpp"
#include "tests/shell/keys/KeysTesting.hpp"
#include "tests/shell/keys/Sealing.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

using namespace quorin;
namespace box = quorin::sealedBox;

namespace {

using quorin::testing::failureOf;

Bytes hexBytes(std::string_view hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// RFC 7748, section 6.1: the device holds Bob's key, the sender's one-time key is Alice's.
const auto devicePrivate = hexBytes("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
const auto oneTimePrivate = hexBytes("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
constexpr std::string_view knownContext = "quorin/e2ee/v1/space-key/abc";

// Sealed independently of this code base, with the nonce 00 01 .. 0b.
const auto knownBox = hexBytes("51525331018520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a"
                               "000102030405060708090a0b5906ca88507654b61b6748f8467ed75c3a84560eea37d314"
                               "f4ecce24fe");
const auto knownEmptyBox = hexBytes("51525331018520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e"
                                    "6a000102030405060708090a0b0845e3de964f73d7666939b1e9342bf8");

// The device's own public key goes in beside the private one because the derivation is salted with
// both public keys, the one-time key first, as in seal().
Bytes open(const crypto::X25519PrivateKey& device, std::string_view context, ByteView sealed) {
    return box::openSealedBox(device, device.publicKey(), context, sealed);
}

TEST(SealedBox, OpensKnownBoxes) {
    const auto device = crypto::X25519PrivateKey::fromRaw(devicePrivate);
    EXPECT_EQ(toString(open(device, knownContext, knownBox)), "hello, device");
    // With an empty plaintext only header, nonce and tag are left: 37 + 12 + 16 = 65 bytes.
    ASSERT_EQ(knownEmptyBox.size(), box::minimumSize);
    EXPECT_TRUE(open(device, knownContext, knownEmptyBox).empty());
}

TEST(SealedBox, RoundTripsEverySizeUpToTheLargestBox) {
    const auto device = crypto::X25519PrivateKey::generate();
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{1000}, box::maximumSize - box::minimumSize}) {
        const auto plain = crypto::randomBytes(size);
        const auto sealed = quorin::testing::seal(device.publicKey(), knownContext, plain);
        EXPECT_EQ(open(device, knownContext, sealed), plain) << size;
    }
}

TEST(SealedBox, RefusesWrongShapes) {
    const auto device = crypto::X25519PrivateKey::fromRaw(devicePrivate);
    const auto withByte = [](Bytes bytes, std::size_t at, std::uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    // The oversized box keeps a valid header, so its length has to be what refuses it. Offset 3 is
    // the last byte of the magic, offset 4 the version.
    const Bytes cases[] = {
        Bytes(knownEmptyBox.begin(), knownEmptyBox.end() - 1),
        [] {
            auto big = knownBox;
            big.resize(box::maximumSize + 1);
            return big;
        }(),
        withByte(knownBox, 3, '2'),
        withByte(knownBox, 4, 2),
    };
    for (const auto& sealed : cases)
        EXPECT_EQ(failureOf([&] { open(device, knownContext, sealed); }), e2eeErrors::notABox())
            << sealed.size();
}

TEST(SealedBox, AnyChangeFailsTheIntegrityCheck) {
    const auto device = crypto::X25519PrivateKey::fromRaw(devicePrivate);
    // One byte in the nonce, the ciphertext and the tag.
    for (const std::size_t at : {std::size_t{37}, std::size_t{48}, std::size_t{49}, knownBox.size() - 17,
                                 knownBox.size() - 16, knownBox.size() - 1}) {
        // knownBox has 78 bytes, so the offsets are the first and last byte of each part: 37 and
        // 48 for the nonce, 49 and 61 for the 13 bytes of ciphertext, 62 and 77 for the tag.
        auto changed = knownBox;
        changed[at] ^= 0x01;
        EXPECT_EQ(failureOf([&] { open(device, knownContext, changed); }), e2eeErrors::integrityFailed())
            << at;
    }
    auto otherKey = knownBox;
    const auto another = crypto::X25519PrivateKey::generate().publicKey();
    // Another valid one-time key still yields a shared secret, so the agreement succeeds and the
    // change only shows at the tag, through a wrong derived key.
    std::copy(another.begin(), another.end(), otherKey.begin() + 5);
    EXPECT_EQ(failureOf([&] { open(device, knownContext, otherKey); }), e2eeErrors::integrityFailed());
    // The context goes into both the key derivation and the authenticated data, so one changed
    // letter, abc to abd, fails the tag.
    EXPECT_EQ(failureOf([&] { open(device, "quorin/e2ee/v1/space-key/abd", knownBox); }),
              e2eeErrors::integrityFailed());
    EXPECT_EQ(failureOf([&] { open(crypto::X25519PrivateKey::generate(), knownContext, knownBox); }),
              e2eeErrors::integrityFailed());
}

TEST(SealedBox, OneTimeKeysOfSmallOrderFailTheAgreement) {
    const auto device = crypto::X25519PrivateKey::fromRaw(devicePrivate);
    // The key is little-endian, so byte 5 sets the u-coordinate to 0 or 1. Both are points of
    // small order, for which X25519 yields an all-zero secret whatever the private key.
    for (const std::uint8_t low : {0, 1}) {
        auto weak = knownBox;
        std::fill(weak.begin() + 5, weak.begin() + 37, 0);
        weak[5] = low;
        EXPECT_EQ(failureOf([&] { open(device, knownContext, weak); }), e2eeErrors::agreementFailed())
            << int(low);
    }
}

TEST(SealedBox, Contexts) {
    const std::string prefix(box::contextPrefix);
    // The limit falls between 497 and 498 characters after the prefix. The accented case has 1491
    // bytes and 994 scalars, yet counts as 497. DEL passes while tab and newline don't, and a lone
    // lead byte C3, which is broken UTF-8, is refused.
    const std::pair<std::string, bool> cases[] = {
        {prefix + "a", true},
        {prefix + std::string(497, 'a'), true},
        {prefix + std::string(498, 'a'), false},
        // Characters are what the user sees: 497 accented letters of two scalars each.
        {prefix +
             [] {
                 std::string accented;
                 for (int i = 0; i < 497; ++i)
                     accented += "e\xCC\x81";
                 return accented;
             }(),
         true},
        {prefix + "del\x7F", true},
        {prefix + "caf\xC3\xA9", true},
        {prefix, false},
        {"quorin/e2ee/v2/a", false},
        {"Quorin/e2ee/v1/a", false},
        {prefix + "a\tb", false},
        {prefix + "a\nb", false},
        {prefix + "bad\xC3", false},
    };
    for (const auto& entry : cases) {
        const auto& context = entry.first;
        const bool accepted = entry.second;
        if (accepted)
            EXPECT_EQ(box::checkContext(context), context);
        else
            EXPECT_EQ(failureOf([&] { box::checkContext(context); }), e2eeErrors::notAContext()) << context;
    }
}

TEST(Statements, ChecksKindThenBody) {
    // The opening takes 6 characters and the closing 2, so 4088 x's make exactly 4096, the largest
    // body accepted. One more space is refused although the JSON stays valid.
    const std::string longBody = "{\"a\":\"" + std::string(4096 - 8, 'x') + "\"}";
    ASSERT_EQ(longBody.size(), 4096u);
    // nullopt marks a pair that must be accepted. "Device" with "not json" is wrong in both parts
    // and must give unknownKind, which pins the order of the checks.
    const std::tuple<std::string, std::string, std::optional<E2eeError>> cases[] = {
        {"device", "{}", std::nullopt},
        {"space-grant", "{\"a\":[1,2]}", std::nullopt},
        {"note-grant", " { } ", std::nullopt},
        {"account-key", longBody, std::nullopt},
        {"account-key", longBody + " ", e2eeErrors::notAStatement()},
        {"Device", "{}", e2eeErrors::unknownKind()},
        {"", "{}", e2eeErrors::unknownKind()},
        {"Device", "not json", e2eeErrors::unknownKind()},
        {"device", "[]", e2eeErrors::notAStatement()},
        {"device", "1", e2eeErrors::notAStatement()},
        {"device", "", e2eeErrors::notAStatement()},
        {"device", "{\"a\":", e2eeErrors::notAStatement()},
        {"device", "{} {}", e2eeErrors::notAStatement()},
    };
    for (const auto& entry : cases) {
        const auto& kind = std::get<0>(entry);
        const auto& body = std::get<1>(entry);
        const auto& error = std::get<2>(entry);
        if (error)
            EXPECT_EQ(failureOf([&] { box::checkStatement(kind, body); }), *error) << kind << " " << body;
        else
            EXPECT_NO_THROW(box::checkStatement(kind, body)) << kind;
    }
}

TEST(Statements, MessageKeepsTheBodyAsReceived) {
    // Spacing and key order must survive: a body parsed and written again could differ by a byte,
    // and its signature would no longer match.
    EXPECT_EQ(toString(box::statementMessage("note-grant", "{ \"b\":1,\"a\":2 }")),
              "quorin/e2ee/v1/statement\nnote-grant\n{ \"b\":1,\"a\":2 }");
}

TEST(Statements, KnownSignatureText) {
    // RFC 8032, section 7.1, test 1's secret key; signed independently of this code base.
    const auto key = crypto::Ed25519PrivateKey::fromRaw(
        hexBytes("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60"));
    EXPECT_EQ(box::signatureText(key.sign(box::statementMessage("device", "{\"a\":1}"))),
              "Sj1xN_wWy659VE87k1hRBtKcEU1vGRowlo8RWgZgI6zufkS0pJm8odiABlT1jAIM7uj8PbUf-S4USOmbsmp1BA");
}

TEST(Statements, SignatureTextIsUnpaddedUrlSafe) {
    const Bytes allOnes(crypto::ed25519SignatureSize, 0xFF);
    const auto text = box::signatureText(allOnes);
    // 64 bytes are 512 bits: 85 groups of six and one of two, so 86 characters without padding.
    // With all bits set the full groups become underscores, and the last, filled up with zeros,
    // becomes w at index 85.
    EXPECT_EQ(text.size(), 86u);
    EXPECT_EQ(text.find_first_not_of("_"), 85u);
    // Repeated FB bytes contain the six-bit group 62, which is + in standard base64 and - in the
    // URL-safe alphabet.
    const Bytes plusses(crypto::ed25519SignatureSize, 0xFB);
    EXPECT_EQ(box::signatureText(plusses).find_first_of("+/="), std::string::npos);
    EXPECT_NE(box::signatureText(plusses).find('-'), std::string::npos);
}

} // namespace
