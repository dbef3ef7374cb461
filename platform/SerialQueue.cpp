/*
 * Runs a thread that iterates its own GLib context, where posted functions are run, until the
 * destructor asks it to stop and the queue is empty.
 */
#include "platform/SerialQueue.hpp"

#include "platform/ThreadName.hpp"

namespace quorin {

SerialQueue::SerialQueue(std::string name)
    : queueName(std::move(name)), queueContext(g_main_context_new()),
      queue(queueContext,
            [this](std::exception_ptr error) { logEscaped(log, "a function on a serial queue", error); }) {
    std::promise<void> started;
    auto ready = started.get_future();
    thread = std::thread([this, &started] {
        threadId = std::this_thread::get_id();
        started.set_value();
        run();
    });
    // Waiting here ensures threadId is set before the constructor returns, so isCurrent can read
    // it without a lock.
    ready.wait();
}

SerialQueue::~SerialQueue() {
    stopping = true;
    // The thread may be blocked waiting for events; without the wakeup it might not notice the
    // flag, and join would hang.
    g_main_context_wakeup(queueContext);
    thread.join();
    g_main_context_unref(queueContext);
}

void SerialQueue::post(std::function<void()> fn) {
    queue.post(std::move(fn));
}

void SerialQueue::run() {
    nameThisThread(queueName);
    g_main_context_push_thread_default(queueContext);
    while (!(stopping && queue.isEmpty()))
        g_main_context_iteration(queueContext, TRUE);
    g_main_context_pop_thread_default(queueContext);
}

} // namespace quorin
