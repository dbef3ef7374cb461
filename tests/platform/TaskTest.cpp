/*
 * Checks how tasks start, pass on results, fail, get destroyed and are logged when spawned. Small
 * coroutines serve as building blocks; a test usually wraps one in capture, which records its
 * value or exception in an Outcome, and hands it to spawn. Nothing spawned runs until the test
 * drives the loop with runUntilIdle or advance. Flags and outcomes are passed by reference, so
 * they must outlive the coroutine that writes to them. Frame lifetime is observed through the use
 * count of a shared pointer held as a coroutine parameter.
 */
#include "platform/Task.hpp"

#include "platform/Awaitables.hpp"
#include "platform/CancelToken.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/support/LogCapture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;

namespace {

struct Failure : std::runtime_error {
    explicit Failure(int code) : std::runtime_error("failure " + std::to_string(code)), code(code) {}
    int code;
};

Task<void> mark(bool& ran) {
    ran = true;
    co_return;
}

Task<int> value(int v) {
    co_return v;
}

Task<int> sum(int a, int b) {
    co_return co_await value(a) + co_await value(b);
}

Task<std::unique_ptr<std::string>> owned(std::string text) {
    co_return std::make_unique<std::string>(text);
}

// The pointer is move-only, so this compiles and works only if results are moved, not copied,
// through both co_await and co_return.
Task<std::unique_ptr<std::string>> shout(std::string text) {
    auto inner = co_await owned(std::move(text));
    *inner += "!";
    co_return inner;
}

Task<int> rethrowing(std::exception_ptr error) {
    std::rethrow_exception(error);
    // Not reached, but co_return is what makes this function a coroutine. Without it the exception
    // would be thrown at the call and not where the task is awaited.
    co_return 0;
}

// Passes the inner task's exception along without touching it.
Task<int> passing(std::exception_ptr error) {
    co_return co_await rethrowing(error) + 1;
}

Task<void> voidRethrowing(std::exception_ptr error) {
    co_await rethrowing(error);
}

Task<int> awaitTwice() {
    auto task = value(1);
    int first = co_await std::move(task);
    // The task was used up by the first await, so this one throws std::logic_error and the sum is
    // not reached.
    int second = co_await std::move(task);
    co_return first + second;
}

// The unnamed pointer is still copied into the coroutine frame, so its use count tells whether the
// frame exists even if the body has not run.
Task<void> holding(std::shared_ptr<int>, bool& ran) {
    ran = true;
    co_return;
}

Task<void> sleepThenMark(RunLoop& loop, std::chrono::nanoseconds delay, std::shared_ptr<int>, bool& ran) {
    co_await sleepFor(loop, delay);
    ran = true;
}

Task<void> outerAroundSleep(RunLoop& loop, std::shared_ptr<int> keep, bool& ran) {
    co_await sleepThenMark(loop, 10s, keep, ran);
}

// Records entries such as "fast@50": the name and the loop's time in milliseconds. A "!" is added
// when the step resumes off the main thread, which would make the comparison fail.
Task<void> step(RunLoop& loop, std::string name, std::chrono::nanoseconds delay,
                std::vector<std::string>& order) {
    co_await sleepFor(loop, delay);
    order.push_back(name + "@" + std::to_string(loop.now().time_since_epoch() / 1ms) +
                    (loop.isMainThread() ? "" : "!"));
}

Task<void> throwing(std::exception_ptr error) {
    std::rethrow_exception(error);
    co_return;
}

// Address of the object an exception_ptr holds.
const Failure* heldFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Failure& failure) {
        // The address stays valid after the catch because the caller's exception_ptr still owns
        // the object.
        return &failure;
    } catch (...) {
    }
    return nullptr;
}

struct TaskTest : ::testing::Test {
    ManualRunLoop loop;
};

} // namespace

TEST_F(TaskTest, NothingRunsUntilTheLoopStartsASpawnedTask) {
    bool ran = false;
    auto task = mark(ran);
    EXPECT_FALSE(ran);
    spawn(loop, std::move(task));
    // Neither creating the task nor spawning it runs the body; that waits for the loop.
    EXPECT_FALSE(ran);
    loop.runUntilIdle();
    EXPECT_TRUE(ran);
}

TEST_F(TaskTest, ValuesFlowThroughNestedTasksIncludingMoveOnlyOnes) {
    Outcome<int> total;
    Outcome<std::unique_ptr<std::string>> text;
    Outcome<void> nothing;
    bool ran = false;
    spawn(loop, capture(sum(2, 3), total));
    spawn(loop, capture(shout("hello"), text));
    spawn(loop, capture(mark(ran), nothing));
    loop.runUntilIdle();
    ASSERT_TRUE(total.done && total.value);
    EXPECT_EQ(*total.value, 5);
    ASSERT_TRUE(text.done && text.value && *text.value);
    EXPECT_EQ(**text.value, "hello!");
    EXPECT_TRUE(nothing.done && nothing.value.has_value() && ran);
    EXPECT_FALSE(total.error || text.error || nothing.error);
}

