/*
 * Publishes the places that can be saved to into the defaults and keeps device registrations in
 * step. A registration is a keychain token plus an account id and a token id, the ids held in two
 * dictionaries keyed by user id; one legacy registration holds the same three values outside them.
 * publishFor fixes the order: drop self-hosted registrations, publish the targets, copy the legacy
 * registration to the previous account, then mirror the new one. Each step reads the dictionaries
 * anew from the defaults.
 */
#include "shell/places/SaveTargets.hpp"

#include "shell/places/PlaceIds.hpp"

#include <set>

namespace quorin::places {

namespace {

std::string key(std::string_view name) {
    return std::string(name);
}

} // namespace

std::vector<SaveTarget> saveTargetsOf(const State& state) {
    std::vector<SaveTarget> targets;
    if (state.library)
        targets.push_back({std::string(libraryPlace), "On this Mac", "Kept on this device only"});
    for (const auto& account : state.accounts) {
        // Left out here, a self-hosted account is also missing from the user ids publish collects,
        // which is why publish unregisters it.
        if (account.server) continue;
        targets.push_back({accountPlaceId(account.userId),
                           account.name.empty() ? account.email : account.name, account.email});
    }
    return targets;
}

SaveTargets::SaveTargets(Defaults& defaults, Keychain& keychain, std::string deviceTokenService)
    : defaults(defaults), keychain(keychain), service(std::move(deviceTokenService)) {}

DeviceCredential SaveTargets::accountCredential(std::string_view userId) const {
    return DeviceCredential::forAccount(keychain, service, userId);
}

DeviceCredential SaveTargets::legacyCredential() const {
    return DeviceCredential::legacy(keychain, service);
}

std::optional<std::string> SaveTargets::text(std::string_view name) {
    const auto value = defaults.value(key(name));
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::map<std::string, std::string> SaveTargets::textDictionary(std::string_view name) {
    const auto value = defaults.value(key(name));
    if (!value || !value->is_object()) return {};
    std::map<std::string, std::string> out;
    for (const auto& [entry, text] : value->items()) {
        if (!text.is_string()) return {};
        out[entry] = text.get<std::string>();
    }
    return out;
}

void SaveTargets::store(std::string_view name, const std::map<std::string, std::string>& dictionary) {
    defaults.set(key(name), json::Json(dictionary));
}

void SaveTargets::publishFor(const State& state, const std::optional<std::string>& previousCurrent) {
    // Self-hosted accounts go first: publishing unregisters them too, and afterwards no entry
    // would be left to tell whether the legacy registration was theirs.
    dropSelfHostedRegistrations(state);
    publish(saveTargetsOf(state), state.current);
    // quickAdd only seeds the last target; once a text is stored there, later saves leave it
    // alone.
    if (state.quickAdd && !text(saveTargetKeys::last)) rememberLast(*state.quickAdd);
    // The account that was current until now keeps a copy of the legacy registration before
    // mirroring replaces it.
    const auto previousUser = accountUserId(previousCurrent);
    const auto* previous = previousUser ? findAccount(state, *previousUser) : nullptr;
    // A self-hosted previous account is passed over, since it must not be given a registration
    // again.
    if (!(previous && previous->server)) migrateLegacy(previousUser);
    if (previousCurrent != state.current) mirrorCurrent(state.current);
}

void SaveTargets::publish(const std::vector<SaveTarget>& targets, const std::optional<std::string>& current) {
    json::Json encoded = json::Json::array();
    std::set<std::string> userIds;
    for (const auto& target : targets) {
        // A target with an invalid id is neither listed nor counted, so a registration under its
        // user id is dropped below.
        if (!isValidTargetId(target.id)) continue;
        encoded.push_back({{"id", target.id}, {"name", target.name}, {"detail", target.detail}});
        if (const auto userId = accountUserId(target.id)) userIds.insert(*userId);
    }
    try {
        defaults.set(key(saveTargetKeys::targets), encoded.dump());
    } catch (const json::Json::exception&) {
        // dump throws on text that is not valid UTF-8; removing the key then keeps readers from
        // taking an older list for the present one.
        defaults.remove(key(saveTargetKeys::targets));
    }
    if (current && isValidTargetId(*current))
        defaults.set(key(saveTargetKeys::current), *current);
    else
        defaults.remove(key(saveTargetKeys::current));
    // With registrations for u1 and u2 and only u1 among the targets, u2 is unregistered. The loop
    // walks a copy, so unregister may rewrite the stored dictionary.
    for (const auto& [userId, accountId] : textDictionary(saveTargetKeys::accounts))
        if (!userIds.contains(userId)) unregister(userId);
}

void SaveTargets::rememberLast(std::string_view place) {
    if (isValidTargetId(place)) defaults.set(key(saveTargetKeys::last), std::string(place));
}

// Leaves the legacy registration alone even when it mirrors this user; dropSelfHostedRegistrations
// clears that one itself.
void SaveTargets::unregister(std::string_view userId) {
    accountCredential(userId).remove();
    for (const auto name : {saveTargetKeys::accounts, saveTargetKeys::tokenIds}) {
        auto dictionary = textDictionary(name);
        dictionary.erase(std::string(userId));
        store(name, dictionary);
    }
}

void SaveTargets::migrateLegacy(const std::optional<std::string>& userId) {
    if (!userId) return;
    const auto account = accountCredential(*userId);
    if (account.read()) return;
    const auto token = legacyCredential().read();
    if (!token) return;
    const auto accountId = text(saveTargetKeys::legacyAccountId);
    const auto tokenId = text(saveTargetKeys::legacyTokenId);
    if (!accountId || !tokenId) return;
    auto accounts = textDictionary(saveTargetKeys::accounts);
    // A legacy account id already filed under some user stays with that user: if u1 holds a7 and
    // the legacy id is a7, u2 gets nothing.
    for (const auto& [user, id] : accounts)
        if (id == *accountId) return;
    if (!isValidUserId(*userId)) return;
    // The token goes first, so a failed keychain write leaves no ids without a token.
    if (!account.write(*token)) return;
    accounts[*userId] = *accountId;
    store(saveTargetKeys::accounts, accounts);
    auto tokenIds = textDictionary(saveTargetKeys::tokenIds);
    tokenIds[*userId] = *tokenId;
    store(saveTargetKeys::tokenIds, tokenIds);
}

void SaveTargets::mirrorCurrent(const std::optional<std::string>& place) {
    // Having no current place leaves the legacy registration as it is, whereas a place without a
    // full registration clears it.
    if (!place) return;
    if (const auto userId = accountUserId(place)) {
        const auto token = accountCredential(*userId).read();
        const auto accounts = textDictionary(saveTargetKeys::accounts);
        const auto entry = accounts.find(*userId);
        if (token && entry != accounts.end()) {
            // A failed write returns before the ids change, so new ids never stand beside the old
            // token.
            if (!legacyCredential().write(*token)) return;
            defaults.set(key(saveTargetKeys::legacyAccountId), entry->second);
            const auto tokenIds = textDictionary(saveTargetKeys::tokenIds);
            const auto tokenId = tokenIds.find(*userId);
            // A token id left from the account mirrored before would not belong to the new token,
            // so it is removed when this account has none.
            if (tokenId != tokenIds.end())
                defaults.set(key(saveTargetKeys::legacyTokenId), tokenId->second);
            else
                defaults.remove(key(saveTargetKeys::legacyTokenId));
            return;
        }
    }
    clearLegacyRegistration();
}

void SaveTargets::clearLegacyRegistration() {
    legacyCredential().remove();
    defaults.remove(key(saveTargetKeys::legacyAccountId));
    defaults.remove(key(saveTargetKeys::legacyTokenId));
}

void SaveTargets::dropSelfHostedRegistrations(const State& state) {
    const auto accounts = textDictionary(saveTargetKeys::accounts);
    for (const auto& account : state.accounts) {
        if (!account.server) continue;
        const auto entry = accounts.find(account.userId);
        if (entry == accounts.end()) continue;
        // entry points into the copy taken above, so it survives the rewriting done by unregister;
        // an unset legacy id equals no entry.
        if (text(saveTargetKeys::legacyAccountId) == entry->second) clearLegacyRegistration();
        unregister(account.userId);
    }
}

} // namespace quorin::places
