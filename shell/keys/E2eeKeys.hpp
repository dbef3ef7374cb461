#pragma once
// This device's end-to-end identity for each account: an X25519 key pair for opening boxes
// sealed to the device, an Ed25519 key pair for signing statements, and a device id, kept in
// the keychain one item per account and made on first use. The private halves never leave
// this object except into the keychain.
#include "platform/Bytes.hpp"
#include "platform/Crypto.hpp"
#include "platform/RunLoop.hpp"
#include "platform/SerialQueue.hpp"
#include "platform/Task.hpp"
#include "shell/library/KeychainItems.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

struct DeviceIdentity {
    crypto::X25519PrivateKey agreement;
    crypto::Ed25519PrivateKey signing;
    std::string deviceId;
};

struct DevicePublicKeys {
    std::string deviceId;
    Bytes x25519;
    Bytes ed25519;
};

struct TouchIdStatus {
    bool touchId = false;
    bool available = false;
    bool operator==(const TouchIdStatus&) const = default;
};

class E2eeKeys {
  public:
    // The user id of the account a page acts for: its own place's when that is an account, else
    // the current place's; nothing when neither is an account. Asked afresh by every operation.
    using CurrentAccountId =
        std::function<std::optional<std::string>(const std::optional<std::string>& callerPlace)>;

    E2eeKeys(RunLoop& loop, KeychainItems keychain, CurrentAccountId currentAccountId);
    E2eeKeys(const E2eeKeys&) = delete;
    E2eeKeys& operator=(const E2eeKeys&) = delete;

    // Each operation below acts for the account of the calling page's place (none outside a
    // page call).

    // The keychain account of the identity.
    std::string itemAccount(const std::optional<std::string>& callerPlace) const;

    // The stored identity, or nothing when there is none or it cannot be used. Never writes.
    std::optional<DeviceIdentity> loadKeys(const std::optional<std::string>& callerPlace) const;
    // The stored identity, or a new one written in its place. A record that cannot be used is
    // first kept aside under a name of its own, since content sealed to it could not be opened
    // otherwise; E2eeError when the keychain cannot answer or the new identity cannot be kept.
    DeviceIdentity loadOrCreateKeys(const std::optional<std::string>& callerPlace);
    DevicePublicKeys deviceKeys(const std::optional<std::string>& callerPlace);
    // Forgets the identity; the next deviceKeys makes a new one.
    void reset(const std::optional<std::string>& callerPlace);
    // Hands the identity made while no account existed to the account userId, unless that
    // account already has one. Never fails: a failed write leaves the old item in place.
    void adoptLegacyDeviceKey(std::string_view userId);

    // This system offers no biometric check, so the setting is off and cannot be turned on.
    TouchIdStatus touchIdStatus() const;
    // E2eeError "unavailable" while no biometric check exists.
    TouchIdStatus setTouchId(bool on);

    // Opens a box sealed to this device for context, off the main thread; E2eeError on failure.
    // Never makes an identity.
    Task<Bytes> openBox(std::optional<std::string> callerPlace, Bytes box, std::string context);
    // The statement's signature text; E2eeError on failure. Never makes an identity.
    std::string signStatement(const std::optional<std::string>& callerPlace, std::string_view kind,
                              std::string_view body) const;

  private:
    std::optional<DeviceIdentity> loadKeysOf(const std::string& account) const;

    RunLoop& loop;
    KeychainItems keychain;
    CurrentAccountId currentAccountId;
    SerialQueue work{"com.quorin.e2ee"};
};

} // namespace quorin
