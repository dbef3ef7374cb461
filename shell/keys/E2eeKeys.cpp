/*
 * Keeps one device identity per account as a JSON record in the keychain, and opens boxes and
 * signs statements with its private halves. Operations that take a caller's place turn it into an
 * item name through itemAccount and read the keychain anew, so no identity is cached here. Only
 * loadOrCreateKeys, which deviceKeys calls, makes an identity; openBox and signStatement throw
 * noKeys until one exists.
 */
#include "shell/keys/E2eeKeys.hpp"

#include "platform/Awaitables.hpp"
#include "platform/Base64.hpp"
#include "platform/Json.hpp"
#include "shell/keys/E2eeError.hpp"
#include "shell/keys/SealedBox.hpp"
#include "shell/library/LibraryId.hpp"

#include <cctype>
#include <chrono>

namespace quorin {
namespace {

using json::Json;

// Serves both as the item used while no account is known and as the prefix of the per-account
// items, so changing it would cut the device off from stored identities.
constexpr std::string_view legacyAccount = "device";

std::string accountFor(std::string_view userId) {
    return std::string(legacyAccount) + "." + std::string(userId);
}

// The dot is not allowed, so an account's item, such as "device.u_42", can never equal the
// ".unusable-" name of a record set aside.
bool isUserId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (const char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

std::optional<Bytes> rawKey(const Json& stored, const char* field) {
    const auto found = stored.find(field);
    if (found == stored.end() || !found->is_string()) return std::nullopt;
    auto raw = base64::decode(found->get<std::string>());
    // The length is checked here so that fromRaw is only handed keys of the curve's size.
    if (!raw || raw->size() != crypto::curveKeySize) return std::nullopt;
    return raw;
}

// Parses without exceptions and gives nothing for any record it cannot use. That includes a
// version other than 1: loadOrCreateKeys would set such a record aside and make a new identity, so
// a new format has to be accepted here before it is written.
std::optional<DeviceIdentity> decodeStored(ByteView data) {
    const auto stored = Json::parse(toString(data), nullptr, false);
    if (stored.is_discarded() || !stored.is_object()) return std::nullopt;
    const auto version = stored.find("version");
    const auto deviceId = stored.find("deviceId");
    if (version == stored.end() || !version->is_number_integer() || *version != 1) return std::nullopt;
    if (deviceId == stored.end() || !deviceId->is_string()) return std::nullopt;
    const auto x = rawKey(stored, "x");
    const auto ed = rawKey(stored, "ed");
    if (!x || !ed) return std::nullopt;
    return DeviceIdentity{crypto::X25519PrivateKey::fromRaw(*x), crypto::Ed25519PrivateKey::fromRaw(*ed),
                          deviceId->get<std::string>()};
}

} // namespace

E2eeKeys::E2eeKeys(RunLoop& loop, KeychainItems keychain, CurrentAccountId currentAccountId)
    : loop(loop), keychain(std::move(keychain)), currentAccountId(std::move(currentAccountId)) {}

std::string E2eeKeys::itemAccount(const std::optional<std::string>& callerPlace) const {
    const auto userId = currentAccountId ? currentAccountId(callerPlace) : std::nullopt;
    // A missing callback, no user id and an id with other characters all fall back to the shared
    // "device" item.
    return userId && isUserId(*userId) ? accountFor(*userId) : std::string(legacyAccount);
}

std::optional<DeviceIdentity> E2eeKeys::loadKeys(const std::optional<std::string>& callerPlace) const {
    return loadKeysOf(itemAccount(callerPlace));
}

// Missing data and an undecodable record look the same to the caller. loadOrCreateKeys has to tell
// them apart and therefore does its own lookup.
std::optional<DeviceIdentity> E2eeKeys::loadKeysOf(const std::string& account) const {
    const auto data = keychain.keychainReadData(keychainServices::e2ee, account);
    if (!data) return std::nullopt;
    return decodeStored(*data);
}

DeviceIdentity E2eeKeys::loadOrCreateKeys(const std::optional<std::string>& callerPlace) {
    const auto account = itemAccount(callerPlace);
    // A keychain that cannot answer may still hold the identity: making a new one would
    // overwrite it for good.
    const auto found = keychain.keychainLookup(keychainServices::e2ee, account);
    if (found.failed) throw e2eeErrors::cannotKeepKeys();
    if (found.data) {
        if (auto stored = decodeStored(*found.data)) return std::move(*stored);
        const auto aside = account + ".unusable-" +
                           std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count());
        // The copy must succeed before the write below replaces the item; throwing here leaves the
        // original record where it was.
        if (!keychain.keychainWriteData(keychainServices::e2ee, aside, *found.data))
            throw e2eeErrors::cannotKeepKeys();
    }

