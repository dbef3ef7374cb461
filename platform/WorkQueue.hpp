#pragma once
// A named pool of threads that run posted functions side by side, in no promised order.
#include "platform/Log.hpp"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorin {

class WorkQueue {
  public:
    // threads is at least one.
    WorkQueue(std::string name, unsigned threads);
    // Runs everything posted so far (and what that posts in turn), then joins the threads.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    const std::string& name() const { return queueName; }
    // From any thread. A function that throws is logged and the queue goes on.
    void post(std::function<void()> fn);

  private:
    void run();

    std::string queueName;
    Log log{"com.quorin.platform", "queue"};
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> pending;
    bool stopping = false;
    std::vector<std::thread> workers;
};

} // namespace quorin
