#include "engine/SubscriptionToken.hpp"

#include "engine/EngineClient.hpp"

namespace quorin {

SubscriptionToken::~SubscriptionToken() {
    auto held = client.lock();
    if (!held) return;
    loop.post([held, sub = sub] { held->unwatch(sub); });
}

} // namespace quorin