    DeviceIdentity made{crypto::X25519PrivateKey::generate(), crypto::Ed25519PrivateKey::generate(),
                        "mac-" + makeId(std::chrono::system_clock::now())};
    const Json stored{{"version", 1},
                      {"deviceId", made.deviceId},
                      {"x", base64::encode(made.agreement.raw())},
                      {"ed", base64::encode(made.signing.raw())}};
    // The identity is returned only once it is stored. Otherwise others could seal content to a
    // public key whose private half is lost with this object.
    if (!keychain.keychainWriteData(keychainServices::e2ee, account, asBytes(stored.dump())))
        throw e2eeErrors::cannotKeepKeys();
    return made;
}

DevicePublicKeys E2eeKeys::deviceKeys(const std::optional<std::string>& callerPlace) {
    auto identity = loadOrCreateKeys(callerPlace);
    return {std::move(identity.deviceId), identity.agreement.publicKey(), identity.signing.publicKey()};
}

// Boxes sealed to the deleted key can no longer be opened with the account's item. Records set
// aside earlier are not touched.
void E2eeKeys::reset(const std::optional<std::string>& callerPlace) {
    keychain.keychainDelete(keychainServices::e2ee, itemAccount(callerPlace));
}

void E2eeKeys::adoptLegacyDeviceKey(std::string_view userId) {
    const auto account = accountFor(userId);
    // Unless the account's item is known to be missing, it may hold an identity to keep.
    const auto own = keychain.keychainLookup(keychainServices::e2ee, account);
    if (own.failed || own.data) return;
    const auto legacy = keychain.keychainReadData(keychainServices::e2ee, legacyAccount);
    if (!legacy) return;
    // The write comes before the delete, so the identity is never without a stored copy. If the
    // delete fails, both items remain and a later call returns early because the account has its
    // own.
    if (keychain.keychainWriteData(keychainServices::e2ee, account, *legacy))
        keychain.keychainDelete(keychainServices::e2ee, legacyAccount);
}

TouchIdStatus E2eeKeys::touchIdStatus() const {
    return {};
}

TouchIdStatus E2eeKeys::setTouchId(bool) {
    throw e2eeErrors::noTouchId();
}

// An account switch while the box waits in the queue cannot change which key is used. The lambda
// owns the box and the context but reaches the keychain through this, so the object must outlive
// the task. Shape and context are checked before the keychain is read.
Task<Bytes> E2eeKeys::openBox(std::optional<std::string> callerPlace, Bytes box, std::string context) {
    // The account is fixed before the hop.
    auto open = [this, account = itemAccount(callerPlace), box = std::move(box),
                 context = std::move(context)] {
        sealedBox::checkBoxShape(box);
        sealedBox::checkContext(context);
        const auto identity = loadKeysOf(account);
        if (!identity) throw e2eeErrors::noKeys();
        return sealedBox::openSealedBox(identity->agreement, identity->agreement.publicKey(), context, box);
    };
    co_return co_await onQueue(work, loop, open);
}

std::string E2eeKeys::signStatement(const std::optional<std::string>& callerPlace, std::string_view kind,
                                    std::string_view body) const {
    // A malformed statement is refused before any private key is loaded.
    sealedBox::checkStatement(kind, body);
    const auto identity = loadKeys(callerPlace);
    if (!identity) throw e2eeErrors::noKeys();
    Bytes signature;
    try {
        signature = identity->signing.sign(sealedBox::statementMessage(kind, body));
    } catch (const std::exception&) {
        throw e2eeErrors::signingFailed();
    }
    return sealedBox::signatureText(signature);
}

} // namespace quorin
