#pragma once
// The seal of the program's launch snapshot, and the store made with it.
//
// AES-256-GCM under a random 256-bit key kept in the keychain, never in the file. Each write
// draws a fresh 96-bit nonce; the sealed file is the nonce, the ciphertext, then the 16-byte
// tag, with additionalData bound in. Opening fails on a short file, a missing key or a tag that
// does not verify, and the store then starts empty. The key is made on the first seal, when the
// keychain has none; a file sealed under a lost key is replaced by the next write.
#include "engine/LaunchSnapshotStore.hpp"
#include "platform/Crypto.hpp"
#include "platform/Keychain.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

class SnapshotSeal {
  public:
    // The keychain item of the key. A copy of the program with a custom data folder passes
    // the service name the shell prefixes for that folder.
    static constexpr std::string_view keychainServiceId = "com.quorin.launch-snapshot";
    static constexpr std::string_view keychainAccount = "key";
    static constexpr std::string_view additionalData = "com.quorin.launch-snapshot.v1";

    // The keychain must outlive the seal. Used from one thread at a time (the store's queue).
    SnapshotSeal(Keychain& keychain, std::string keychainService);
    ~SnapshotSeal();
    SnapshotSeal(const SnapshotSeal&) = delete;
    SnapshotSeal& operator=(const SnapshotSeal&) = delete;

    // Nothing when no key can be had: the keychain neither holds one nor takes a new one.
    std::optional<Bytes> seal(ByteView plaintext);
    std::optional<Bytes> open(ByteView sealed);

  private:
    crypto::AesGcm* cipher(bool makeKey);

    Keychain& keychain;
    std::string service;
    std::unique_ptr<crypto::AesGcm> aes;
};

// The launch snapshot as the program keeps it: the file "launch-snapshot" in `folder` (made
// 0700, and its mode set so when it exists), sealed as above, taking only the keys that
// isSnapshotKeyAllowed lets through. The keychain must outlive the store.
std::unique_ptr<LaunchSnapshotStore> makeSealedLaunchSnapshotStore(const std::filesystem::path& folder,
                                                                   Keychain& keychain,
                                                                   std::string keychainService,
                                                                   RunLoop* timers = nullptr);

} // namespace quorin
