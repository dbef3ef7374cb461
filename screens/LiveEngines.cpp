/*
 * Keeps a list of weakly held engine clients and picks one for callers; add and remove both go
 * through prune, so entries of released clients go whenever either is called.
 */
#include "screens/LiveEngines.hpp"

#include <algorithm>

namespace quorin {

LiveEngines& LiveEngines::shared() {
    static LiveEngines instance;
    return instance;
}

void LiveEngines::prune(const EngineClient* also) {
    std::erase_if(entries, [&](const std::weak_ptr<EngineClient>& entry) {
        const auto client = entry.lock();
        return !client || client.get() == also;
    });
}

void LiveEngines::add(const std::shared_ptr<EngineClient>& client) {
    prune(client.get());
    entries.push_back(client);
}

void LiveEngines::remove(const std::shared_ptr<EngineClient>& client) {
    prune(client.get());
}

std::shared_ptr<EngineClient> LiveEngines::current() const {
    std::shared_ptr<EngineClient> first;
    // Released clients are skipped, not erased, as this method is const. A ready client wins over
    // an earlier live one that is not ready.
    for (const auto& entry : entries) {
        auto client = entry.lock();
        if (!client) continue;
        if (client->state().current().kind == EngineClient::StateKind::ready) return client;
        if (!first) first = std::move(client);
    }
    return first;
}

} // namespace quorin
