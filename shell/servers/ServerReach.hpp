#pragma once
// Which origin of each saved self-hosted server works on the network at hand. Whenever the
// network becomes usable, every account whose server may be reached under more than one origin
// has all of them probed at once; the first in candidate order that answers as that very server
// becomes the account's active origin in the saved places list. Confined to the main loop, like
// every other change of the list; made with std::make_shared, and a pass keeps it alive.
#include "platform/Json.hpp"
#include "platform/NetworkMonitor.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "shell/servers/ShellServer.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorin {

class HttpClient;

namespace places {
class SavedPlaces;
}

class ServerReach : public std::enable_shared_from_this<ServerReach> {
  public:
    // The server document of an origin, or nothing when it does not answer with one.
    using Probe = std::function<Task<std::optional<json::Json>>(std::string origin)>;

    static constexpr std::chrono::seconds probeTimeLimit{4};

    ServerReach(RunLoop& loop, std::shared_ptr<NetworkMonitor> monitor, places::SavedPlaces& places,
                Probe probe);
    ServerReach(const ServerReach&) = delete;
    ServerReach& operator=(const ServerReach&) = delete;

    // Told the account's place id after its active origin changed, on the main loop; the pass
    // goes on once it returns.
    std::function<void(const std::string& place)> onChange;

    // Watches the network from now on, starting with its current state; later calls do nothing.
    void start();

    // The first candidate origin of the server that answers as it, probing all at once.
    Task<std::optional<std::string>> reachableOrigin(ShellServer server);

    // A server document of kind "quorin-server" with the record's identity, when it has one.
    static bool documentFits(const std::optional<json::Json>& document, const ShellServer& server);
    // Fetches the document with the probe time limit; any failure is nothing.
    static Probe defaultProbe(HttpClient& documents);

  private:
    void pathChanged(bool satisfied);
    void beginCheck();
    Task<void> check();
    void finishCheck();

    RunLoop& loop;
    std::shared_ptr<NetworkMonitor> monitor;
    places::SavedPlaces& places;
    Probe probe;
    Subscription watching;
    bool started = false;
    // A pass is running, and another one is wanted after it.
    bool checking = false;
    bool again = false;
};

} // namespace quorin
