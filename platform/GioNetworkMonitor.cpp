/*
 * Passes GIO's network changes to handlers kept by id in a shared Watchers object. The signal
 * reaches Watchers directly, and each subscription holds only a weak pointer to it, so a
 * subscription may end after the monitor is gone.
 */
#include "platform/GioNetworkMonitor.hpp"

#include <gio/gio.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace quorin {

struct GioNetworkMonitor::Watchers {
    std::uint64_t lastId = 0;
    std::map<std::uint64_t, Handler> byId;

    void changed(bool available) {
        // A handler may end its own or another subscription while it runs.
        std::vector<std::uint64_t> ids;
        // With ids 1, 2 and 3, if handler 1 ends subscription 2, the lookup skips 2 and still
        // calls 3. A handler added during the round waits for the next change.
        for (const auto& [id, handler] : byId)
            ids.push_back(id);
        for (const auto id : ids) {
            const auto found = byId.find(id);
            if (found == byId.end()) continue;
            // A copy, so that a handler which erases its own entry does not destroy the function
            // being run.
            const auto handler = found->second;
            handler(available);
        }
    }
};

GioNetworkMonitor::GioNetworkMonitor(GNetworkMonitor* given)
    : monitor(G_NETWORK_MONITOR(g_object_ref(given ? given : g_network_monitor_get_default()))),
      watchers(std::make_shared<Watchers>()) {
    signal = g_signal_connect(monitor, "network-changed",
                              G_CALLBACK(+[](GNetworkMonitor*, gboolean available, gpointer data) {
                                  static_cast<Watchers*>(data)->changed(available);
                              }),
                              watchers.get());
}

GioNetworkMonitor::~GioNetworkMonitor() {
    // The signal holds a bare pointer to Watchers, so it is disconnected before the shared pointer
    // lets go.
    g_signal_handler_disconnect(monitor, signal);
    g_object_unref(monitor);
}

bool GioNetworkMonitor::satisfied() const {
    return g_network_monitor_get_network_available(monitor);
}

Subscription GioNetworkMonitor::watch(Handler handler) {
    // Ids start at 1 and are not reused, so ending an old subscription cannot remove a newer
    // handler.
    const auto id = ++watchers->lastId;
    watchers->byId.emplace(id, std::move(handler));
    return Subscription([weak = std::weak_ptr<Watchers>(watchers), id] {
        if (const auto alive = weak.lock()) alive->byId.erase(id);
    });
}

} // namespace quorin
