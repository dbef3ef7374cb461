/*
 * Looks after the library keys with the keychain first and the in-memory sessionKeys map as the
 * fallback. keepKey fills the map only when the keychain write fails, and rememberedKey gathers
 * candidates from both places and returns the first whose key check equals the header's.
 */
#include "shell/library/LibraryKeyring.hpp"

#include "platform/Base64.hpp"

namespace quorin {

LibraryKeyring::LibraryKeyring(Keychain& keychain, const std::optional<std::string>& customDataFolder)
    : keychain(keychain, customDataFolder) {}

void LibraryKeyring::keepKey(const std::string& libraryId, ByteView key) {
    if (keychain.keychainWriteString(keychainServices::libraryKey, libraryId, base64::encode(key))) {
        // Otherwise an older key from a refused write would stay behind as a second candidate.
        sessionKeys.erase(libraryId);
        return;
    }
    log.error({"the keychain refused the library key; it is kept until Quorin quits"});
    sessionKeys[libraryId] = Bytes(key.begin(), key.end());
}

void LibraryKeyring::forgetKey(const std::string& libraryId) {
    keychain.keychainDelete(keychainServices::libraryKey, libraryId);
    sessionKeys.erase(libraryId);
}

void LibraryKeyring::dropSessionKey(const std::string& libraryId) {
    sessionKeys.erase(libraryId);
}

std::optional<Bytes> LibraryKeyring::rememberedKey(const LibraryCrypto::Header& header,
                                                   const std::string& libraryId) const {
    if (libraryId.empty()) return std::nullopt;
    std::vector<Bytes> candidates;
    if (auto data = keychain.keychainReadData(keychainServices::libraryKey, libraryId)) {
        // The size filter matters: keyCheck throws on a key that isn't 32 bytes, and a bad
        // keychain item is to be skipped instead.
        if (auto key = base64::decode(toString(*data)); key && key->size() == 32) candidates.push_back(*key);
    }
    if (auto kept = sessionKeys.find(libraryId); kept != sessionKeys.end())
        candidates.push_back(kept->second);
    for (auto& key : candidates) {
        if (LibraryCrypto::keyCheck(key) == header.keyCheck) return std::move(key);
    }
    return std::nullopt;
}

} // namespace quorin
