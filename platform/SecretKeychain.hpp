#pragma once
// The keychain of the user's session: items of the freedesktop Secret Service, through libsecret.
#include "platform/Keychain.hpp"

namespace quorin {

// Names with a NUL or that are not UTF-8 cannot name an item: they read as nothing and
// cannot be written.
class SecretKeychain final : public Keychain {
  public:
    // Whether a Secret Service answers on the session bus. Without one, every read gives
    // nothing and every write fails, so callers keep secrets for the session only.
    static bool available();

    std::optional<Bytes> read(const std::string& service, const std::string& account) override;
    bool write(const std::string& service, const std::string& account, ByteView data) override;
    void remove(const std::string& service, const std::string& account) override;
};

} // namespace quorin
