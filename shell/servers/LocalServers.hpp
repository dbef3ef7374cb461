#pragma once
// The self-hosted servers that announce themselves on the local network, for the page that adds
// a server. Browsing starts with the first listing and ends a minute after the last one; each
// listing gives one entry per distinct origin, in the browser's order. Confined to the main
// thread; made with std::make_shared, and a listing keeps the instance alive while it runs.
#include "platform/Json.hpp"
#include "platform/RunLoop.hpp"
#include "platform/ServiceBrowser.hpp"
#include "platform/Task.hpp"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

struct LocalServerEntry {
    std::string name;
    std::string origin;
    std::optional<std::string> serverId;
    std::optional<std::string> version;

    bool operator==(const LocalServerEntry&) const = default;
};

// {"name", "origin", "serverId", "version"}, with null for an identity or version not known.
json::Json localServerJson(const LocalServerEntry& entry);

class LocalServers : public std::enable_shared_from_this<LocalServers> {
  public:
    static constexpr const char* serviceType = "_quorin._tcp";
    static constexpr std::chrono::seconds browseFor{60};
    static constexpr std::chrono::seconds resolveLimit{3};

    LocalServers(RunLoop& loop, std::shared_ptr<ServiceBrowser> browser);
    ~LocalServers();
    LocalServers(const LocalServers&) = delete;
    LocalServers& operator=(const LocalServers&) = delete;

    // A listing that starts browsing first waits so that the first answers can arrive; later
    // ones answer from what the browser has found so far. Never fails.
    Task<std::vector<LocalServerEntry>> list(std::chrono::nanoseconds wait);

    // The entry of one service: its TXT "url" when that is a usable origin, else the origin it
    // resolved to; nothing without either.
    static std::optional<LocalServerEntry> serverEntry(const std::string& serviceName,
                                                       const std::map<std::string, std::string>& txt,
                                                       const std::optional<std::string>& resolvedOrigin);

  private:
    // True when it started a browse; either way browsing now lasts until a minute from now.
    bool startBrowsing();
    void stopBrowsing();
    // Remembered per service name once it succeeds; a failure is tried again next time.
    Task<std::optional<std::string>> resolve(FoundService service);

    RunLoop& loop;
    std::shared_ptr<ServiceBrowser> browser;
    std::unique_ptr<ServiceBrowser::Browse> browse;
    std::vector<FoundService> results;
    std::map<std::string, std::string> resolved;
    std::uint64_t generation = 0;
    RunLoop::TimerId stopTimer = 0;
};

} // namespace quorin
