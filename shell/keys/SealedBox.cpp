/*
 * Checks and opens sealed boxes, and prepares the bytes and text of signed statements. A box is a
 * header of magic, version, one-time public key and nonce, followed by the AES-GCM ciphertext with
 * its tag. These byte layouts are shared with the page's engine, so a change on one side alone
 * makes boxes or signatures fail.
 */
#include "shell/keys/SealedBox.hpp"

#include "platform/Base64.hpp"
#include "platform/Json.hpp"
#include "platform/Unicode.hpp"
#include "shell/keys/E2eeError.hpp"

#include <algorithm>

namespace quorin::sealedBox {
namespace {

// Four magic bytes and one version byte come first; the 32-byte key then puts the nonce at 37, and
// its 12 bytes end at headerSize, 49.
constexpr std::size_t publicKeyOffset = 5;
constexpr std::size_t nonceOffset = publicKeyOffset + crypto::curveKeySize;

// Counted as the user sees characters; text that is not UTF-8 is over every limit.
std::size_t characters(std::string_view text) {
    return unicode::graphemeCount(text).value_or(SIZE_MAX);
}

void append(Bytes& to, ByteView bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

} // namespace

void checkBoxShape(ByteView box) {
    // The size is tested first, since the reads below need the header to be there.
    if (box.size() < minimumSize || box.size() > maximumSize) throw e2eeErrors::notABox();
    if (!std::equal(boxMagic.begin(), boxMagic.end(), box.begin()) || box[boxMagic.size()] != boxVersion)
        throw e2eeErrors::notABox();
}

const std::string& checkContext(const std::string& context) {
    // In UTF-8 a byte below 0x20 is always a scalar of its own, so the bytes tell the controls.
    const bool controls = std::any_of(context.begin(), context.end(),
                                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    const auto count = characters(context);
    // The prefix is 15 characters long, so a context needs at least 16 and may have up to 512.
    if (!context.starts_with(contextPrefix) || controls || count <= contextPrefix.size() ||
        count > contextMaximum)
        throw e2eeErrors::notAContext();
    return context;
}

Bytes openSealedBox(const crypto::X25519PrivateKey& privateKey, ByteView publicKey, std::string_view context,
                    ByteView box) {
    checkBoxShape(box);
    const auto header = box.first(headerSize);
    const auto oneTimeKey = box.subspan(publicKeyOffset, crypto::curveKeySize);
    const auto nonce = box.subspan(nonceOffset, crypto::gcmNonceSize);
    const auto sealed = box.subspan(headerSize);

    const auto secret = privateKey.sharedSecret(oneTimeKey);
    // An all-zero secret results from a degenerate one-time key and would not depend on the
    // private key at all.
    if (!secret || std::all_of(secret->begin(), secret->end(), [](std::uint8_t b) { return b == 0; }))
        throw e2eeErrors::agreementFailed();

    // The key is bound to both public keys through the salt and to the context through the info.
    Bytes salt(oneTimeKey.begin(), oneTimeKey.end());
    append(salt, publicKey);
    Bytes info = toBytes("seal/");
    append(info, asBytes(context));
    const auto key = crypto::hkdfSha256(*secret, salt, info, 32);

    Bytes aad(header.begin(), header.end());
    append(aad, asBytes(context));
    auto plain = crypto::aesGcmOpen(key, nonce, sealed, aad);
    if (!plain) throw e2eeErrors::integrityFailed();
    return std::move(*plain);
}

void checkStatement(std::string_view kind, std::string_view body) {
    if (std::find(statementKinds.begin(), statementKinds.end(), kind) == statementKinds.end())
        throw e2eeErrors::unknownKind();
    if (characters(body) > statementBodyMaximum) throw e2eeErrors::notAStatement();
    const auto parsed = json::Json::parse(body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) throw e2eeErrors::notAStatement();
}

// The body is covered as given, not re-serialised, so even a changed space breaks the signature.
// Kind "device" with body "{}" gives "quorin/e2ee/v1/statement", "device" and "{}" joined by
// newlines.
Bytes statementMessage(std::string_view kind, std::string_view body) {
    Bytes message = toBytes("quorin/e2ee/v1/statement\n");
    append(message, asBytes(kind));
    message.push_back('\n');
    append(message, asBytes(body));
    return message;
}

// For 64 bytes, base64 gives 88 characters, of which two are padding, leaving 86.
std::string signatureText(ByteView signature) {
    auto text = base64::encode(signature);
    std::erase(text, '=');
    std::replace(text.begin(), text.end(), '+', '-');
    std::replace(text.begin(), text.end(), '/', '_');
    return text;
}

} // namespace quorin::sealedBox
