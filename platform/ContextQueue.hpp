#pragma once
// A first-in-first-out list of functions that a GMainContext runs, fed from any thread.
#include <glib.h>

#include <deque>
#include <functional>
#include <mutex>

namespace quorin {

class ContextQueue {
  public:
    // Each function that throws is handed to onError on the context's thread.
    ContextQueue(GMainContext* context, std::function<void(std::exception_ptr)> onError);
    // Functions that have not run are dropped.
    ~ContextQueue();
    ContextQueue(const ContextQueue&) = delete;
    ContextQueue& operator=(const ContextQueue&) = delete;

    void post(std::function<void()> fn);
    bool isEmpty() const;

  private:
    static gboolean dispatch(gpointer self);

    GMainContext* context;
    std::function<void(std::exception_ptr)> onError;
    mutable std::mutex mutex;
    std::deque<std::function<void()>> pending;
    GSource* source = nullptr; // attached while pending is not empty
};

} // namespace quorin
