#pragma once
// Runs a manual loop until neither it nor a one-thread queue has anything left to do. The
// queue has one thread, so once a marker posted to it has run, everything posted before it
// has too.
#include "platform/WorkQueue.hpp"
#include "platform/testing/ManualRunLoop.hpp"

#include <future>

namespace quorin::testing {

inline void settle(ManualRunLoop& loop, WorkQueue& queue) {
    do {
        std::promise<void> reached;
        auto marker = reached.get_future();
        queue.post([&reached] { reached.set_value(); });
        marker.wait();
    } while (loop.runUntilIdle() > 0);
}

} // namespace quorin::testing
