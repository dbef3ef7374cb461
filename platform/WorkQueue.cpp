/*
 * Worker threads share one locked deque: post() appends and wakes one sleeper, and each worker
 * takes from the front and calls the function with the lock released, so functions run side by
 * side and may post more.
 */
#include "platform/WorkQueue.hpp"

#include "platform/ThreadName.hpp"

#include <algorithm>

namespace quorin {

WorkQueue::WorkQueue(std::string name, unsigned threads) : queueName(std::move(name)) {
    for (unsigned i = 0; i < std::max(threads, 1u); ++i)
        workers.emplace_back([this] { run(); });
}

WorkQueue::~WorkQueue() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (auto& worker : workers)
        worker.join();
}

void WorkQueue::post(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex);
        pending.push_back(std::move(fn));
    }
    wake.notify_one();
}

void WorkQueue::run() {
    nameThisThread(queueName);
    for (;;) {
        std::function<void()> fn;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !pending.empty(); });
            // Tests for empty rather than stopping: a stopping queue still drains, and a worker
            // leaves only when nothing is left.
            if (pending.empty()) return;
            fn = std::move(pending.front());
            pending.pop_front();
        }
        try {
            fn();
        } catch (...) {
            logEscaped(log, "a function on a work queue", std::current_exception());
        }
    }
}

} // namespace quorin
