/*
 * Posts the unwatch with its own copy of the id, since the token is gone when it runs.
 */
#include "engine/SubscriptionToken.hpp"

namespace quorin {

SubscriptionToken::~SubscriptionToken() {
    auto held = control.lock();
    if (!held) return;
    loop.post([held, sub = sub] { held->unwatch(sub); });
}

} // namespace quorin
