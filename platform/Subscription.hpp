#pragma once
// What a subscription hands back: the subscription ends when the token goes away or is reset.
#include <functional>
#include <utility>

namespace quorin {

class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> end) : end(std::move(end)) {}
    Subscription(Subscription&& other) noexcept : end(std::exchange(other.end, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            end = std::exchange(other.end, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (auto fn = std::exchange(end, {})) fn();
    }
    explicit operator bool() const { return static_cast<bool>(end); }

  private:
    std::function<void()> end;
};

} // namespace quorin
