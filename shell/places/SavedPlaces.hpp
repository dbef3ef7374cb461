#pragma once
// The host's durable list of places, kept in "places.json" in the data folder: read once per
// process, then served from memory. Every change goes through saveState, which normalises and
// caches the list, publishes the save targets, writes the file, stores the shell mode and
// announces the change.
#include "platform/Defaults.hpp"
#include "shell/places/PlacesState.hpp"
#include "shell/places/SaveTargets.hpp"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorin::places {

inline constexpr std::string_view placesFileName = "places.json";

class SavedPlaces {
  public:
    struct Options {
        std::filesystem::path dataFolder;
        Defaults& defaults;
        const ServerForms& servers;
        SaveTargets& saveTargets;
        // The place of the page whose call is being handled; nothing outside a page call.
        std::function<std::optional<std::string>()> callerPlace;
        // Told after every save ("quorin.places.changed"), on the saving thread.
        std::function<void()> changed;
    };

    explicit SavedPlaces(Options options);

    std::filesystem::path placesFile() const { return dataFolder / placesFileName; }

    State loadState();
    void saveState(State state);

    bool hasPlace(const std::optional<std::string>& place);
    std::optional<std::string> currentAccountId();
    std::optional<json::Json> serverForPlace(const std::optional<std::string>& place);
    std::optional<json::Json> serverForUser(const std::optional<std::string>& userId);
    std::string shellMode(const std::optional<std::string>& place) const;

    void setCurrent(const std::optional<std::string>& place, bool pending,
                    const std::optional<json::Json>& server = std::nullopt);
    // The server is the one of the calling page's place, or of the current place.
    std::optional<Account> addAccount(const std::string& userId, std::string_view name,
                                      std::string_view email, const std::optional<std::string>& avatarUrl);
    // The given server; nothing means the hosted service.
    std::optional<Account> addAccount(const std::string& userId, std::string_view name,
                                      std::string_view email, const std::optional<std::string>& avatarUrl,
                                      const std::optional<json::Json>& server);
    void updateAccount(const std::optional<std::string>& place, const json::Json& report);
    std::optional<std::string> removeAccount(const std::optional<std::string>& place);
    void setLibrary(bool on);
    void setServerActive(const std::optional<std::string>& place, const std::optional<std::string>& origin);
    void ensureStateFile(bool libraryConfigured);
    bool placesFileExists() const;
    json::Json placesPayload(const std::optional<std::string>& libraryKind, const std::string& displayPath,
                             bool libraryConfigured);

    // Account mode chosen while no account place is current, and its server. Never saved.
    bool pendingAccount = false;
    std::optional<json::Json> pendingServer;

  private:
    std::optional<Account> addAccountWith(const std::string& userId, std::string_view name,
                                          std::string_view email, const std::optional<std::string>& avatarUrl,
                                          const std::optional<json::Json>& server);
    State readFile() const;
    void writeFile(const State& state) const;

    std::filesystem::path dataFolder;
    Defaults& defaults;
    const ServerForms& servers;
    SaveTargets& saveTargets;
    std::function<std::optional<std::string>()> callerPlace;
    std::function<void()> changed;

    std::mutex cacheLock;
    std::optional<State> cached;
    // A change is a load, an edit and a save: held across the three so changes never interleave.
    std::recursive_mutex changeLock;
};

// One workspace of a page's report; nothing when its id or name is unusable.
std::optional<Workspace> parseWorkspace(const json::Json& entry);

} // namespace quorin::places
