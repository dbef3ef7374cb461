/*
 * Connects reads to callbacks: a ReadTracker gathers the signals read on its thread, and a
 * ReadSubscription watches such signals until cleared. Both hold them weakly, so neither keeps an
 * observable alive.
 */
#include "ui/Observable.hpp"

#include <algorithm>

namespace quorin::ui {

namespace {
thread_local ReadTracker* currentTracker = nullptr;
} // namespace

void ChangeSignal::notify() {
    // Watchers may add or remove entries while running, so the loop walks a copy of the tokens;
    // one removed meanwhile is skipped.
    std::vector<Token> tokens;
    for (const auto& [token, watcher] : watchers)
        tokens.push_back(token);
    for (const Token token : tokens) {
        const auto found = watchers.find(token);
        if (found == watchers.end()) continue;
        // Copied so that the function survives unwatching itself.
        auto watcher = found->second;
        watcher();
    }
}

// Trackers nest like a stack and must end in reverse order, on the thread that made them; reads go
// to the innermost.
ReadTracker::ReadTracker() : outer(currentTracker) {
    currentTracker = this;
}

ReadTracker::~ReadTracker() {
    currentTracker = outer;
}

void ReadTracker::noteRead(const std::shared_ptr<ChangeSignal>& signal) {
    if (!currentTracker) return;
    auto& reads = currentTracker->reads;
    const bool seen = std::any_of(reads.begin(), reads.end(), [&](const std::weak_ptr<ChangeSignal>& read) {
        return read.lock() == signal;
    });
    if (!seen) reads.push_back(signal);
}

void ReadSubscription::watch(std::vector<std::weak_ptr<ChangeSignal>> signals,
                             std::function<void()> onChange) {
    clear();
    callback = std::make_shared<std::function<void()>>(std::move(onChange));
    add(signals);
}

void ReadSubscription::add(const std::vector<std::weak_ptr<ChangeSignal>>& signals) {
    if (!callback) return;
    for (const auto& weak : signals) {
        const auto signal = weak.lock();
        if (!signal) continue;
        const bool known = std::any_of(watched.begin(), watched.end(),
                                       [&](const auto& entry) { return entry.first.lock() == signal; });
        // All watches share one callback, and the copied pointer keeps it alive if it calls clear.
        if (!known) watched.emplace_back(signal, signal->watch([shared = callback] { (*shared)(); }));
    }
}

void ReadSubscription::clear() {
    for (auto& [weak, token] : watched)
        if (const auto signal = weak.lock()) signal->unwatch(token);
    watched.clear();
    callback.reset();
}

} // namespace quorin::ui
