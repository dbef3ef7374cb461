/*
 * Splits HKDF-SHA256 in two: the constructor runs the extract step once, and cipher() runs one
 * expand step for a key name it does not hold. The list owns the entries in order of use and the
 * index finds them; they must change together, as the index's keys are views into the list's
 * names.
 */
#include "shell/library/LibraryCryptoFileKeys.hpp"

#include "shell/library/LibraryCrypto.hpp"
#include "shell/library/LibraryCryptoLabels.hpp"
#include "shell/library/LibraryTexts.hpp"

#include <openssl/crypto.h>

namespace quorin::LibraryCrypto {
namespace {

constexpr std::size_t keySize = 32;

void wipe(Bytes& bytes) {
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
}

} // namespace

FileKeys::FileKeys(ByteView libraryKey, std::size_t capacity) : limit(capacity < 1 ? 1 : capacity) {
    if (libraryKey.size() != keySize) throw EnvelopeError(texts::masterKeySize);
    extracted = crypto::hmacSha256(asBytes(labels::subkeySalt), libraryKey);
    index.reserve(limit);
}

FileKeys::~FileKeys() {
    wipe(extracted);
}

crypto::AesGcm& FileKeys::cipher(std::string_view keyName) {
    if (auto found = index.find(keyName); found != index.end()) {
        // Splicing moves the node itself, so iterators and name views stay valid.
        entries.splice(entries.begin(), entries, found->second);
        return found->second->cipher;
    }
    if (entries.size() >= limit) {
        // Erased before the entry that owns the name; references to its cipher end here.
        index.erase(entries.back().name);
        entries.pop_back();
    }
    // A 32-byte HKDF output is the first expansion block: HMAC(extracted, info | 0x01).
    std::string info;
    info.reserve(labels::fileKeyPrefix.size() + keyName.size() + 1);
    info += labels::fileKeyPrefix;
    info += keyName;
    info += '\x01';
    auto key = crypto::hmacSha256(extracted, asBytes(info));
    try {
        entries.emplace_front(std::string(keyName), key);
    } catch (...) {
        wipe(key);
        throw;
    }
    wipe(key);
    auto& entry = entries.front();
    // Keyed by the entry's own name, since keyName's storage belongs to the caller.
    index.emplace(entry.name, entries.begin());
    return entry.cipher;
}

} // namespace quorin::LibraryCrypto
