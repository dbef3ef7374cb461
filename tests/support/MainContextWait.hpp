#pragma once
// Iterating the thread's main context from a test: until a condition holds, or until nothing is
// ready. The bound only keeps a broken test from hanging; it is never what a test checks.
#include <glib.h>

#include <chrono>
#include <functional>

namespace quorin::testing {

inline GMainContext* threadContext() {
    GMainContext* context = g_main_context_get_thread_default();
    return context ? context : g_main_context_default();
}

// Answers whether done holds at the end.
inline bool iterateUntil(const std::function<bool()>& done,
                         std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    GMainContext* context = threadContext();
    // Wakes the context now and then, for conditions that other threads change.
    GSource* tick = g_timeout_source_new(10);
    g_source_set_callback(
        tick, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
    g_source_attach(tick, context);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(context, TRUE);
    g_source_destroy(tick);
    g_source_unref(tick);
    return done();
}

inline void iterateReady() {
    while (g_main_context_iteration(threadContext(), FALSE)) {
    }
}

} // namespace quorin::testing
