#pragma once
// Helpers for driving tasks in tests: record how a task ended, and hold a coroutine whose frame
// the test destroys while it is suspended.
#include "platform/Task.hpp"

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <variant>

namespace quorin::testing {

template <class T> struct Outcome {
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr error;
};

template <class T> Task<void> capture(Task<T> task, Outcome<T>& outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.value.emplace();
        } else {
            outcome.value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    outcome.done = true;
}

// Starts at once and stays suspended wherever it waits until the test destroys it.
class Held {
  public:
    struct promise_type {
        Held get_return_object() { return Held(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    Held(Held&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    ~Held() { destroy(); }
    void destroy() {
        if (handle) std::exchange(handle, {}).destroy();
    }
    bool isDone() const { return handle && handle.done(); }

  private:
    explicit Held(std::coroutine_handle<promise_type> handle) : handle(handle) {}
    std::coroutine_handle<promise_type> handle;
};

// Holds a task suspended inside its first wait, from the test's own thread.
inline Held hold(Task<void> task) {
    co_await std::move(task);
}

} // namespace quorin::testing
