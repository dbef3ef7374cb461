#pragma once
// Runs HTTP tasks to their end on the thread's default main context, where the client and the
// loopback server both live.
#include "platform/HttpError.hpp"
#include "platform/Task.hpp"
#include "tests/platform/TaskTesting.hpp"

#include <glib.h>

#include <exception>
#include <functional>
#include <optional>

namespace quorin::testing {

// Iterates the default context until the condition holds; a hang here is a lost callback. The
// context wakes now and then, for conditions that change without an event of its own (a socket
// the other end closed).
inline void iterateUntil(const std::function<bool()>& done) {
    const guint tick = g_timeout_add(
        10, [](gpointer) { return static_cast<gboolean>(G_SOURCE_CONTINUE); }, nullptr);
    while (!done())
        g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
}

template <class T> T finish(Task<T> task) {
    Outcome<T> outcome;
    auto held = hold(capture(std::move(task), outcome));
    iterateUntil([&] { return outcome.done; });
    if (outcome.error) std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome.value);
}

// How the task failed with HttpError; nothing when it did not.
template <class T> std::optional<HttpError::Kind> httpFailure(Task<T> task) {
    try {
        finish(std::move(task));
    } catch (const HttpError& error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace quorin::testing
