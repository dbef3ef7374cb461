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

constexpr std::string_view legacyAccount = "device";

std::string accountFor(std::string_view userId) {
    return std::string(legacyAccount) + "." + std::string(userId);
}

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
    if (!raw || raw->size() != crypto::curveKeySize) return std::nullopt;
    return raw;
}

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

std::string E2eeKeys::itemAccount() const {
    const auto userId = currentAccountId ? currentAccountId() : std::nullopt;
    return userId && isUserId(*userId) ? accountFor(*userId) : std::string(legacyAccount);
}

std::optional<DeviceIdentity> E2eeKeys::loadKeys() const {
    return loadKeys(itemAccount());
}

std::optional<DeviceIdentity> E2eeKeys::loadKeys(const std::string& account) const {
    const auto data = keychain.keychainReadData(keychainServices::e2ee, account);
    if (!data) return std::nullopt;
    return decodeStored(*data);
}

DeviceIdentity E2eeKeys::loadOrCreateKeys() {
    const auto account = itemAccount();
    if (auto stored = loadKeys(account)) return std::move(*stored);

    DeviceIdentity made{crypto::X25519PrivateKey::generate(), crypto::Ed25519PrivateKey::generate(),
                        "mac-" + makeId(std::chrono::system_clock::now())};
    const Json stored{{"version", 1},
                      {"deviceId", made.deviceId},
                      {"x", base64::encode(made.agreement.raw())},
                      {"ed", base64::encode(made.signing.raw())}};
    if (!keychain.keychainWriteData(keychainServices::e2ee, account, asBytes(stored.dump())))
        throw e2eeErrors::cannotKeepKeys();
    return made;
}

DevicePublicKeys E2eeKeys::deviceKeys() {
    auto identity = loadOrCreateKeys();
    return {std::move(identity.deviceId), identity.agreement.publicKey(), identity.signing.publicKey()};
}

void E2eeKeys::reset() {
    keychain.keychainDelete(keychainServices::e2ee, itemAccount());
}

void E2eeKeys::adoptLegacyDeviceKey(std::string_view userId) {
    const auto account = accountFor(userId);
    if (keychain.keychainReadData(keychainServices::e2ee, account)) return;
    const auto legacy = keychain.keychainReadData(keychainServices::e2ee, legacyAccount);
    if (!legacy) return;
    if (keychain.keychainWriteData(keychainServices::e2ee, account, *legacy))
        keychain.keychainDelete(keychainServices::e2ee, legacyAccount);
}

TouchIdStatus E2eeKeys::touchIdStatus() const {
    return {};
}

TouchIdStatus E2eeKeys::setTouchId(bool) {
    throw e2eeErrors::noTouchId();
}

Task<Bytes> E2eeKeys::openBox(Bytes box, std::string context) {
    // The account is the calling page's, fixed before the hop.
    auto open = [this, account = itemAccount(), box = std::move(box), context = std::move(context)] {
        sealedBox::checkBoxShape(box);
        sealedBox::checkContext(context);
        const auto identity = loadKeys(account);
        if (!identity) throw e2eeErrors::noKeys();
        return sealedBox::openSealedBox(identity->agreement, identity->agreement.publicKey(), context, box);
    };
    co_return co_await onQueue(work, loop, open);
}

std::string E2eeKeys::signStatement(std::string_view kind, std::string_view body) const {
    sealedBox::checkStatement(kind, body);
    const auto identity = loadKeys();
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
