/*
 * Holds the active flag and runs the matching handlers when it flips. setActive changes the flag
 * first, copies the handlers under the lock and calls them after releasing it, so a handler may
 * itself subscribe or end a subscription without deadlock.
 */
#include "platform/AppActivityState.hpp"

#include <vector>

namespace quorin {

AppActivityState::AppActivityState(bool active) : active(active) {}

void AppActivityState::setActive(bool value) {
    // Exchange compares and sets in one step: of two threads setting the same new state, only one
    // goes on to notify.
    if (active.exchange(value) == value) return;
    std::vector<Handler> matching;
    {
        std::lock_guard lock(subscribers->mutex);
        for (const auto& [id, entry] : subscribers->handlers)
            if (entry.first == value) matching.push_back(entry.second);
    }
    for (const auto& handler : matching)
        handler();
}

std::size_t AppActivityState::subscriberCount() const {
    std::lock_guard lock(subscribers->mutex);
    return subscribers->handlers.size();
}

bool AppActivityState::isActive() const {
    return active;
}

Subscription AppActivityState::onDidBecomeActive(Handler handler) {
    return subscribe(true, std::move(handler));
}

Subscription AppActivityState::onDidResignActive(Handler handler) {
    return subscribe(false, std::move(handler));
}

Subscription AppActivityState::subscribe(bool toActive, Handler handler) {
    std::lock_guard lock(subscribers->mutex);
    // Ids only grow and the map is sorted by them, which gives the order of subscription.
    auto id = ++subscribers->last;
    subscribers->handlers.emplace(id, std::pair(toActive, std::move(handler)));
    return Subscription([weak = std::weak_ptr(subscribers), id] {
        if (auto owner = weak.lock()) {
            std::lock_guard lock(owner->mutex);
            owner->handlers.erase(id);
        }
    });
}

} // namespace quorin
