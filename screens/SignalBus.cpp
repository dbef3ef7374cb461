/*
 * Listeners sit in a map under growing keys, so post() runs them in the order they joined.
 */
#include "screens/SignalBus.hpp"

#include <vector>

namespace quorin {

SignalBus& SignalBus::shared() {
    static SignalBus bus;
    return bus;
}

Subscription SignalBus::listen(std::string name, std::function<void()> run) {
    const auto key = next++;
    listeners.emplace(key, Listener{std::move(name), std::move(run)});
    return Subscription([this, key] { listeners.erase(key); });
}

void SignalBus::post(std::string_view name) {
    // Keys are gathered first because a listener may add or erase others; one added meanwhile
    // waits for the next post.
    std::vector<std::uint64_t> keys;
    for (const auto& [key, listener] : listeners)
        if (listener.name == name) keys.push_back(key);
    for (const auto key : keys) {
        const auto found = listeners.find(key);
        if (found == listeners.end()) continue;
        // Copied, since a listener that ends its own subscription erases the stored function while
        // it runs.
        auto run = found->second.run;
        run();
    }
}

} // namespace quorin
