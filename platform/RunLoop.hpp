#pragma once
// The main thread's event loop, as the rest of the program sees it.
#include <chrono>
#include <cstdint>
#include <functional>

namespace quorin {

class RunLoop {
  public:
    using Callback = std::function<void()>;
    // Zero is never a timer, so it can stand for "none".
    using TimerId = std::uint64_t;

    virtual ~RunLoop() = default;

    // Runs fn on the main thread later, never before this returns; callable from any thread.
    // Functions posted from one thread run in the order they were posted.
    virtual void post(Callback fn) = 0;
    // Runs fn on the main thread once the delay has passed on the monotonic clock; from any thread.
    virtual TimerId postAfter(std::chrono::nanoseconds delay, Callback fn) = 0;
    // Stops a timer that has not fired; unknown and fired timers are ignored.
    virtual void cancel(TimerId timer) = 0;
    virtual bool isMainThread() const = 0;
    virtual std::chrono::steady_clock::time_point now() const = 0;
};

} // namespace quorin
