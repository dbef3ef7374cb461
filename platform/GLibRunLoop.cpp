/*
 * Runs functions on a GLib main context, at once through the queue or after a delay through one
 * GSource per timer. The timers map holds a reference to each pending source, and cancel and fire
 * both claim a timer by erasing its entry under the mutex. Whichever comes first wins, so a timer
 * runs at most once.
 */
#include "platform/GLibRunLoop.hpp"

#include <algorithm>

namespace quorin {

struct GLibRunLoop::Timer {
    GLibRunLoop* loop;
    TimerId id;
    Callback fn;
};

GLibRunLoop::GLibRunLoop(GMainContext* context)
    : mainContext(context != nullptr ? context : g_main_context_default()),
      mainThread(std::this_thread::get_id()), queue(mainContext, [this](std::exception_ptr error) {
          logEscaped(log, "a function on the run loop", error);
      }) {}

GLibRunLoop::~GLibRunLoop() {
    for (auto& [id, source] : timers) {
        g_source_destroy(source);
        g_source_unref(source);
    }
}

void GLibRunLoop::post(Callback fn) {
    queue.post(std::move(fn));
}

namespace {

// Fires once its ready time (CLOCK_MONOTONIC, in microseconds) has come.
gboolean dispatchTimer(GSource*, GSourceFunc callback, gpointer data) {
    return callback(data);
}

// With no prepare or check function, GLib goes by the ready time alone.
GSourceFuncs timerFuncs = {nullptr, nullptr, dispatchTimer, nullptr, nullptr, nullptr};

} // namespace

RunLoop::TimerId GLibRunLoop::postAfter(std::chrono::nanoseconds delay, Callback fn) {
    // GLib's ready times share the steady clock's CLOCK_MONOTONIC; rounding up means never early.
    auto deadline = now() + std::max(delay, delay.zero());
    // A deadline at 5,000,001 ns becomes 5,001 µs.
    auto readyTime = std::chrono::ceil<std::chrono::microseconds>(deadline.time_since_epoch()).count();
    GSource* source = g_source_new(&timerFuncs, sizeof(GSource));
    g_source_set_ready_time(source, readyTime);
    std::lock_guard lock(mutex);
    TimerId id = ++lastTimer;
    // The source owns the Timer and deletes it when its callback data is dropped.
    g_source_set_callback(source, &GLibRunLoop::fire, new Timer{this, id, std::move(fn)},
                          [](gpointer timer) { delete static_cast<Timer*>(timer); });
    timers.emplace(id, source);
    g_source_attach(source, mainContext);
    return id;
}

void GLibRunLoop::cancel(TimerId timer) {
    GSource* source = nullptr;
    {
        std::lock_guard lock(mutex);
        auto found = timers.find(timer);
        if (found == timers.end()) return;
        source = found->second;
        timers.erase(found);
    }
    // Done outside the lock: this may destroy the callback, and a captured object's destructor
    // could call back into the loop and lock the mutex again.
    g_source_destroy(source);
    g_source_unref(source);
}

gboolean GLibRunLoop::fire(gpointer data) {
    auto* timer = static_cast<Timer*>(data);
    GLibRunLoop* loop = timer->loop;
    {
        std::lock_guard lock(loop->mutex);
        auto found = loop->timers.find(timer->id);
        // Another thread cancelled after GLib had picked the source for dispatch.
        if (found == loop->timers.end()) return G_SOURCE_REMOVE;
        g_source_unref(found->second);
        loop->timers.erase(found);
    }
    // An exception must not unwind through GLib's C frames.
    try {
        timer->fn();
    } catch (...) {
        logEscaped(loop->log, "a timer on the run loop", std::current_exception());
    }
    return G_SOURCE_REMOVE;
}

bool GLibRunLoop::isMainThread() const {
    return std::this_thread::get_id() == mainThread;
}

std::chrono::steady_clock::time_point GLibRunLoop::now() const {
    return std::chrono::steady_clock::now();
}

} // namespace quorin
