#pragma once
// Task<T>: a lazy coroutine. Nothing runs until it is awaited (once) or spawned; its result or
// exception reaches the awaiter unchanged. A task continues on whatever thread resumes it, and
// the awaitables in platform/Awaitables.hpp always resume on the run loop.
// GCC 12 destroys twice a temporary made by aggregate initialisation inside a co_await
// expression (capturing lambdas, brace-initialised structs): make those in a statement before.
#include "platform/RunLoop.hpp"

#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace quorin {

template <class T = void> class Task;

namespace detail {

struct TaskPromiseBase {
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) noexcept {
            return done.promise().continuation;
        }
        void await_resume() noexcept {}
    };

    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }

    std::coroutine_handle<> continuation = std::noop_coroutine();
    std::exception_ptr error;
};

template <class T> struct TaskPromise : TaskPromiseBase {
    Task<T> get_return_object() noexcept;
    template <class U>
    requires std::convertible_to<U&&, T>
    void return_value(U&& value) { result.emplace(std::forward<U>(value)); }
    T takeResult() {
        if (error) std::rethrow_exception(error);
        return std::move(*result);
    }
    std::optional<T> result;
};

template <> struct TaskPromise<void> : TaskPromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void takeResult() {
        if (error) std::rethrow_exception(error);
    }
};

} // namespace detail

template <class T> class [[nodiscard]] Task {
  public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    // A task that never ran, or is suspended, frees its frame here.
    ~Task() {
        if (handle) handle.destroy();
    }

    class Awaiter {
      public:
        explicit Awaiter(Handle handle) : handle(handle) {}
        Awaiter(Awaiter&& other) noexcept : handle(std::exchange(other.handle, {})) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        ~Awaiter() {
            if (handle) handle.destroy();
        }
        bool await_ready() const {
            if (!handle) throw std::logic_error("a task is awaited once");
            return false;
        }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
            handle.promise().continuation = awaiting;
            return handle;
        }
        T await_resume() { return handle.promise().takeResult(); }

      private:
        Handle handle;
    };

    // Starts the task; the awaiting coroutine continues when it finishes. The frame moves to the
    // awaiter, so a second co_await of the same task throws std::logic_error.
    Awaiter operator co_await() && noexcept { return Awaiter(std::exchange(handle, {})); }

  private:
    friend promise_type;
    explicit Task(Handle handle) : handle(handle) {}
    Handle handle;
};

namespace detail {
template <class T> Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
} // namespace detail

// Fire and forget: starts the task from the loop (never inline) and lets it run to its end.
// What escapes it is logged: Cancelled at debug level, anything else as an error. A task that
// waits on the loop must finish, or be cancelled, before the loop goes away.
void spawn(RunLoop& loop, Task<void> task);

} // namespace quorin
