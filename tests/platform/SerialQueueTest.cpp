/*
 * Drives a SerialQueue from the test's own thread and checks order, result passing, release of
 * functions, shutdown, error logging and its GLib context. Functions given to post() run later on
 * the queue's thread, while sync() waits for its function and hands back the result or the
 * exception. Several tests lean on that wait: a sync() queued behind posted work returns only
 * after that work has run, so its effects can then be read without a lock.
 */
#include "platform/SerialQueue.hpp"

#include "tests/support/LogCapture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <pthread.h>
#include <stdexcept>
#include <vector>

using namespace quorin;
using quorin::testing::LogCapture;

namespace {
struct Failure : std::runtime_error {
    Failure(int code) : std::runtime_error("failure"), code(code) {}
    int code;
};
} // namespace

TEST(SerialQueue, RunsPostedWorkInOrderOnItsOwnThread) {
    SerialQueue queue("com.quorin.library");
    EXPECT_EQ(queue.name(), "com.quorin.library");
    EXPECT_FALSE(queue.isCurrent());
    std::vector<int> seen;
    std::vector<std::thread::id> threads;
    bool allCurrent = true;
    for (int i = 0; i < 100; ++i)
        queue.post([&, i] {
            seen.push_back(i);
            threads.push_back(std::this_thread::get_id());
            allCurrent = allCurrent && queue.isCurrent();
        });
    // The empty function is queued behind the hundred others, so once it returns the vectors are
    // complete and no longer written to.
    queue.sync([] {});
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_TRUE(allCurrent);
    EXPECT_NE(threads.front(), std::this_thread::get_id());
    for (auto id : threads)
        EXPECT_EQ(id, threads.front());
}

TEST(SerialQueue, SyncReturnsResultsAndRethrowsUnchanged) {
    SerialQueue queue("com.quorin.test");
    EXPECT_EQ(queue.sync([] { return 41 + 1; }), 42);
    // A unique_ptr can't be copied, so this compiles only if the result is moved all the way out.
    auto owned = queue.sync([] { return std::make_unique<std::string>("moved out"); });
    ASSERT_TRUE(owned);
    EXPECT_EQ(*owned, "moved out");
    int touched = 0;
    queue.sync([&] { touched = 7; });
    EXPECT_EQ(touched, 7);
    try {
        queue.sync([]() -> int { throw Failure(13); });
        FAIL() << "no exception";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code, 13);
    }
}

TEST(SerialQueue, EachFunctionIsReleasedBeforeTheNextRuns) {
    SerialQueue queue("com.quorin.test");
    auto watch = std::make_shared<int>(0);
    std::weak_ptr<int> weak = watch;
    queue.post([watch] {});
    // The posted lambda now holds the last strong reference, so weak expires only when the queue
    // destroys that lambda.
    watch.reset();
    EXPECT_TRUE(queue.sync([&] { return weak.expired(); }));
}

TEST(SerialQueue, SyncFromItsOwnThreadFailsFast) {
    SerialQueue queue("com.quorin.test");
    auto refused = queue.sync([&] {
        try {
            // Waiting here would block the only thread able to run the inner function, so a
            // logic_error is expected in place of a deadlock.
            queue.sync([] {});
            return false;
        } catch (const std::logic_error&) {
            return true;
        }
    });
    EXPECT_TRUE(refused);
}

TEST(SerialQueue, SyncIntoAnotherQueueFromAQueueWorks) {
    SerialQueue outer("com.quorin.outer");
    SerialQueue inner("com.quorin.inner");
    auto innerRan =
        outer.sync([&] { return inner.sync([&] { return inner.isCurrent() && !outer.isCurrent(); }); });
    EXPECT_TRUE(innerRan);
}

TEST(SerialQueue, DestructionDrainsPostedWorkAndWhatItPosts) {
    std::atomic<int> count = 0;
    {
        SerialQueue queue("com.quorin.test");
        std::promise<void> gate;
        auto opened = gate.get_future().share();
        // Held shut so that everything below is still queued when the destructor starts.
        queue.post([opened] { opened.wait(); });
        for (int i = 0; i < 50; ++i)
            queue.post([&] {
                ++count;
                // Posted while the queue may already be shutting down: 50 functions each add one
                // and post one more that adds one, which gives 100.
                queue.post([&] { ++count; });
            });
        gate.set_value();
    }
    EXPECT_EQ(count, 100);
}

TEST(SerialQueue, ThrowingWorkIsLoggedAndTheQueueGoesOn) {
    LogCapture capture;
    SerialQueue queue("com.quorin.test");
    queue.post([] { throw Failure(1); });
    // Besides showing that the queue lives on, this waits until the throwing function has run and
    // been logged.
    EXPECT_EQ(queue.sync([] { return 5; }), 5);
    auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::error);
    EXPECT_EQ(entries[0].subsystem, "com.quorin.platform");
    EXPECT_EQ(entries[0].message.rfind("a function on a serial queue threw ", 0), 0u) << entries[0].message;
}

TEST(SerialQueue, GLibSourcesMadeOnTheQueueRunThere) {
    SerialQueue queue("com.quorin.test");
    struct Fired {
        SerialQueue* queue;
        std::promise<bool> onQueue;
    } fired{&queue, {}};
    auto result = fired.onQueue.get_future();
    queue.post([&] {
        EXPECT_EQ(g_main_context_get_thread_default(), queue.context());
        GSource* timer = g_timeout_source_new(1);
        g_source_set_callback(
            timer,
            [](gpointer data) -> gboolean {
                auto* f = static_cast<Fired*>(data);
                f->onQueue.set_value(f->queue->isCurrent());
                // One shot only: a second set_value on the same promise would throw.
                return G_SOURCE_REMOVE;
            },
            &fired, nullptr);
        g_source_attach(timer, g_main_context_get_thread_default());
        g_source_unref(timer);
    });
    // fired is on this stack, and waiting here keeps it alive until the timer has used it.
    EXPECT_TRUE(result.get());
}

TEST(SerialQueue, ThreadCarriesTheQueueName) {
    struct Case {
        const char* queue;
        const char* thread;
    };
    // A Linux thread name holds 15 characters. quorin.library has 14 and fits; engine.transport
    // would have 16, so only transport is left; a long name without dots keeps its last 15.
    const Case cases[] = {
        {"com.quorin.library", "quorin.library"},
        {"short", "short"},
        {"com.quorin.engine.transport", "transport"},
        {"averyveryverylongnamewithoutdots", "namewithoutdots"},
    };
    for (const auto& c : cases) {
        SerialQueue queue(c.queue);
        auto name = queue.sync([] {
            char buffer[16] = {};
            pthread_getname_np(pthread_self(), buffer, sizeof buffer);
            return std::string(buffer);
        });
        EXPECT_EQ(name, c.thread) << c.queue;
    }
}
