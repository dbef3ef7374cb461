#pragma once
// The user's provider keys, kept only in the keychain under three fixed names. Never logged,
// never written anywhere else: without a keychain a key is not kept at all.
#include "shell/library/KeychainItems.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quorin::ai {

inline constexpr std::array<std::string_view, 3> providerKeyNames = {"ai.openai", "ai.anthropic",
                                                                     "ai.google"};

bool isProviderKeyName(std::string_view name);

class ProviderKeys {
  public:
    explicit ProviderKeys(KeychainItems keychain) : keychain(std::move(keychain)) {}

    // Nothing for another name, a missing or unreadable item, or bytes that are not UTF-8.
    std::optional<std::string> read(const std::string& name) const;
    // Trims the value; throws LibraryError invalid_argument for another name or a value that
    // is no key, io when the keychain refuses it.
    void store(const std::string& name, const std::string& value) const;
    // Throws LibraryError invalid_argument for another name; a missing item is no failure.
    void remove(const std::string& name) const;

  private:
    KeychainItems keychain;
};

} // namespace quorin::ai
