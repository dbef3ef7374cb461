#pragma once
// The saved places list: its records, the JSON of "places.json" and the rules every loaded or
// saved list is brought to.
#include "platform/Json.hpp"
#include "shell/places/ServerForms.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorin::places {

struct Workspace {
    std::string id;
    std::string name;
    std::optional<std::string> logoUrl;
    bool operator==(const Workspace&) const = default;
};

struct Account {
    std::string userId;
    std::optional<std::string> profileId;
    std::string name;
    std::string email;
    std::optional<std::string> avatarUrl;
    std::vector<Workspace> workspaces;
    std::int64_t unread = 0;
    std::int64_t reminders = 0;
    std::int64_t waiting = 0;
    // The stored form of the self-hosted server; absent for the hosted service.
    std::optional<json::Json> server;
    bool operator==(const Account&) const = default;
};

struct State {
    std::int64_t v = 1;
    std::optional<std::string> current;
    bool library = false;
    std::vector<Account> accounts;
    std::optional<std::string> quickAdd;
    std::optional<std::string> lastAdded;
    bool operator==(const State&) const = default;
};

// Compact JSON; absent optional members are left out.
json::Json encodeState(const State& state);
// Any missing required member, wrong type or undecodable server throws json::JsonError.
State decodeState(const json::Json& document, const ServerForms& servers);

// Whether the id names a place of the list as it stands.
bool placeExists(const State& state, const std::optional<std::string>& place);
// Keeps the first account of each valid user id, then clears current, quick add and last
// added where they name no place.
State normalize(State state);

const Account* findAccount(const State& state, std::string_view userId);

} // namespace quorin::places
