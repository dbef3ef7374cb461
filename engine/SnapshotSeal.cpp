/*
 * Encrypts and decrypts the launch snapshot and builds the store that uses it. Sealing and opening
 * share one cipher, created on first need from the keychain's key; only sealing may create that
 * key. The factory prepares the folder, then hands the store both operations as callbacks along
 * with the key filter.
 */
#include "engine/SnapshotSeal.hpp"

#include "engine/SnapshotKeys.hpp"
#include "platform/Files.hpp"

#include <sys/stat.h>

namespace quorin {

namespace {

constexpr std::size_t keySize = 32;
constexpr std::string_view fileName = "launch-snapshot";

} // namespace

SnapshotSeal::SnapshotSeal(Keychain& keychain, std::string keychainService)
    : keychain(keychain), service(std::move(keychainService)) {}

SnapshotSeal::~SnapshotSeal() = default;

crypto::AesGcm* SnapshotSeal::cipher(bool makeKey) {
    // Only success is cached: after a failed read or write, the next call asks the keychain again.
    if (aes) return aes.get();
    const std::string account(keychainAccount);
    auto key = keychain.read(service, account);
    // A stored key of the wrong length counts as missing, so a seal replaces it and an open gives
    // up.
    if (!key || key->size() != keySize) {
        if (!makeKey) return nullptr;
        key = crypto::randomBytes(keySize);
        // The new key must be stored before it is used, otherwise the data sealed with it could
        // not be opened in a later run.
        if (!keychain.write(service, account, *key)) return nullptr;
    }
    aes = std::make_unique<crypto::AesGcm>(*key);
    return aes.get();
}

std::optional<Bytes> SnapshotSeal::seal(ByteView plaintext) {
    auto* gcm = cipher(true);
    if (!gcm) return std::nullopt;
    // With a 12-byte nonce and a 16-byte tag, 100 bytes of plaintext give 128 sealed bytes.
    Bytes sealed(crypto::gcmNonceSize + plaintext.size() + crypto::gcmTagSize);
    auto nonce = std::span(sealed).first(crypto::gcmNonceSize);
    crypto::randomBytes(nonce);
    gcm->seal(nonce, plaintext, asBytes(additionalData), std::span(sealed).subspan(crypto::gcmNonceSize));
    return sealed;
}

std::optional<Bytes> SnapshotSeal::open(ByteView sealed) {
    // This check keeps the unsigned subtraction below from wrapping around. Exactly nonce plus tag
    // passes and stands for an empty plaintext.
    if (sealed.size() < crypto::gcmNonceSize + crypto::gcmTagSize) return std::nullopt;
    auto* gcm = cipher(false);
    if (!gcm) return std::nullopt;
    Bytes plaintext(sealed.size() - crypto::gcmNonceSize - crypto::gcmTagSize);
    if (!gcm->open(sealed.first(crypto::gcmNonceSize), sealed.subspan(crypto::gcmNonceSize),
                   asBytes(additionalData), plaintext))
        return std::nullopt;
    return plaintext;
}

std::unique_ptr<LaunchSnapshotStore> makeSealedLaunchSnapshotStore(const std::filesystem::path& folder,
                                                                   Keychain& keychain,
                                                                   std::string keychainService,
                                                                   RunLoop* timers) {
    // A folder left wider by an earlier run is narrowed; when it cannot be made, the store's
    // writes try again.
    try {
        files::createFolders(folder, files::privateFolderMode);
        ::chmod(folder.c_str(), files::privateFolderMode);
    } catch (const std::exception&) {
    }
    // Both callbacks own the same seal, so it lives as long as either does and a key loaded by one
    // serves the other.
    auto seal = std::make_shared<SnapshotSeal>(keychain, std::move(keychainService));
    LaunchSnapshotStore::Options options;
    options.seal = [seal](ByteView bytes) { return seal->seal(bytes); };
    options.open = [seal](ByteView bytes) { return seal->open(bytes); };
    options.allowKey = isSnapshotKeyAllowed;
    options.timers = timers;
    return std::make_unique<LaunchSnapshotStore>(folder / fileName, std::move(options));
}

} // namespace quorin
