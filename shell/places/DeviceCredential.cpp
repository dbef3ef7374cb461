/*
 * Holds a device token as raw bytes in one keychain item, and every read, write or removal goes
 * straight to the keychain. The two factories differ just in the account name, so under one
 * service the shared token and each user's token sit in separate items.
 */
#include "shell/places/DeviceCredential.hpp"

#include "platform/Unicode.hpp"

namespace quorin {

DeviceCredential::DeviceCredential(Keychain& keychain, std::string service, std::string account)
    : keychain(keychain), serviceName(std::move(service)), accountName(std::move(account)) {}

DeviceCredential DeviceCredential::legacy(Keychain& keychain, std::string service) {
    return DeviceCredential(keychain, std::move(service), "rest-api");
}

DeviceCredential DeviceCredential::forAccount(Keychain& keychain, std::string service,
                                              std::string_view userId) {
    // User id "u1" gives "rest-api.u1"; the dot keeps even an empty id apart from the legacy name.
    return DeviceCredential(keychain, std::move(service), "rest-api." + std::string(userId));
}

std::optional<std::string> DeviceCredential::read() const {
    const auto data = keychain.read(serviceName, accountName);
    if (!data) return std::nullopt;
    std::string token(data->begin(), data->end());
    if (!unicode::isValidUtf8(token)) return std::nullopt;
    return token;
}

bool DeviceCredential::write(std::string_view token) const {
    return keychain.write(serviceName, accountName, asBytes(token));
}

void DeviceCredential::remove() const {
    keychain.remove(serviceName, accountName);
}

} // namespace quorin
