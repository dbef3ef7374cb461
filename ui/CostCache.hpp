#pragma once
// A cache safe to use from any thread, bounded by the summed cost of its entries and,
// optionally, by their count; the least recently used entries go first.
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace quorin::ui {

template <class Key, class Value> class CostCache {
  public:
    // A limit of 0 means no limit of that kind.
    explicit CostCache(std::size_t costLimit, std::size_t countLimit = 0)
        : costLimit(costLimit), countLimit(countLimit) {}
    CostCache(const CostCache&) = delete;
    CostCache& operator=(const CostCache&) = delete;

    std::optional<Value> find(const Key& key) {
        const std::lock_guard lock(mutex);
        const auto found = index.find(key);
        if (found == index.end()) return std::nullopt;
        order.splice(order.begin(), order, found->second);
        return found->second->value;
    }

    // An entry that alone costs more than the limit is not kept.
    void insert(const Key& key, Value value, std::size_t cost) {
        const std::lock_guard lock(mutex);
        removeLocked(key);
        if (costLimit != 0 && cost > costLimit) return;
        order.push_front(Entry{key, std::move(value), cost});
        index.emplace(key, order.begin());
        total += cost;
        while ((costLimit != 0 && total > costLimit) || (countLimit != 0 && index.size() > countLimit))
            removeLocked(order.back().key);
    }

    void remove(const Key& key) {
        const std::lock_guard lock(mutex);
        removeLocked(key);
    }

    void clear() {
        const std::lock_guard lock(mutex);
        index.clear();
        order.clear();
        total = 0;
    }

    std::size_t totalCost() const {
        const std::lock_guard lock(mutex);
        return total;
    }
    std::size_t count() const {
        const std::lock_guard lock(mutex);
        return index.size();
    }

  private:
    struct Entry {
        Key key;
        Value value;
        std::size_t cost = 0;
    };

    void removeLocked(const Key& key) {
        const auto found = index.find(key);
        if (found == index.end()) return;
        total -= found->second->cost;
        order.erase(found->second);
        index.erase(found);
    }

    const std::size_t costLimit;
    const std::size_t countLimit;
    mutable std::mutex mutex;
    std::list<Entry> order;
    std::unordered_map<Key, typename std::list<Entry>::iterator> index;
    std::size_t total = 0;
};

} // namespace quorin::ui