TEST_F(TaskTest, ExceptionsReachTheAwaiterUnchanged) {
    auto error = std::make_exception_ptr(Failure(7));
    Outcome<int> direct, passed;
    Outcome<void> fromVoid;
    spawn(loop, capture(rethrowing(error), direct));
    spawn(loop, capture(passing(error), passed));
    spawn(loop, capture(voidRethrowing(error), fromVoid));
    loop.runUntilIdle();
    for (auto* caught : {&direct.error, &passed.error, &fromVoid.error}) {
        ASSERT_TRUE(*caught);
        // The very object thrown, not a copy or a wrapper.
        EXPECT_EQ(heldFailure(*caught), heldFailure(error));
    }
    EXPECT_FALSE(direct.value || passed.value || fromVoid.value);
}

TEST_F(TaskTest, ATaskIsAwaitedOnce) {
    Outcome<int> outcome;
    spawn(loop, capture(awaitTwice(), outcome));
    loop.runUntilIdle();
    ASSERT_TRUE(outcome.done);
    EXPECT_THROW(std::rethrow_exception(outcome.error), std::logic_error);
}

// The count starts at 1 and each unstarted frame adds one, giving 3. Move assignment frees the
// frame that replaced held before, so it falls to 2, and leaving the scope frees the last one.
TEST_F(TaskTest, ATaskThatNeverRanFreesItsFrame) {
    auto resource = std::make_shared<int>(0);
    bool ran = false;
    {
        auto task = holding(resource, ran);
        EXPECT_EQ(resource.use_count(), 2);
        auto replaced = holding(resource, ran);
        EXPECT_EQ(resource.use_count(), 3);
        replaced = std::move(task);
        EXPECT_EQ(resource.use_count(), 2);
    }
    EXPECT_EQ(resource.use_count(), 1);
    EXPECT_FALSE(ran);
}

TEST_F(TaskTest, DestroyingASuspendedTaskFreesEveryFrameAndItsTimer) {
    auto resource = std::make_shared<int>(0);
    bool ran = false;
    // hold starts at once, so the nested tasks run up to the sleep and one timer is registered
    // before the loop is driven.
    auto held = hold(outerAroundSleep(loop, resource, ran));
    EXPECT_EQ(loop.pendingTimers(), 1u);
    EXPECT_GT(resource.use_count(), 1);
    held.destroy();
    EXPECT_EQ(loop.pendingTimers(), 0u);
    EXPECT_EQ(resource.use_count(), 1);
    // Moves past the 10-second delay to show that no leftover timer resumes a destroyed frame.
    loop.advance(20s);
    EXPECT_FALSE(ran);
}

TEST_F(TaskTest, SpawnedTasksInterleaveByTheirWaitsOnTheMainThread) {
    std::vector<std::string> order;
    spawn(loop, step(loop, "slow", 10s, order));
    spawn(loop, step(loop, "fast", 50ms, order));
    spawn(loop, step(loop, "tie", 10s, order));
    // "slow" and "tie" are due at the same moment, 10 s or 10000 ms, and must finish in the order
    // they were spawned.
    loop.advance(1min);
    EXPECT_EQ(order, (std::vector<std::string>{"fast@50", "slow@10000", "tie@10000"}));
}

TEST_F(TaskTest, SpawnLogsWhatEscapes) {
    LogCapture capture;
    CancelToken cancelled;
    cancelled.cancel();
    bool ran = false;
    spawn(loop, mark(ran));
    spawn(loop, throwing(std::make_exception_ptr(Failure(3))));
    spawn(loop, throwing(std::make_exception_ptr(Cancelled())));
    // The lambda captures nothing and takes the loop and token as parameters. Parameters are kept
    // for the coroutine frame, whereas captures would die with the temporary closure before the
    // task runs.
    spawn(loop, [](RunLoop& loop, CancelToken token) -> Task<void> {
        co_await sleepFor(loop, 1s, token);
    }(loop, cancelled));
    // The token is already cancelled, so the one-second sleep ends without the clock being
    // advanced.
    loop.runUntilIdle();
    EXPECT_TRUE(ran);
    auto entries = capture.entries();
    // Three entries for four tasks: the one that ends normally logs nothing.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].level, LogLevel::error);
    // The type is named, but the exception's own text, "failure 3", is withheld.
    EXPECT_EQ(entries[0].message, "a spawned task threw (anonymous namespace)::Failure: <private>");
    for (int i : {1, 2}) {
        EXPECT_EQ(entries[i].level, LogLevel::debug);
        EXPECT_EQ(entries[i].message, "a spawned task was cancelled");
    }
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.subsystem, "com.quorin.platform");
        EXPECT_EQ(entry.category, "task");
    }
}

TEST_F(TaskTest, ASpawnedTaskDroppedByItsLoopIsFreed) {
    auto resource = std::make_shared<int>(0);
    bool ran = false;
    {
        // This loop is destroyed without having run, so it must free the frame of the task still
        // queued on it.
        ManualRunLoop doomed;
        spawn(doomed, holding(resource, ran));
        EXPECT_EQ(resource.use_count(), 2);
    }
    EXPECT_EQ(resource.use_count(), 1);
    EXPECT_FALSE(ran);
}
