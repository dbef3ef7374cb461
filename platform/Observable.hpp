#pragma once
// A main-thread property with change signals: current() reads it, set() notifies only when the
// value really changes, setAlways() and mutate() notify on every write. A subscription lives as
// long as the Subscription it returns.
#include "platform/Subscription.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace quorin {

template <class T> class Observable {
  public:
    using Observer = std::function<void(const T&)>;

    Observable() = default;
    explicit Observable(T initial) : value(std::move(initial)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& current() const { return value; }

    // Returns whether the value changed (and observers were told).
    bool set(T next) {
        if (next == value) return false;
        value = std::move(next);
        notify();
        return true;
    }
    void setAlways(T next) {
        value = std::move(next);
        notify();
    }
    // Changes the value in place; observers are always told.
    template <class Fn> void mutate(Fn&& fn) {
        fn(value);
        notify();
    }

    [[nodiscard]] Subscription subscribe(Observer observer) const {
        auto id = ++observers->lastId;
        observers->byId.emplace(id, std::move(observer));
        return Subscription([weak = std::weak_ptr<Observers>(observers), id] {
            if (auto held = weak.lock()) held->byId.erase(id);
        });
    }
    std::size_t observerCount() const { return observers->byId.size(); }

  private:
    struct Observers {
        std::uint64_t lastId = 0;
        std::map<std::uint64_t, Observer> byId;
    };

    void notify() {
        if (observers->byId.empty()) return;
        // An observer may subscribe or unsubscribe while it is told; those after it still hear
        // this change only if they are still subscribed.
        std::vector<std::uint64_t> ids;
        ids.reserve(observers->byId.size());
        for (const auto& entry : observers->byId)
            ids.push_back(entry.first);
        auto keep = observers;
        for (auto id : ids) {
            auto found = keep->byId.find(id);
            if (found == keep->byId.end()) continue;
            auto observer = found->second;
            observer(value);
        }
    }

    T value{};
    std::shared_ptr<Observers> observers = std::make_shared<Observers>();
};

} // namespace quorin
