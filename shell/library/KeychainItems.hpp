#pragma once
// Secrets of the whole program in the keychain, named by a service id and an account.
// A copy that runs with a custom data folder keeps its items apart from the default one.
#include "platform/Keychain.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quorin {

namespace keychainServices {
inline constexpr std::string_view libraryKey = "com.quorin.library-key";
inline constexpr std::string_view e2ee = "com.quorin.e2ee";
inline constexpr std::string_view shellAuth = "com.quorin.shell-auth";
inline constexpr std::string_view cloudTokens = "com.quorin.cloud-tokens";
inline constexpr std::string_view shellSecrets = "com.quorin.shell-secrets";
} // namespace keychainServices

// Eight lower-case hex digits: the first four bytes of the SHA-256 of the folder's path text.
std::string dataFolderTag(std::string_view customDataFolder);

// The keychain service for a service id. customDataFolder is the configured folder's
// standardised path, or nothing for the default installation.
std::string keychainServiceName(std::string_view serviceId,
                                const std::optional<std::string>& customDataFolder);

// The names of one item.
struct KeychainQuery {
    std::string service;
    std::string account;
    bool operator==(const KeychainQuery&) const = default;
};

class KeychainItems {
  public:
    KeychainItems(Keychain& keychain, const std::optional<std::string>& customDataFolder);

    std::string keychainServiceName(std::string_view serviceId) const;
    KeychainQuery keychainBaseQuery(std::string_view serviceId, std::string_view account) const;
    // The bytes, or nothing when the item is missing or the keychain refuses.
    std::optional<Bytes> keychainReadData(std::string_view serviceId, std::string_view account) const;
    // As keychainReadData, telling a missing item from a keychain that cannot answer.
    KeychainLookup keychainLookup(std::string_view serviceId, std::string_view account) const;
    // Adds or replaces the item; false when the keychain refuses.
    bool keychainWriteData(std::string_view serviceId, std::string_view account, ByteView data) const;
    bool keychainWriteString(std::string_view serviceId, std::string_view account,
                             std::string_view text) const;
    // Ignores a missing item and a refusal alike.
    void keychainDelete(std::string_view serviceId, std::string_view account) const;

  private:
    Keychain& keychain;
    std::string prefix;
};

} // namespace quorin
