/*
 * Holds the list of places in memory, mirrors it to a JSON file and builds the array a page is
 * given. A change takes changeLock, edits a copy from loadState and passes it to saveState, so a
 * method that returns early leaves the list as it was. cacheLock guards only the cached copy and
 * is taken inside changeLock, not the other way round. pendingAccount and pendingServer live
 * beside the list, and have to be set before saveState runs, because the stored shell mode is
 * worked out from pendingAccount.
 */
#include "shell/places/SavedPlaces.hpp"

#include "platform/Files.hpp"
#include "shell/ShellPlaces.hpp"
#include "shell/places/PlaceIds.hpp"

#include <algorithm>

namespace quorin::places {

namespace {

constexpr std::size_t maxName = 120;
constexpr std::size_t maxEmail = 254;
// A longer avatar address is dropped, not cut as names and emails are: a shortened address would
// point somewhere else.
constexpr std::size_t maxAvatarUrl = 2000;
constexpr std::size_t maxWorkspaces = 50;
constexpr std::int64_t maxCount = 1000000;

bool isHttpsText(const json::Json& value) {
    return value.is_string() && value.get_ref<const std::string&>().starts_with("https://");
}

// Brings a reported count into 0 to maxCount: -3 gives 0 and 2000000 gives 1000000. Nothing comes
// back for a value that is not an integer, which lets the caller keep its old count.
std::optional<std::int64_t> clampedCount(const json::Json& value) {
    if (!json::isInteger(value)) return std::nullopt;
    // Compared while still unsigned: a value above the signed 64-bit range would turn negative if
    // read as int64 and end up as 0 instead of maxCount.
    if (value.is_number_unsigned()) return std::min<std::uint64_t>(value.get<std::uint64_t>(), maxCount);
    return std::clamp<std::int64_t>(value.is_number_float() ? static_cast<std::int64_t>(value.get<double>())
                                                            : value.get<std::int64_t>(),
                                    0, maxCount);
}

json::Json orNull(const std::optional<std::string>& text) {
    return text ? json::Json(*text) : json::Json();
}

} // namespace

// The id and the name are required, while a logo that is not https text is left out and the
// workspace still counts.
std::optional<Workspace> parseWorkspace(const json::Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto id = entry.find("id");
    const auto name = entry.find("name");
    if (id == entry.end() || !id->is_string() || !isValidUserId(id->get_ref<const std::string&>()))
        return std::nullopt;
    if (name == entry.end() || !name->is_string()) return std::nullopt;
    Workspace workspace{
        id->get<std::string>(), firstCharacters(name->get_ref<const std::string&>(), maxName), {}};
    const auto logo = entry.find("logoUrl");
    if (logo != entry.end() && isHttpsText(*logo)) workspace.logoUrl = logo->get<std::string>();
    return workspace;
}

// Reads nothing yet; the file is first opened by loadState. The defaults, server forms and save
// targets are kept as references, so they must outlive this object.
SavedPlaces::SavedPlaces(Options options)
    : dataFolder(std::move(options.dataFolder)), defaults(options.defaults), servers(options.servers),
      saveTargets(options.saveTargets), callerPlace(std::move(options.callerPlace)),
      changed(std::move(options.changed)) {}

// A first start and a damaged file both give an empty State here; placesFileExists is what tells
// them apart.
State SavedPlaces::readFile() const {
    try {
        return decodeState(json::parse(files::readAll(placesFile())), servers);
    } catch (const std::exception&) {
        // Missing, unreadable or foreign: the file is left as it is until the next save.
        return State{};
    }
}

// Failures stop here, so saveState still stores the shell mode and announces the change when the
// disk refuses the write.
void SavedPlaces::writeFile(const State& state) const {
    try {
        files::createFolders(dataFolder);
    } catch (const std::exception&) {
        // The write below fails too and is ignored in the same way.
    }
    try {
        files::writeAtomic(placesFile(), asBytes(encodeState(state).dump()), files::privateFileMode);
    } catch (const std::exception&) {
        // The process goes on with the cached list; the next save tries again.
    }
}

// The lock covers the file read too, so two first callers cannot both load it. The caller gets its
// own copy, and edits to it count only once they are passed to saveState.
State SavedPlaces::loadState() {
    std::lock_guard lock(cacheLock);
    if (!cached) cached = normalize(readFile());
    return *cached;
}

// The cache is replaced first, so whoever reacts to the later steps already reads the new list.
// Callers that edit a loaded state must hold changeLock from the load until this returns, or a
// change made in between is lost.
void SavedPlaces::saveState(State state) {
    std::optional<std::string> previousCurrent;
    {
        std::lock_guard lock(cacheLock);
        // Taken before the cache is overwritten, as the old current place is gone afterwards. It
        // stays empty when nothing was loaded yet.
        if (cached) previousCurrent = cached->current;
        cached = normalize(std::move(state));
        // The steps below use the normalised list, so the file and the save targets agree with the
        // cache.
        state = *cached;
    }
    // From here on cacheLock is free. It is not recursive, so a callback that called loadState
    // under it would deadlock.
    saveTargets.publishFor(state, previousCurrent);
    writeFile(state);
    defaults.set(std::string(shellModeKey), shellModeFor(state.current, pendingAccount));
    // The methods below call saveState with changeLock held, and this runs inside it. That lock is
    // recursive, so the callback may start another change on the same thread.
    if (changed) changed();
}

bool SavedPlaces::hasPlace(const std::optional<std::string>& place) {
    return placeExists(loadState(), place);
}

// The calling page's place wins over the saved current one, so a page gets the account it belongs
// to even while another place is current.
std::optional<std::string> SavedPlaces::currentAccountId() {
    auto place = callerPlace ? callerPlace() : std::nullopt;
    if (!place) place = loadState().current;
    return accountUserId(place);
}

// No place means the account mode still being set up, whose server is held only in pendingServer.
// An unknown account and an account without a server both give nothing.
std::optional<json::Json> SavedPlaces::serverForPlace(const std::optional<std::string>& place) {
    if (!place) return pendingAccount ? pendingServer : std::nullopt;
    const auto state = loadState();
    const auto userId = accountUserId(place);
    const auto* account = userId ? findAccount(state, *userId) : nullptr;
    return account ? account->server : std::nullopt;
}

std::optional<json::Json> SavedPlaces::serverForUser(const std::optional<std::string>& userId) {
    if (!userId) return std::nullopt;
    const auto state = loadState();
    const auto* account = findAccount(state, *userId);
    return account ? account->server : std::nullopt;
}

// Applies the rule saveState uses for the stored mode, but to the place asked about instead of the
// current one.
std::string SavedPlaces::shellMode(const std::optional<std::string>& place) const {
    return shellModeFor(place, pendingAccount);
}

void SavedPlaces::setCurrent(const std::optional<std::string>& place, bool pending,
                             const std::optional<json::Json>& server) {
    std::lock_guard change(changeLock);
    if (place) {
        // An unknown place ends the call before the pending fields are touched, so a bad request
        // does not cancel a sign-in under way.
        if (!hasPlace(place)) return;
        pendingAccount = false;
        pendingServer.reset();
    } else {
        pendingAccount = pending;
        // A server passed without pending is ignored, so pendingServer is never set here while
        // pendingAccount is false.
        pendingServer = pending ? server : std::nullopt;
    }
    auto state = loadState();
    state.current = place;
    saveState(std::move(state));
}

std::optional<Account> SavedPlaces::addAccount(const std::string& userId, std::string_view name,
                                               std::string_view email,
                                               const std::optional<std::string>& avatarUrl) {
    // Held while the server is looked up and the account added, so the current place cannot change
    // in between. addAccountWith relies on its callers for this lock.
    std::lock_guard change(changeLock);
    if (!isValidUserId(userId)) return std::nullopt;
    auto from = callerPlace ? callerPlace() : std::nullopt;
    if (!from) from = loadState().current;
    return addAccountWith(userId, name, email, avatarUrl, serverForPlace(from));
}

std::optional<Account> SavedPlaces::addAccount(const std::string& userId, std::string_view name,
                                               std::string_view email,
                                               const std::optional<std::string>& avatarUrl,
                                               const std::optional<json::Json>& server) {
    std::lock_guard change(changeLock);
    return addAccountWith(userId, name, email, avatarUrl, server);
}

// Adds the account or refreshes the one with the same user id, so an id is never listed twice by
// this path. The current place stays as it is; only lastAdded moves.
std::optional<Account> SavedPlaces::addAccountWith(const std::string& userId, std::string_view name,
                                                   std::string_view email,
                                                   const std::optional<std::string>& avatarUrl,
                                                   const std::optional<json::Json>& server) {
    if (!isValidUserId(userId)) return std::nullopt;
    const auto cutName = firstCharacters(name, maxName);
    const auto cutEmail = firstCharacters(email, maxEmail);
    auto state = loadState();
    auto existing = std::find_if(state.accounts.begin(), state.accounts.end(),
                                 [&](const Account& account) { return account.userId == userId; });
    if (existing != state.accounts.end()) {
        // Empty or absent details do not wipe what is stored: signing in again with an empty name
        // and a new email changes just the email. The passed server is used for a new account
        // only.
        if (!cutName.empty()) existing->name = cutName;
        if (!cutEmail.empty()) existing->email = cutEmail;
        if (avatarUrl) existing->avatarUrl = avatarUrl;
    } else {
        Account account;
        account.userId = userId;
        account.name = cutName;
        account.email = cutEmail;
        account.avatarUrl = avatarUrl;
        account.server = server;
        state.accounts.push_back(std::move(account));
    }
    state.lastAdded = accountPlaceId(userId);
    saveState(std::move(state));
    // Read back, because saveState normalises the list and the caller should get the account as it
    // was kept.
    const auto saved = loadState();
    const auto* account = findAccount(saved, userId);
    return account ? std::optional<Account>(*account) : std::nullopt;
}

// Merges a page's report into its account. Members missing from the report keep their stored
// values, and the edits go to a separate copy so that it can be compared with the original at the
// end.
void SavedPlaces::updateAccount(const std::optional<std::string>& place, const json::Json& report) {
    std::lock_guard change(changeLock);
    auto state = loadState();
    const auto userId = accountUserId(place);
    auto found = std::find_if(state.accounts.begin(), state.accounts.end(),
                              [&](const Account& account) { return userId && account.userId == *userId; });
    if (found == state.accounts.end() || !report.is_object()) return;
    Account account = *found;
    const auto field = [&](const char* key) -> const json::Json* {
        const auto at = report.find(key);
        return at == report.end() ? nullptr : &*at;
    };
    if (const auto* value = field("profileId");
        value && value->is_string() && isValidUserId(value->get_ref<const std::string&>()))
        account.profileId = value->get<std::string>();
    if (const auto* value = field("name");
        value && value->is_string() && !value->get_ref<const std::string&>().empty())
        account.name = firstCharacters(value->get_ref<const std::string&>(), maxName);
    if (const auto* value = field("email");
        value && value->is_string() && !value->get_ref<const std::string&>().empty())
        account.email = firstCharacters(value->get_ref<const std::string&>(), maxEmail);
    // Unlike the name and email, a present but unusable value clears the avatar: {"avatarUrl":
    // null} removes it, while a report without the member keeps it.
    if (const auto* value = field("avatarUrl")) {
        if (isHttpsText(*value) && characterCount(value->get_ref<const std::string&>()) <= maxAvatarUrl)
            account.avatarUrl = value->get<std::string>();
        else
            account.avatarUrl.reset();
    }
    // An array replaces the whole list, so an empty one clears it; any other type leaves the list
    // alone.
    if (const auto* value = field("workspaces"); value && value->is_array()) {
        account.workspaces.clear();
        // The limit counts entries looked at, not entries kept: of 60 entries with two unusable
        // among the first 50, 48 are stored.
        for (std::size_t i = 0; i < value->size() && i < maxWorkspaces; ++i)
            if (auto workspace = parseWorkspace((*value)[i]))
                account.workspaces.push_back(std::move(*workspace));
    }
    for (auto [key, count] :
         {std::pair{"unread", &account.unread}, std::pair{"reminders", &account.reminders},
          std::pair{"waiting", &account.waiting}})
        if (const auto* value = field(key))
            if (const auto clamped = clampedCount(*value)) *count = *clamped;
    // A report that changes nothing stops here, which spares a file write and a change
    // announcement each time a page repeats itself.
    if (account == *found) return;
    *found = std::move(account);
    saveState(std::move(state));
}

// Returns the place that is current afterwards, so the caller knows where to go.
std::optional<std::string> SavedPlaces::removeAccount(const std::optional<std::string>& place) {
    std::lock_guard change(changeLock);
    auto state = loadState();
    std::erase_if(state.accounts,
                  [&](const Account& account) { return accountPlaceId(account.userId) == place; });
    // quickAdd and lastAdded must not go on naming a place that has left the list.
    if (state.quickAdd == place) state.quickAdd.reset();
    if (state.lastAdded == place) state.lastAdded.reset();
    // Only the removal of the current place moves it: to the first remaining account, else to the
    // library if it is on, else to nothing. With accounts A and B and A current, removing A makes
    // B current.
    if (state.current == place) {
        if (!state.accounts.empty())
            state.current = accountPlaceId(state.accounts.front().userId);
        else if (state.library)
            state.current = std::string(libraryPlace);
        else
            state.current.reset();
    }
    saveState(std::move(state));
    return loadState().current;
}

void SavedPlaces::setLibrary(bool on) {
    std::lock_guard change(changeLock);
    auto state = loadState();
    state.library = on;
    if (!on) {
        // The references to the library go together with it. No account is picked in its stead
        // here, unlike in removeAccount.
        if (state.current == libraryPlace) state.current.reset();
        if (state.quickAdd == libraryPlace) state.quickAdd.reset();
    }
    saveState(std::move(state));
}

// Chooses which of its origins an account's server is reached under; no origin removes the choice.
// Accounts without a server record are left alone.
void SavedPlaces::setServerActive(const std::optional<std::string>& place,
                                  const std::optional<std::string>& origin) {
    std::lock_guard change(changeLock);
    auto state = loadState();
    const auto userId = accountUserId(place);
    auto found = std::find_if(state.accounts.begin(), state.accounts.end(),
                              [&](const Account& account) { return userId && account.userId == *userId; });
    if (found == state.accounts.end() || !found->server) return;
    auto& server = *found->server;
    if (origin) {
        // Only an origin the server's own record offers is accepted, so a page cannot point the
        // account at some other host.
        const auto candidates = servers.candidateOrigins(server);
        if (std::find(candidates.begin(), candidates.end(), *origin) == candidates.end()) return;
    }
    const auto active = server.find("active");
    const std::optional<std::string> current = active != server.end() && active->is_string()
                                                   ? std::optional(active->get<std::string>())
                                                   : std::nullopt;
    // Nothing equals nothing here, so clearing a choice that was never made does not save either.
    if (current == origin) return;
    if (origin)
        server["active"] = *origin;
    else
        server.erase("active");
    saveState(std::move(state));
}

// Builds the first list from the shell mode stored in the settings, and does nothing once the file
// exists. A stored "local" turns the library on and makes it current even when libraryConfigured
// is false.
void SavedPlaces::ensureStateFile(bool libraryConfigured) {
    std::lock_guard change(changeLock);
    if (placesFileExists()) return;
    const auto stored = storedShellMode(defaults);
    State state;
    state.library = libraryConfigured || stored == "local";
    if (stored == "local") state.current = std::string(libraryPlace);
    state = normalize(std::move(state));
    {
        // Filled before saveState, which then finds the new current place as the previous one too,
        // so publishFor is not told of a switch.
        std::lock_guard lock(cacheLock);
        cached = state;
    }
    // Set before the save, which would otherwise store a shell mode worked out from the old value.
    pendingAccount = stored == "account";
    saveState(std::move(state));
}

bool SavedPlaces::placesFileExists() const {
    std::error_code ignored;
    // The error_code overload does not throw for a file system error; such a failure reads as a
    // missing file.
    return std::filesystem::exists(placesFile(), ignored);
}

// The library comes first when it is on, then the accounts in their stored order. Absent texts are
// sent as null, so each entry of a kind has the same members.
json::Json SavedPlaces::placesPayload(const std::optional<std::string>& libraryKind,
                                      const std::string& displayPath, bool libraryConfigured) {
    const auto state = loadState();
    json::Json out = json::Json::array();
    if (state.library)
        out.push_back({{"kind", "library"},
                       {"id", libraryPlace},
                       {"configured", libraryConfigured},
                       {"syncs", orNull(libraryKind)},
                       {"displayPath", displayPath},
                       {"unread", 0},
                       {"reminders", 0},
                       {"waiting", 0}});
    for (const auto& account : state.accounts) {
        // Made an array at once: a default Json is null, and an account without workspaces would
        // then send null instead of [].
        json::Json workspaces = json::Json::array();
        for (const auto& workspace : account.workspaces)
            workspaces.push_back(
                {{"id", workspace.id}, {"name", workspace.name}, {"logoUrl", orNull(workspace.logoUrl)}});
        out.push_back({{"kind", "account"},
                       {"id", accountPlaceId(account.userId)},
                       {"userId", account.userId},
                       {"profileId", orNull(account.profileId)},
                       {"name", account.name},
                       {"email", account.email},
                       {"avatarUrl", orNull(account.avatarUrl)},
                       {"workspaces", std::move(workspaces)},
                       {"unread", account.unread},
                       {"reminders", account.reminders},
                       {"waiting", account.waiting},
                       {"server", account.server ? servers.pageForm(*account.server) : json::Json()}});
    }
    return out;
}

} // namespace quorin::places
