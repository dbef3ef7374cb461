/*
 * Runs callbacks after a delay, on hand-moved time or on GLib's main loop. Both clocks take an
 * entry out of their map before running it, so a callback may schedule or cancel freely. A handle
 * shares a flag with its callback, marking whether the timer is still pending.
 */
#include "ui/TimerClock.hpp"

#include <glib.h>

#include <algorithm>
#include <cmath>

namespace quorin::ui {

TimerClock::TimerId ManualTimerClock::schedule(double delay, std::function<void()> fire) {
    // NaN, infinite and negative delays all become 0.
    const double wait = std::isfinite(delay) ? std::max(delay, 0.0) : 0.0;
    const TimerId id = next++;
    pending.emplace(id, Entry{current + wait, std::move(fire)});
    return id;
}

void ManualTimerClock::advance(double seconds) {
    const double end = current + (std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0);
    for (;;) {
        auto due = pending.end();
        // The strict comparison keeps the lowest id among equal due times; the search restarts
        // after each callback, which may have changed the map.
        for (auto it = pending.begin(); it != pending.end(); ++it)
            if (it->second.due <= end && (due == pending.end() || it->second.due < due->second.due)) due = it;
        if (due == pending.end()) break;
        current = std::max(current, due->second.due);
        auto fire = std::move(due->second.fire);
        pending.erase(due);
        fire();
    }
    current = end;
}

struct MainLoopClock::Pending {
    MainLoopClock* owner = nullptr;
    TimerId id = 0;
    guint source = 0;
    std::function<void()> fire;
};

MainLoopClock::MainLoopClock() = default;

MainLoopClock::~MainLoopClock() {
    for (auto& [id, entry] : pending)
        g_source_remove(entry->source);
}

double MainLoopClock::now() const {
    return static_cast<double>(g_get_monotonic_time()) / 1e6;
}

TimerClock::TimerId MainLoopClock::schedule(double delay, std::function<void()> fire) {
    const double wait = std::isfinite(delay) ? std::clamp(delay, 0.0, 86400.0) : 0.0;
    auto entry = std::make_unique<Pending>();
    entry->owner = this;
    entry->id = next++;
    entry->fire = std::move(fire);
    // Rounding up keeps the timeout from coming early: 0.0004 s becomes 1 ms, not 0. The map owns
    // the entry that the raw pointer names.
    entry->source = g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(std::ceil(wait * 1000)),
        [](gpointer data) -> gboolean {
            auto* self = static_cast<Pending*>(data);
            MainLoopClock* owner = self->owner;
            // The node keeps the entry alive while the callback runs; a cancel of this id
            // meanwhile finds nothing, and the return value removes the source.
            auto node = owner->pending.extract(self->id);
            auto fire = std::move(node.mapped()->fire);
            fire();
            return G_SOURCE_REMOVE;
        },
        entry.get(), nullptr);
    const TimerId id = entry->id;
    pending.emplace(id, std::move(entry));
    return id;
}

void MainLoopClock::cancel(TimerId timer) {
    const auto found = pending.find(timer);
    if (found == pending.end()) return;
    g_source_remove(found->second->source);
    pending.erase(found);
}

Timer::Timer(TimerClock& clock, double delay, std::function<void()> fire)
    : clock(&clock), live(std::make_shared<bool>(true)) {
    std::weak_ptr<bool> alive = live;
    id = clock.schedule(delay, [alive, fire = std::move(fire)] {
        const auto flag = alive.lock();
        if (!flag) return;
        *flag = false;
        // The flag is already false, so resetting the handle in here skips the cancel.
        fire();
    });
}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        reset();
        clock = std::exchange(other.clock, nullptr);
        id = std::exchange(other.id, 0);
        live = std::move(other.live);
    }
    return *this;
}

// The clock must outlive a handle whose timer is still pending.
void Timer::reset() {
    if (clock && live && *live) clock->cancel(id);
    clock = nullptr;
    live.reset();
}

} // namespace quorin::ui
