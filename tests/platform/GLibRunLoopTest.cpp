/*
 * Checks that work and timers given to a GLibRunLoop run on the thread that iterates its
 * GMainContext, in order, and no longer run once cancelled or once the loop is destroyed. In the
 * fixture's tests nothing runs by itself: a test posts, then iterateUntil turns the context on the
 * test's own thread until the callbacks have changed the state it watches. Callbacks write to the
 * test's locals by reference, so a test waits for the callbacks it expects before those locals go.
 * The last test uses a SerialQueue's context instead, where callbacks run on the queue and their
 * results come back through a promise.
 */
#include "platform/GLibRunLoop.hpp"
#include "platform/SerialQueue.hpp"

#include "tests/support/LogCapture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace quorin;
using namespace std::chrono_literals;
using quorin::testing::LogCapture;

namespace {

// Iterates the context until the condition holds; a hang here is a lost callback.
template <class Condition> void iterateUntil(GMainContext* context, Condition done) {
    // The condition is read before each turn, so one that already holds returns without iterating.
    // TRUE lets the iteration sleep until a source is ready, so the condition has to be changed by
    // something that also wakes this context.
    while (!done())
        g_main_context_iteration(context, TRUE);
}

struct GLibRunLoopTest : ::testing::Test {
    GLibRunLoop loop;
    std::vector<std::string> order;
};

} // namespace

TEST_F(GLibRunLoopTest, PostNeverRunsInlineAndKeepsOrder) {
    loop.post([&] {
        order.push_back("a");
        // Posted while "a" runs, when "b" is already waiting, so "c" comes last. Running it inline
        // or putting it in front would give a, c, b.
        loop.post([&] { order.push_back("c"); });
    });
    loop.post([&] { order.push_back("b"); });
    // The context has not been iterated yet, so an entry here could only come from post calling
    // the function itself.
    EXPECT_TRUE(order.empty());
    iterateUntil(loop.context(), [&] { return order.size() == 3; });
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(loop.context(), g_main_context_default());
}

TEST_F(GLibRunLoopTest, EachFunctionIsReleasedBeforeTheNextRuns) {
    auto watch = std::make_shared<int>(0);
    std::weak_ptr<int> weak = watch;
    // After watch.reset() the posted closure holds the last strong reference, so weak expires
    // exactly when the loop destroys that closure. A loop that kept finished functions until a
    // whole batch had run would give false below.
    loop.post([watch] {});
    watch.reset();
    // Empty means the second function has not run yet, so the wait ends whether it finds the first
    // one released or still alive.
    std::optional<bool> released;
    loop.post([&] { released = weak.expired(); });
    iterateUntil(loop.context(), [&] { return released.has_value(); });
    EXPECT_TRUE(*released);
}

TEST_F(GLibRunLoopTest, WorkPostedFromOtherThreadsRunsOnTheMainThreadInEachThreadsOrder) {
    constexpr int perThread = 200;
    std::vector<int> seen[2];
    std::atomic<int> ran = 0;
    std::atomic<bool> allOnMain = true;
    // Starts as the wrong answer, so the check passes only if thread 0 really wrote false. It is
    // read after the join.
    bool otherIsMain = true;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            if (t == 0) otherIsMain = loop.isMainThread();
            for (int i = 0; i < perThread; ++i)
                loop.post([&, t, i] {
                    if (!loop.isMainThread()) allOnMain = false;
                    seen[t].push_back(i);
                    // Counted last, so when ran reaches 400 every push_back is done and the lists
                    // can be read.
                    ++ran;
                });
        });
    iterateUntil(loop.context(), [&] { return ran == 2 * perThread; });
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(loop.isMainThread());
    EXPECT_FALSE(otherIsMain);
    EXPECT_TRUE(allOnMain);
    for (auto& list : seen) {
        ASSERT_EQ(list.size(), std::size_t(perThread));
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(list[i], i);
    }
}

TEST_F(GLibRunLoopTest, TimerNeverFiresEarly) {
    // Two of the delays are not whole milliseconds: 1500us cut down to 1ms would fire half a
    // millisecond early.
    const std::chrono::nanoseconds delays[] = {0ns, 1ns, 1500us, 20ms};
    int fired = 0;
    for (auto delay : delays) {
        auto start = loop.now();
        // start and delay are captured by value because they end with this turn of the for loop,
        // long before the timer fires.
        loop.postAfter(delay, [&, start, delay] {
            EXPECT_GE(loop.now() - start, delay);
            EXPECT_TRUE(loop.isMainThread());
            ++fired;
        });
    }
    iterateUntil(loop.context(), [&] { return fired == 4; });
}

