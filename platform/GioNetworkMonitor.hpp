#pragma once
// The network as GIO's network monitor sees it: satisfied while it reports the network
// available, with its "network-changed" signal as the changes.
#include "platform/NetworkMonitor.hpp"

#include <map>
#include <memory>

typedef struct _GNetworkMonitor GNetworkMonitor;

namespace quorin {

class GioNetworkMonitor final : public NetworkMonitor {
  public:
    // The process's default monitor unless one is given; it is referenced while this lives, and
    // its signals come on the main context of the thread that makes this one.
    explicit GioNetworkMonitor(GNetworkMonitor* monitor = nullptr);
    ~GioNetworkMonitor() override;
    GioNetworkMonitor(const GioNetworkMonitor&) = delete;
    GioNetworkMonitor& operator=(const GioNetworkMonitor&) = delete;

    bool satisfied() const override;
    Subscription watch(Handler handler) override;

  private:
    struct Watchers;

    GNetworkMonitor* monitor;
    std::shared_ptr<Watchers> watchers;
    unsigned long signal = 0;
};

} // namespace quorin
