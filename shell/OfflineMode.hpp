#pragma once
// Offline mode on the native side: once installed, every http, https, ws and wss request of
// the program's HTTP layer fails at once as if the machine had no network. The HTTP layer asks
// the gate before each request; other schemes (app, file, data) pass.
#include <atomic>
#include <string_view>

namespace quorin {

class HostConfiguration;

// True for a URL whose scheme, in any letter case, is http, https, ws or wss.
bool isNetworkUrl(std::string_view url);

class NetworkGate {
  public:
    // Installs offline mode when the configuration says so ("QUORIN_OFFLINE" is exactly
    // "1"); nothing uninstalls it.
    void installOfflineMode(const HostConfiguration& configuration);
    bool isInstalled() const { return installed; }
    // Whether a request for the URL must fail with the not-connected error.
    bool refuses(std::string_view url) const { return installed && isNetworkUrl(url); }

  private:
    std::atomic<bool> installed = false;
};

// The gate of the program's HTTP layer.
NetworkGate& networkGate();

} // namespace quorin
