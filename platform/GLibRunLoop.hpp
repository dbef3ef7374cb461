#pragma once
// The run loop of a GLib main context (the default one unless told), iterated by whoever runs it
// (GApplication, GMainLoop). The thread that creates it is the main thread and must be the one
// that iterates the context.
#include "platform/ContextQueue.hpp"
#include "platform/Log.hpp"
#include "platform/RunLoop.hpp"

#include <glib.h>

#include <map>
#include <mutex>
#include <thread>

namespace quorin {

class GLibRunLoop final : public RunLoop {
  public:
    explicit GLibRunLoop(GMainContext* context = nullptr);
    // Pending work and timers are dropped.
    ~GLibRunLoop() override;
    GLibRunLoop(const GLibRunLoop&) = delete;
    GLibRunLoop& operator=(const GLibRunLoop&) = delete;

    // A posted function that throws is logged and the loop goes on.
    void post(Callback fn) override;
    TimerId postAfter(std::chrono::nanoseconds delay, Callback fn) override;
    void cancel(TimerId timer) override;
    bool isMainThread() const override;
    std::chrono::steady_clock::time_point now() const override;

    GMainContext* context() const { return mainContext; }

  private:
    struct Timer;
    static gboolean fire(gpointer timer);

    GMainContext* mainContext;
    std::thread::id mainThread;
    Log log{"com.quorin.platform", "runloop"};
    ContextQueue queue;
    std::mutex mutex;
    TimerId lastTimer = 0;
    std::map<TimerId, GSource*> timers;
};

} // namespace quorin
