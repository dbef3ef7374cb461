/*
 * Keeps visited routes in one list with a position that back and forward move and push resets to
 * the end.
 */
#include "screens/RouteHistory.hpp"

#include <algorithm>

namespace quorin {

FrameRoute RouteHistory::current() const {
    if (at < 0 || at >= static_cast<int>(items.size()))
        return items.empty() ? FrameRoute::home() : items.back();
    return items[static_cast<std::size_t>(at)];
}

void RouteHistory::push(FrameRoute route) {
    if (at >= 0 && at < static_cast<int>(items.size()) && items[static_cast<std::size_t>(at)] == route)
        return;
    // With four entries and position 1, entries 2 and 3 go before the new one is added.
    if (!items.empty())
        items.erase(items.begin() + std::clamp(at + 1, 0, static_cast<int>(items.size())), items.end());
    items.push_back(std::move(route));
    // The oldest entries go first: 101 become 100, and the position is 99.
    if (items.size() > limit) items.erase(items.begin(), items.end() - limit);
    at = static_cast<int>(items.size()) - 1;
}

std::optional<FrameRoute> RouteHistory::back() {
    if (at <= 0) return std::nullopt;
    --at;
    return current();
}

std::optional<FrameRoute> RouteHistory::forward() {
    if (at >= static_cast<int>(items.size()) - 1) return std::nullopt;
    ++at;
    return current();
}

void RouteHistory::forget(const FrameRoute& route, const FrameRoute& fallback) {
    // Copied before erasing, since the position no longer fits afterwards.
    const FrameRoute remembered = current();
    std::erase(items, route);
    if (items.empty()) items.push_back(fallback);
    // Forgetting B in A, B, C at C leaves A, C: the distance is 2, the position 1.
    const auto last = std::find(items.rbegin(), items.rend(), remembered);
    at = last == items.rend() ? static_cast<int>(items.size()) - 1
                              : static_cast<int>(std::distance(last, items.rend())) - 1;
}

} // namespace quorin
