/*
 * Turns the saved places list into JSON and back, and holds the rules a list is brought to.
 * Decoding is strict: a bad member throws a JsonError that carries its path, and no partial State
 * comes out. Decoding does not weed out duplicate accounts or stale place ids; that takes a
 * separate call to normalize. Lookups answer for whatever State they are given, normalized or not.
 */
#include "shell/places/PlacesState.hpp"

#include "shell/places/PlaceIds.hpp"

#include <set>

namespace quorin::places {

namespace {

using json::Json;
using json::JsonError;

// Writes no key for an absent value instead of a null; optionalText reads both as absent, so the
// round trip holds.
void putOptional(Json& object, const char* key, const std::optional<std::string>& value) {
    if (value) object[key] = *value;
}

// A member that may be missing or null; any other type than text fails.
std::optional<std::string> optionalText(const Json& object, const std::string& key, const std::string& path) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) throw JsonError(path + key, "expected a string");
    return found->get<std::string>();
}

std::int64_t requireInteger(const Json& object, const std::string& key, const std::string& path) {
    const auto& value = json::member(object, key, path);
    if (!json::isInteger(value)) throw JsonError(path + key, "expected an integer");
    // A number that passes the check while held as floating point is cast from double, so 3.0
    // would give 3.
    return value.is_number_float() ? static_cast<std::int64_t>(value.get<double>())
                                   : value.get<std::int64_t>();
}

const Json& requireArray(const Json& object, const std::string& key, const std::string& path) {
    const auto& value = json::member(object, key, path);
    if (!value.is_array()) throw JsonError(path + key, "expected an array");
    return value;
}

void requireObject(const Json& value, const std::string& path) {
    if (!value.is_object()) throw JsonError(path, "expected an object");
}

Workspace decodeWorkspace(const Json& object, const std::string& path) {
    requireObject(object, path);
    // Braced initializers run left to right, so with several bad members the id fails first, then
    // the name.
    return {json::requireString(object, "id", path + "."), json::requireString(object, "name", path + "."),
            optionalText(object, "logoUrl", path + ".")};
}

Account decodeAccount(const Json& object, const std::string& path, const ServerForms& servers) {
    requireObject(object, path);
    const auto at = path + ".";
    Account account;
    account.userId = json::requireString(object, "userId", at);
    account.profileId = optionalText(object, "profileId", at);
    account.name = json::requireString(object, "name", at);
    account.email = json::requireString(object, "email", at);
    account.avatarUrl = optionalText(object, "avatarUrl", at);
    const auto& workspaces = requireArray(object, "workspaces", at);
    // The index goes into the path: a numeric logoUrl in the third workspace of the first account
    // fails as "accounts[0].workspaces[2].logoUrl".
    for (std::size_t i = 0; i < workspaces.size(); ++i)
        account.workspaces.push_back(
            decodeWorkspace(workspaces[i], at + "workspaces[" + std::to_string(i) + "]"));
    account.unread = requireInteger(object, "unread", at);
    account.reminders = requireInteger(object, "reminders", at);
    account.waiting = requireInteger(object, "waiting", at);
    const auto server = object.find("server");
    if (server != object.end() && !server->is_null()) {
        account.server = servers.decode(*server);
        // An undecodable server must fail here: left empty, the account would pass for one on the
        // hosted service.
        if (!account.server) throw JsonError(at + "server", "not a server record");
    }
    return account;
}

} // namespace

// Writes the State as it stands, without normalizing it. The keys must match those decodeState
// reads, and the members it requires are written even when empty or zero.
json::Json encodeState(const State& state) {
    Json accounts = Json::array();
    for (const auto& account : state.accounts) {
        Json workspaces = Json::array();
        for (const auto& workspace : account.workspaces) {
            Json entry = {{"id", workspace.id}, {"name", workspace.name}};
            putOptional(entry, "logoUrl", workspace.logoUrl);
            workspaces.push_back(std::move(entry));
        }
        Json entry = {{"userId", account.userId},  {"name", account.name},
                      {"email", account.email},    {"workspaces", std::move(workspaces)},
                      {"unread", account.unread},  {"reminders", account.reminders},
                      {"waiting", account.waiting}};
        putOptional(entry, "profileId", account.profileId);
        putOptional(entry, "avatarUrl", account.avatarUrl);
        if (account.server) entry["server"] = *account.server;
        accounts.push_back(std::move(entry));
    }
    Json out = {{"v", state.v}, {"library", state.library}, {"accounts", std::move(accounts)}};
    putOptional(out, "current", state.current);
    putOptional(out, "quickAdd", state.quickAdd);
    putOptional(out, "lastAdded", state.lastAdded);
    return out;
}

State decodeState(const json::Json& document, const ServerForms& servers) {
    requireObject(document, "");
    State state;
    state.v = requireInteger(document, "v", "");
    state.library = json::requireBool(document, "library");
    const auto& accounts = requireArray(document, "accounts", "");
    for (std::size_t i = 0; i < accounts.size(); ++i)
        state.accounts.push_back(decodeAccount(accounts[i], "accounts[" + std::to_string(i) + "]", servers));
    state.current = optionalText(document, "current", "");
    state.quickAdd = optionalText(document, "quickAdd", "");
    state.lastAdded = optionalText(document, "lastAdded", "");
    return state;
}

bool placeExists(const State& state, const std::optional<std::string>& place) {
    if (!place) return false;
    // The library's id names a place only while the library is switched on.
    if (*place == libraryPlace) return state.library;
    const auto userId = accountUserId(place);
    return userId && findAccount(state, *userId) != nullptr;
}

// Given valid accounts u1, u2, u1 and a quickAdd naming u3, the second u1 is dropped and quickAdd
// is cleared.
State normalize(State state) {
    std::set<std::string> seen;
    std::vector<Account> kept;
    // The validity test comes first, so an invalid id never enters seen; insert reports false for
    // an id already there.
    for (auto& account : state.accounts)
        if (isValidUserId(account.userId) && seen.insert(account.userId).second)
            kept.push_back(std::move(account));
    // The kept accounts must be back before the next loop, because placeExists searches
    // state.accounts, whose kept elements have been moved from by now.
    state.accounts = std::move(kept);
    for (auto* place : {&state.current, &state.quickAdd, &state.lastAdded})
        if (!placeExists(state, *place)) place->reset();
    return state;
}

// The pointer leads into state.accounts, so it must not be used after the State is gone or the
// vector has changed; it is null when no account matches.
const Account* findAccount(const State& state, std::string_view userId) {
    for (const auto& account : state.accounts)
        if (account.userId == userId) return &account;
    return nullptr;
}

} // namespace quorin::places
