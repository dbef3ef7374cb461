#include "platform/Task.hpp"

#include "platform/CancelToken.hpp"
#include "platform/Log.hpp"

#include <memory>

namespace quorin {

namespace {

// A coroutine that owns itself once started: its frame goes away when it ends.
struct Detached {
    struct promise_type {
        Detached get_return_object() noexcept {
            return Detached{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

// Owns the frame until the loop starts it, so a loop that drops the start frees the frame.
class Start {
  public:
    explicit Start(std::coroutine_handle<> handle) : handle(handle) {}
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;
    ~Start() {
        if (handle) handle.destroy();
    }
    void operator()() { std::exchange(handle, {}).resume(); }

  private:
    std::coroutine_handle<> handle;
};

const Log& taskLog() {
    static const Log log("com.quorin.platform", "task");
    return log;
}

Detached runDetached(Task<void> task) {
    try {
        co_await std::move(task);
    } catch (const Cancelled&) {
        taskLog().debug({"a spawned task was cancelled"});
    } catch (...) {
        logEscaped(taskLog(), "a spawned task", std::current_exception());
    }
}

} // namespace

void spawn(RunLoop& loop, Task<void> task) {
    auto start = std::make_shared<Start>(runDetached(std::move(task)).handle);
    loop.post([start] { (*start)(); });
}

} // namespace quorin
