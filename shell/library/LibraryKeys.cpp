/*
 * Wraps a library's random key under a passphrase and unwraps it again. makeHeader draws the
 * random parts and hands them to detail::makeHeaderWith, which stretches the passphrase, seals the
 * library key with AES-GCM and fills the header; unwrapKey stretches the passphrase the same way
 * and opens the box. Subkeys come from the library key by HKDF in deriveSubkey, and the key check
 * is cut from one of them.
 */
#include "platform/Base64.hpp"
#include "platform/Crypto.hpp"
#include "platform/Unicode.hpp"
#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryCryptoLabels.hpp"
#include "shell/library/LibraryTexts.hpp"

namespace quorin::LibraryCrypto {
namespace {

constexpr std::string_view cipherName = "A256GCM";
constexpr std::string_view kdfName = "PBKDF2-SHA256";
constexpr std::size_t keySize = 32;
constexpr std::size_t saltSize = 16;
constexpr std::size_t wrappedKeySize = crypto::gcmNonceSize + keySize + crypto::gcmTagSize;
constexpr std::size_t keyCheckSize = 16;

} // namespace

Bytes stretchPassphrase(std::string_view passphrase, ByteView salt, std::int64_t iterations) {
    if (iterations < 1) throw EnvelopeError(texts::invalidIterationCount);
    // Bounded before the narrowing cast below; on unwrapping, the count comes from the stored
    // header.
    if (iterations > maximumIterations) throw EnvelopeError(texts::unsupportedEncryption);
    // NFC makes an accented letter typed as one code point, or as a letter plus a combining
    // accent, stretch to the same key.
    auto password = unicode::nfc(passphrase);
    if (!password) throw EnvelopeError(texts::couldNotStretch);
    auto key =
        crypto::pbkdf2Sha256(asBytes(*password), salt, static_cast<std::uint32_t>(iterations), keySize);
    if (!key) throw EnvelopeError(texts::couldNotStretch);
    return std::move(*key);
}

NewKey makeHeader(std::string_view passphrase, std::int64_t iterations) {
    auto libraryKey = randomBytes(keySize);
    auto salt = randomBytes(saltSize);
    auto nonce = randomBytes(crypto::gcmNonceSize);
    return detail::makeHeaderWith(passphrase, iterations, libraryKey, salt, nonce);
}

NewKey detail::makeHeaderWith(std::string_view passphrase, std::int64_t iterations, ByteView libraryKey,
                              ByteView salt, ByteView nonce) {
    // Runs first because it throws on a library key that isn't 32 bytes, before the slow
    // stretching.
    auto check = keyCheck(libraryKey);
    if (nonce.size() != crypto::gcmNonceSize) throw EnvelopeError(texts::nonceSize);
    auto wrappingKey = stretchPassphrase(passphrase, salt, iterations);
    // The nonce goes in front of the sealed box because unwrapKey splits the blob at gcmNonceSize.
    Bytes wrapped(nonce.begin(), nonce.end());
    auto box = crypto::aesGcmSeal(wrappingKey, nonce, libraryKey, asBytes(labels::keyWrap));
    wrapped.insert(wrapped.end(), box.begin(), box.end());
    Header header{
        .alg = std::string(cipherName),
        .kdf = {.name = std::string(kdfName), .iterations = iterations, .salt = base64::encode(salt)},
        .wrappedKey = base64::encode(wrapped),
        .keyCheck = std::move(check),
    };
    return {std::move(header), Bytes(libraryKey.begin(), libraryKey.end())};
}

std::optional<Bytes> unwrapKey(const Header& header, std::string_view passphrase) {
    if (header.alg != cipherName || header.kdf.name != kdfName)
        throw EnvelopeError(texts::unsupportedEncryption);
    auto wrapped = base64::decode(header.wrappedKey);
    auto salt = base64::decode(header.kdf.salt);
    if (!wrapped || wrapped->size() != wrappedKeySize || !salt) throw EnvelopeError(texts::wrappedKeyDamaged);
    auto wrappingKey = stretchPassphrase(passphrase, *salt, header.kdf.iterations);
    ByteView all(*wrapped);
    auto key = crypto::aesGcmOpen(wrappingKey, all.first(crypto::gcmNonceSize),
                                  all.subspan(crypto::gcmNonceSize), asBytes(labels::keyWrap));
    // Nothing here means the passphrase doesn't open the box; a header that can't be used throws
    // above. The fixed wrapped size makes an opened key 32 bytes, as keyCheck requires.
    if (!key || keyCheck(*key) != header.keyCheck) return std::nullopt;
    return key;
}

Bytes deriveSubkey(ByteView libraryKey, std::string_view info, std::size_t count) {
    if (libraryKey.size() != keySize) throw EnvelopeError(texts::masterKeySize);
    return crypto::hkdfSha256(libraryKey, asBytes(labels::subkeySalt), asBytes(info), count);
}

std::string keyCheck(ByteView libraryKey) {
    auto subkey = deriveSubkey(libraryKey, labels::checkInfo, keySize);
    // The first 16 of 32 derived bytes, so the header can identify the key without containing it.
    return base64::encode(ByteView(subkey).first(keyCheckSize));
}

Bytes randomBytes(std::size_t count) {
    return crypto::randomBytes(count);
}

} // namespace quorin::LibraryCrypto
