/*
 * Guards the way of provider keys into and out of the keychain. Each operation first checks the
 * name against the fixed list; read answers a bad name with nothing, while store and remove throw
 * before the keychain is touched.
 */
#include "shell/ai/ProviderKeys.hpp"

#include "platform/Unicode.hpp"
#include "shell/library/LibraryError.hpp"

#include <algorithm>

namespace quorin::ai {
namespace {

constexpr std::size_t maxKeyCharacters = 4096;

void checkName(const std::string& name) {
    if (!isProviderKeyName(name))
        throw LibraryError(LibraryError::Code::invalidArgument, "Quorin doesn't keep that.");
}

// Blank text gives "". Otherwise both ends are found: for " sk-1\n" the first is 1 and the last 4,
// so 4 - 1 + 1 = 4 characters remain.
std::string trimmed(const std::string& value) {
    constexpr std::string_view space = " \t\n\r\v\f";
    const auto first = value.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return value.substr(first, value.find_last_not_of(space) - first + 1);
}

} // namespace

bool isProviderKeyName(std::string_view name) {
    return std::find(providerKeyNames.begin(), providerKeyNames.end(), name) != providerKeyNames.end();
}

std::optional<std::string> ProviderKeys::read(const std::string& name) const {
    if (!isProviderKeyName(name)) return std::nullopt;
    const auto data = keychain.keychainReadData(keychainServices::shellSecrets, name);
    if (!data) return std::nullopt;
    auto text = toString(*data);
    if (!unicode::isValidUtf8(text)) return std::nullopt;
    return text;
}

void ProviderKeys::store(const std::string& name, const std::string& value) const {
    checkName(name);
    const auto key = trimmed(value);
    const auto characters = unicode::graphemeCount(key);
    // Tested after trimming, so a newline pasted at the end does no harm while one inside the key
    // is refused. The limit counts graphemes, not bytes, and a value without a count is refused.
    if (key.empty() || !characters || *characters > maxKeyCharacters || key.find('\n') != std::string::npos)
        throw LibraryError(LibraryError::Code::invalidArgument, "That doesn't look like a key.");
    if (!keychain.keychainWriteString(keychainServices::shellSecrets, name, key))
        throw LibraryError(LibraryError::Code::io, "Quorin couldn't keep that key.");
}

void ProviderKeys::remove(const std::string& name) const {
    checkName(name);
    keychain.keychainDelete(keychainServices::shellSecrets, name);
}

} // namespace quorin::ai
