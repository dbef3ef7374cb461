#pragma once
// Values that views read while they are built. A read is noted by the tracker in charge (the
// host, during an update); a change then tells only the hosts that read the value.
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace quorin::ui {

// Who hears that one observable changed.
class ChangeSignal {
  public:
    using Token = std::uint64_t;

    Token watch(std::function<void()> onChange) {
        const Token token = next++;
        watchers.emplace(token, std::move(onChange));
        return token;
    }
    void unwatch(Token token) { watchers.erase(token); }
    // A watcher may unwatch itself or others while this runs.
    void notify();

  private:
    Token next = 1;
    std::map<Token, std::function<void()>> watchers;
};

// Collects the signals of what was read while it is the current tracker of this thread.
class ReadTracker {
  public:
    ReadTracker();
    ReadTracker(const ReadTracker&) = delete;
    ReadTracker& operator=(const ReadTracker&) = delete;
    ~ReadTracker();

    static void noteRead(const std::shared_ptr<ChangeSignal>& signal);
    std::vector<std::weak_ptr<ChangeSignal>> takeReads() { return std::move(reads); }

  private:
    ReadTracker* outer;
    std::vector<std::weak_ptr<ChangeSignal>> reads;
};

template <std::equality_comparable T> class Observable {
  public:
    explicit Observable(T initial = T{}) : current(std::move(initial)) {}

    const T& get() const {
        ReadTracker::noteRead(signal);
        return current;
    }
    // Reading without being noted, for code that is not building a view.
    const T& peek() const { return current; }
    // Watchers hear only of real changes.
    void set(T next) {
        if (next == current) return;
        current = std::move(next);
        signal->notify();
    }
    // For a value changed in a part its equality ignores: watchers hear of every write.
    void setAlways(T next) {
        current = std::move(next);
        signal->notify();
    }
    const std::shared_ptr<ChangeSignal>& changes() const { return signal; }

  private:
    T current;
    std::shared_ptr<ChangeSignal> signal = std::make_shared<ChangeSignal>();
};

// Watches a set of signals and calls back once per change until rewatched or destroyed.
class ReadSubscription {
  public:
    ReadSubscription() = default;
    ReadSubscription(const ReadSubscription&) = delete;
    ReadSubscription& operator=(const ReadSubscription&) = delete;
    ~ReadSubscription() { clear(); }

    void watch(std::vector<std::weak_ptr<ChangeSignal>> signals, std::function<void()> onChange);
    // Watches these as well, calling back as the last watch asked; a signal is watched once.
    void add(const std::vector<std::weak_ptr<ChangeSignal>>& signals);
    void clear();

  private:
    std::shared_ptr<std::function<void()>> callback;
    std::vector<std::pair<std::weak_ptr<ChangeSignal>, ChangeSignal::Token>> watched;
};

} // namespace quorin::ui
