#pragma once
// The save targets published for readers outside the program, and the device registrations
// kept in step with them: each account's token in the keychain with its two ids in the
// settings, and the one legacy registration that mirrors the current account's.
#include "platform/Defaults.hpp"
#include "platform/Keychain.hpp"
#include "shell/places/DeviceCredential.hpp"
#include "shell/places/PlacesState.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::places {

struct SaveTarget {
    std::string id;
    std::string name;
    std::string detail;
    bool operator==(const SaveTarget&) const = default;
};

namespace saveTargetKeys {
inline constexpr std::string_view targets = "saveTargets";
inline constexpr std::string_view current = "saveTargetCurrent";
inline constexpr std::string_view last = "saveTargetLast";
inline constexpr std::string_view accounts = "saveTargetAccounts";
inline constexpr std::string_view tokenIds = "saveTargetTokenIds";
inline constexpr std::string_view legacyAccountId = "accountId";
inline constexpr std::string_view legacyTokenId = "tokenId";
} // namespace saveTargetKeys

// The library when it is on, then every account on the hosted service, in list order.
std::vector<SaveTarget> saveTargetsOf(const State& state);

class SaveTargets {
  public:
    // `deviceTokenService` is the keychain service name of the device tokens for this data folder.
    SaveTargets(Defaults& defaults, Keychain& keychain, std::string deviceTokenService);

    // Everything one save of the list publishes; `previousCurrent` is the current place before it.
    void publishFor(const State& state, const std::optional<std::string>& previousCurrent);

    void publish(const std::vector<SaveTarget>& targets, const std::optional<std::string>& current);
    void rememberLast(std::string_view place);
    void unregister(std::string_view userId);
    void migrateLegacy(const std::optional<std::string>& userId);
    void mirrorCurrent(const std::optional<std::string>& place);
    void dropSelfHostedRegistrations(const State& state);

    DeviceCredential accountCredential(std::string_view userId) const;
    DeviceCredential legacyCredential() const;

    // A dictionary of texts; missing, or holding any value that is not a text, reads as empty.
    std::map<std::string, std::string> textDictionary(std::string_view key);

  private:
    std::optional<std::string> text(std::string_view key);
    void store(std::string_view key, const std::map<std::string, std::string>& dictionary);
    void clearLegacyRegistration();

    Defaults& defaults;
    Keychain& keychain;
    std::string service;
};

} // namespace quorin::places
