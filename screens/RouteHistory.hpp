#pragma once
// One tab's back and forward list: at most 100 routes with a current position.
#include "screens/FrameRoute.hpp"

#include <optional>
#include <vector>

namespace quorin {

class RouteHistory {
  public:
    static constexpr std::size_t limit = 100;

    RouteHistory() = default;
    explicit RouteHistory(FrameRoute route) : items{std::move(route)} {}

    const std::vector<FrameRoute>& entries() const { return items; }
    int index() const { return at; }
    // Moves the position; the tabs model keeps it within the entries.
    void setIndex(int index) { at = index; }

    // The entry at the position; the home route for an empty history.
    FrameRoute current() const;
    bool canGoBack() const { return at > 0; }
    bool canGoForward() const { return at < static_cast<int>(items.size()) - 1; }

    // Drops the forward entries and appends, unless the route is already current.
    void push(FrameRoute route);
    std::optional<FrameRoute> back();
    std::optional<FrameRoute> forward();
    // Removes every entry of the route; the current entry stays current when it survives.
    void forget(const FrameRoute& route, const FrameRoute& fallback);

    bool operator==(const RouteHistory&) const = default;

  private:
    std::vector<FrameRoute> items;
    int at = 0;
};

} // namespace quorin
