#pragma once
// One keychain item holding a device token as text. Nothing is kept in memory and nothing is
// logged: every keychain failure folds into the answer.
#include "platform/Keychain.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quorin {

inline constexpr std::string_view deviceTokenServiceId = "com.quorin.device-token";

class DeviceCredential {
  public:
    // `service` is the keychain service name already made for this data folder.
    DeviceCredential(Keychain& keychain, std::string service, std::string account);

    // The one legacy token, shared by every account ("rest-api").
    static DeviceCredential legacy(Keychain& keychain, std::string service);
    // An account's own token ("rest-api." followed by the user id).
    static DeviceCredential forAccount(Keychain& keychain, std::string service, std::string_view userId);

    const std::string& service() const { return serviceName; }
    const std::string& account() const { return accountName; }

    // The stored token; nothing when the item is missing, the keychain refuses or the bytes
    // are not UTF-8 text.
    std::optional<std::string> read() const;
    // Adds the item or replaces its token; false when the keychain refuses.
    bool write(std::string_view token) const;
    // A missing item and a refusal are both ignored.
    void remove() const;

  private:
    Keychain& keychain;
    std::string serviceName;
    std::string accountName;
};

} // namespace quorin
