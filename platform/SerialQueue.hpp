#pragma once
// A named thread that runs posted functions one at a time, in order. The thread runs a
// GMainContext of its own, pushed as its thread default, so GLib sources (file monitors,
// timers) made on the queue's thread live there.
#include "platform/ContextQueue.hpp"
#include "platform/Log.hpp"

#include <glib.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>

namespace quorin {

class SerialQueue {
  public:
    explicit SerialQueue(std::string name);
    // Runs everything posted so far (and what that posts in turn), then joins the thread.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& name() const { return queueName; }
    // From any thread. A function that throws is logged and the queue goes on.
    void post(std::function<void()> fn);
    // Runs fn on the queue and waits for it: returns its result or rethrows its exception.
    // Called on the queue's own thread it would wait for itself, so it throws std::logic_error.
    template <class Fn> std::invoke_result_t<Fn&> sync(Fn&& fn);
    bool isCurrent() const { return std::this_thread::get_id() == threadId; }
    // The queue's context, for sources that must run on the queue's thread.
    GMainContext* context() const { return queueContext; }

  private:
    void run();

    std::string queueName;
    Log log{"com.quorin.platform", "queue"};
    GMainContext* queueContext;
    ContextQueue queue;
    std::atomic<bool> stopping = false;
    std::thread::id threadId;
    std::thread thread;
};

template <class Fn> std::invoke_result_t<Fn&> SerialQueue::sync(Fn&& fn) {
    using Result = std::invoke_result_t<Fn&>;
    if (isCurrent()) throw std::logic_error("sync on the queue \"" + queueName + "\" from its own thread");
    std::promise<Result> promise;
    auto result = promise.get_future();
    // The caller waits below, so the function and the promise can be captured by reference.
    post([&fn, &promise] {
        try {
            if constexpr (std::is_void_v<Result>) {
                fn();
                promise.set_value();
            } else {
                promise.set_value(fn());
            }
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    });
    return result.get();
}

} // namespace quorin
