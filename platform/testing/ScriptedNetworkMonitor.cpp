/*
 * Keeps watchers in a map that subscriptions reach by weak pointer, so one may end after the
 * monitor is gone.
 */
#include "platform/testing/ScriptedNetworkMonitor.hpp"

#include <utility>
#include <vector>

namespace quorin {

ScriptedNetworkMonitor::ScriptedNetworkMonitor(bool satisfied) : state(satisfied) {}

Subscription ScriptedNetworkMonitor::watch(Handler handler) {
    const auto id = ++lastId;
    watchers->emplace(id, std::move(handler));
    return Subscription([weak = std::weak_ptr(watchers), id] {
        if (const auto alive = weak.lock()) alive->erase(id);
    });
}

void ScriptedNetworkMonitor::change(bool satisfied) {
    state = satisfied;
    // Copied so that a handler may add or drop watchers; one dropped midway is still called this
    // round.
    std::vector<Handler> handlers;
    for (const auto& [id, handler] : *watchers)
        handlers.push_back(handler);
    for (const auto& handler : handlers)
        handler(satisfied);
}

} // namespace quorin
