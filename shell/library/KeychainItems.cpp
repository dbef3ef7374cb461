/*
 * Stores and finds keychain items under service names made of a fixed prefix, a tag when a custom
 * data folder is set, and the service id. The tag keeps the items of different data folders apart.
 * Reads, lookups, writes and deletions build their name through the same base query, so equal ids
 * and accounts reach the same item.
 */
#include "shell/library/KeychainItems.hpp"

#include "platform/Crypto.hpp"

namespace quorin {
namespace {

constexpr std::string_view productPrefix = "com.quorin.";

std::string servicePrefix(const std::optional<std::string>& customDataFolder) {
    std::string prefix(productPrefix);
    // Without a custom folder the name has no tag part: "com.quorin." and then the id.
    if (customDataFolder) prefix += dataFolderTag(*customDataFolder) + ".";
    return prefix;
}

std::string withPrefix(std::string prefix, std::string_view serviceId) {
    // An id may come with or without the product prefix: "com.quorin.sync" and "sync" give the
    // same name, with the tag between prefix and id.
    if (serviceId.starts_with(productPrefix)) serviceId.remove_prefix(productPrefix.size());
    prefix += serviceId;
    return prefix;
}

} // namespace

std::string dataFolderTag(std::string_view customDataFolder) {
    auto digest = crypto::sha256(asBytes(customDataFolder));
    // Four digest bytes make eight hex digits. The folder's text is hashed as given, so "/data"
    // and "/data/" get different tags; changing the hash or length would leave stored items under
    // names no longer looked up.
    return crypto::hex(ByteView(digest).first(4));
}

std::string keychainServiceName(std::string_view serviceId,
                                const std::optional<std::string>& customDataFolder) {
    return withPrefix(servicePrefix(customDataFolder), serviceId);
}

// The prefix is worked out once here, so the folder is not hashed again for each call.
KeychainItems::KeychainItems(Keychain& keychain, const std::optional<std::string>& customDataFolder)
    : keychain(keychain), prefix(servicePrefix(customDataFolder)) {}

std::string KeychainItems::keychainServiceName(std::string_view serviceId) const {
    return withPrefix(prefix, serviceId);
}

KeychainQuery KeychainItems::keychainBaseQuery(std::string_view serviceId, std::string_view account) const {
    return {keychainServiceName(serviceId), std::string(account)};
}

std::optional<Bytes> KeychainItems::keychainReadData(std::string_view serviceId,
                                                     std::string_view account) const {
    auto query = keychainBaseQuery(serviceId, account);
    return keychain.read(query.service, query.account);
}

KeychainLookup KeychainItems::keychainLookup(std::string_view serviceId, std::string_view account) const {
    auto query = keychainBaseQuery(serviceId, account);
    return keychain.lookup(query.service, query.account);
}

bool KeychainItems::keychainWriteData(std::string_view serviceId, std::string_view account,
                                      ByteView data) const {
    auto query = keychainBaseQuery(serviceId, account);
    return keychain.write(query.service, query.account, data);
}

bool KeychainItems::keychainWriteString(std::string_view serviceId, std::string_view account,
                                        std::string_view text) const {
    return keychainWriteData(serviceId, account, asBytes(text));
}

void KeychainItems::keychainDelete(std::string_view serviceId, std::string_view account) const {
    auto query = keychainBaseQuery(serviceId, account);
    keychain.remove(query.service, query.account);
}

} // namespace quorin