TEST_F(GLibRunLoopTest, CancelledTimerDoesNotFire) {
    bool cancelledFired = false;
    bool laterFired = false;
    auto early = loop.postAfter(1ms, [&] { cancelledFired = true; });
    // Cancelling from another thread is allowed too.
    std::thread([&] { loop.cancel(early); }).join();
    // Cancelling the same id again, and then 0, must do nothing and leave the timer set next
    // alone.
    loop.cancel(early);
    loop.cancel(0);
    // Due well after the cancelled timer's 1ms, so once this one fires the other would have had
    // its turn.
    loop.postAfter(20ms, [&] { laterFired = true; });
    iterateUntil(loop.context(), [&] { return laterFired; });
    EXPECT_FALSE(cancelledFired);
}

TEST_F(GLibRunLoopTest, TimerSetFromAnotherThreadFiresOnTheMainThread) {
    std::atomic<bool> fired = false;
    bool onMain = false;
    std::thread([&] {
        loop.postAfter(1ms, [&] {
            onMain = loop.isMainThread();
            // Set after onMain, so the wait cannot end before onMain is written.
            fired = true;
        });
    }).join();
    iterateUntil(loop.context(), [&] { return fired.load(); });
    EXPECT_TRUE(onMain);
}

TEST_F(GLibRunLoopTest, ThrowingWorkIsLoggedAndTheLoopGoesOn) {
    LogCapture capture;
    bool after = false;
    // The posted function and the delays of 1ms and 5ms fix the order of the two log entries and
    // put the check after both.
    loop.post([] { throw std::runtime_error("posted"); });
    loop.postAfter(1ms, [] { throw std::logic_error("timer"); });
    loop.postAfter(5ms, [&] { after = true; });
    iterateUntil(loop.context(), [&] { return after; });
    auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, LogLevel::error);
    // The exception's type is logged, but its text "posted" is replaced by <private>.
    EXPECT_EQ(entries[0].message, "a function on the run loop threw std::runtime_error: <private>");
    EXPECT_EQ(entries[1].message, "a timer on the run loop threw std::logic_error: <private>");
}

TEST(GLibRunLoop, DestroyedLoopDropsPendingWorkAndTimers) {
    // A context of its own, kept by the test's reference, so it can still be iterated after the
    // loop is gone.
    GMainContext* context = g_main_context_new();
    bool ran = false;
    {
        GLibRunLoop loop(context);
        EXPECT_EQ(loop.context(), context);
        loop.post([&] { ran = true; });
        // Due at once, so it would run in the drain below if its source outlived the loop.
        loop.postAfter(0ns, [&] { ran = true; });
    }
    // FALSE keeps the call from blocking. It returns false once nothing was dispatched, which ends
    // the drain.
    while (g_main_context_iteration(context, FALSE)) {
    }
    EXPECT_FALSE(ran);
    g_main_context_unref(context);
}

TEST(GLibRunLoop, OnASerialQueuesContextItRunsWorkOnThatQueue) {
    SerialQueue queue("com.quorin.library");
    // Made on the queue's thread, which is the thread that iterates the queue's context.
    auto loop = queue.sync([&] { return std::make_unique<GLibRunLoop>(queue.context()); });
    EXPECT_EQ(loop->context(), queue.context());
    EXPECT_FALSE(loop->isMainThread());
    std::promise<std::vector<bool>> done;
    auto result = done.get_future();
    // Touched only by callbacks on the queue, so it needs no lock; the test's thread gets its
    // contents through the promise.
    std::vector<bool> onQueue;
    loop->post([&] { onQueue.push_back(queue.isCurrent() && loop->isMainThread()); });
    auto cancelled = loop->postAfter(1h, [&] { onQueue.push_back(false); });
    loop->cancel(cancelled);
    loop->postAfter(5ms, [&] {
        onQueue.push_back(queue.isCurrent() && loop->isMainThread());
        done.set_value(onQueue);
    });
    // This thread does not iterate the queue's context, so a lost callback shows up as a failure
    // after 30s instead of a hang.
    ASSERT_EQ(result.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(result.get(), (std::vector<bool>{true, true}));
    // Destroyed where its timers fire, so none can be running meanwhile.
    queue.sync([&] { loop.reset(); });
}
