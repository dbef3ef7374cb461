/*
 * Drives the awaitables that sleep, hop to a serial queue or wait for a callback's answer, and
 * checks on which thread, at what loop time and with what result a task comes back. Small
 * coroutines wrap one co_await each and note what they see after it, while capture puts their end
 * into an Outcome that the test reads. The loop is turned by hand with advance and runUntilIdle,
 * so a test can stop between a cancel or an answer and the resume it causes. Other threads are
 * lined up with promises, joins and queue.sync, and shared_ptr use counts show whether frames and
 * closures were freed.
 */
#include "platform/Awaitables.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "tests/platform/TaskTesting.hpp"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;

namespace {

// Derives from runtime_error, so a check for logic_error, as in the dropped reply test, cannot
// match it by accident.
struct Failure : std::runtime_error {
    explicit Failure(int code) : std::runtime_error("failure"), code(code) {}
    int code;
};

// Gives the address of the thrown object rather than its code, so that two exception_ptrs can be
// compared for holding the very same exception. The result is null for other exception types. The
// error passed in must not be null, as rethrow_exception requires, and the pointer is good for as
// long as the caller keeps an exception_ptr to that object.
const Failure* heldFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Failure& failure) {
        return &failure;
    } catch (...) {
    }
    return nullptr;
}

// Rethrows the stored error to let the catch clause do the type test, so a class derived from E
// matches as well. An unfinished outcome, or one that ended with a value, is false and does not
// reach the rethrow, which needs a non-null pointer.
template <class E, class T> bool endedWith(const Outcome<T>& outcome) {
    if (!outcome.done || !outcome.error) return false;
    try {
        std::rethrow_exception(outcome.error);
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}

// Where and when a task found itself after a wait.
struct Wake {
    std::chrono::steady_clock::time_point at;
    bool onMainThread = false;
};

// Notes the wake on both ways out of the sleep and passes Cancelled on, so the test can check the
// time and thread of a cancelled sleep as well as how the task ended. If woke stays empty, the
// sleep did not come back in either way. The loop and woke are held by reference and must outlive
// the task.
Task<void> sleeper(RunLoop& loop, std::chrono::nanoseconds delay, CancelToken token,
                   std::optional<Wake>& woke) {
    try {
        co_await sleepFor(loop, delay, token);
    } catch (const Cancelled&) {
        woke = Wake{loop.now(), loop.isMainThread()};
        throw;
    }
    woke = Wake{loop.now(), loop.isMainThread()};
}

// Hands fn over as a named object living in the coroutine frame, since a temporary whose
// destructor does something is refused inside co_await. The thread is looked at after the wait, so
// it tells where the task resumed and not where fn ran. If the wait throws, resumedOnMain keeps
// its former value.
template <class Fn>
Task<std::invoke_result_t<Fn&>> hop(SerialQueue& queue, RunLoop& loop, Fn fn, CancelToken token,
                                    bool& resumedOnMain) {
    if constexpr (std::is_void_v<std::invoke_result_t<Fn&>>) {
        co_await onQueue(queue, loop, fn, token);
        resumedOnMain = loop.isMainThread();
    } else {
        auto result = co_await onQueue(queue, loop, fn, token);
        resumedOnMain = loop.isMainThread();
        // Returning the local by name moves it, which is what lets a move-only result such as
        // unique_ptr through.
        co_return result;
    }
}

// Counts the times the wait came back with an answer. A failure or a cancel leaves by exception
// before the increment, so resumes stays as it was in those cases.
template <class T>
Task<T> replied(RunLoop& loop, std::function<void(ReplyOnce<T>)> start, CancelToken token, int& resumes,
                bool& onMain) {
    if constexpr (std::is_void_v<T>) {
        co_await awaitReply<T>(loop, start, token);
        ++resumes;
        onMain = loop.isMainThread();
    } else {
        auto value = co_await awaitReply<T>(loop, start, token);
        ++resumes;
        onMain = loop.isMainThread();
        co_return value;
    }
}

// The unnamed shared_ptr is there for its lifetime: a coroutine copies its parameters into its
// frame, so the caller's use count stays raised until the frame is destroyed.
Task<void> keepWhileWaiting(RunLoop& loop, std::function<void(ReplyOnce<int>)> start, std::shared_ptr<int>,
                            bool& resumed) {
    co_await awaitReply<int>(loop, start);
    resumed = true;
}

// Holds the resource twice over, once as a parameter in the frame and once in the closure that
// goes to the queue. Its use count therefore falls back to the caller's own reference only when
// both the frame and every copy of the closure are gone.
Task<void> waitOnQueue(SerialQueue& queue, RunLoop& loop, std::shared_future<void> opened,
                       std::shared_ptr<int> resource, bool& ran) {
    auto wait = [opened, resource] { opened.wait(); };
    co_await onQueue(queue, loop, wait);
    ran = true;
}

// The closure is a local with a capture that must be released, so the caller can tell from the use
// count whether the copies made for the queue were all destroyed.
Task<int> readOnQueue(SerialQueue& queue, RunLoop& loop, std::shared_ptr<int> resource) {
    auto read = [resource] { return *resource; };
    co_return co_await onQueue(queue, loop, read);
}

// Answers from inside the start function, before the task has anything else to wait for, with a
// capturing closure as in readOnQueue.
Task<int> replyWith(RunLoop& loop, std::shared_ptr<int> resource) {
    auto start = [resource](ReplyOnce<int> reply) { reply(*resource); };
    co_return co_await awaitReply<int>(loop, start);
}

// Each test gets its own loop, queue and token. Members are destroyed in reverse order, so the
// queue goes before the loop that its finished work reports to.
struct AwaitablesTest : ::testing::Test {
    ManualRunLoop loop;
    SerialQueue queue{"com.quorin.test"};
    CancelToken token;
    int resumes = 0;
    bool onMain = false;

    // Lets work go back and forth between the loop and the queue until the outcome is in.
    template <class T> void finish(const Outcome<T>& outcome) {
        // A hop needs the loop to start it, the queue to do the work and the loop again to resume,
        // so the two take turns. The empty sync returns once the work queued ahead of it is done.
        // The limit of 100 rounds turns a lost resume into a failed assertion instead of an
        // endless loop.
        for (int round = 0; round < 100 && !outcome.done; ++round) {
            loop.runUntilIdle();
            queue.sync([] {});
        }
        loop.runUntilIdle();
        ASSERT_TRUE(outcome.done);
    }
};

} // namespace

TEST_F(AwaitablesTest, SleepEndsExactlyAtItsDeadline) {
    // The loop's clock is not reset between rounds, so each delay is measured from its own start.
    for (auto delay : {50ms, 5000ms, 10000ms, 60000ms, 600000ms}) {
        SCOPED_TRACE(delay.count());
        std::optional<Wake> woke;
        Outcome<void> outcome;
        auto start = loop.now();
        spawn(loop, capture(sleeper(loop, delay, token, woke), outcome));
        // Stops one nanosecond short: for 50ms that is 49,999,999 ns, where the task must still be
        // waiting. The next single nanosecond has to end it.
        loop.advance(delay - 1ns);
        EXPECT_FALSE(outcome.done);
        loop.advance(1ns);
        ASSERT_TRUE(outcome.done);
        EXPECT_FALSE(outcome.error);
        ASSERT_TRUE(woke);
        EXPECT_EQ(woke->at - start, delay);
        EXPECT_TRUE(woke->onMainThread);
    }
}

TEST_F(AwaitablesTest, SleepWithACancelledTokenNeverStarts) {
    // Cancelled before the task exists, so the sleep has to notice the token by itself and not
    // through a later callback.
    token.cancel();
    std::optional<Wake> woke;
    Outcome<void> outcome;
    spawn(loop, capture(sleeper(loop, 5s, token, woke), outcome));
    loop.runUntilIdle();
    EXPECT_TRUE(endedWith<Cancelled>(outcome));
    // Time is not advanced here. A timer for the 5 s would still be pending if the sleep had set
    // one.
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(AwaitablesTest, CancellingASleepEndsItAtOnceFromAnyThread) {
    for (bool fromOtherThread : {false, true}) {
        SCOPED_TRACE(fromOtherThread);
        // A cancelled token stays cancelled, so the second round needs a fresh one.
        CancelToken sleepToken;
        std::optional<Wake> woke;
        Outcome<void> outcome;
        spawn(loop, capture(sleeper(loop, 60s, sleepToken, woke), outcome));
        // One second into the sixty, so the sleep is under way and its timer is the one pending.
        loop.advance(1s);
        EXPECT_EQ(loop.pendingTimers(), 1u);
        auto cancelledAt = loop.now();
        if (fromOtherThread)
            std::thread([&] { sleepToken.cancel(); }).join();
        else
            sleepToken.cancel();
        // The cancel does not resume the task inside the call, not even when made on the loop's
        // own thread. The task ends in the next run of the loop.
        EXPECT_FALSE(outcome.done);
        loop.runUntilIdle();
        EXPECT_TRUE(endedWith<Cancelled>(outcome));
        ASSERT_TRUE(woke);
        // runUntilIdle leaves the manual time alone, so the task wakes at the 1 s mark of its
        // sleep and not at 60 s.
        EXPECT_EQ(woke->at, cancelledAt);
        EXPECT_TRUE(woke->onMainThread);
        EXPECT_EQ(loop.pendingTimers(), 0u);
    }
}

// The work itself reports its thread as the result, while hop reports the thread after the wait,
// so one task shows both ends of the trip.
TEST_F(AwaitablesTest, QueueHopRunsOnTheQueueAndResumesOnTheLoop) {
    Outcome<bool> ranOnQueue;
    spawn(loop,
          capture(hop(
                      queue, loop, [&] { return queue.isCurrent() && !loop.isMainThread(); }, token, onMain),
                  ranOnQueue));
    finish(ranOnQueue);
    ASSERT_TRUE(ranOnQueue.value);
    EXPECT_TRUE(*ranOnQueue.value);
    EXPECT_TRUE(onMain);
}

TEST_F(AwaitablesTest, QueueHopCarriesMoveOnlyResultsVoidAndExceptions) {
    Outcome<std::unique_ptr<int>> owned;
    spawn(loop, capture(hop(
                            queue, loop, [] { return std::make_unique<int>(9); }, token, onMain),
                        owned));
    finish(owned);
    // Checks two things before the double dereference: that there is a value, and that the pointer
    // inside was not left empty on its way through.
    ASSERT_TRUE(owned.value && *owned.value);
    EXPECT_EQ(**owned.value, 9);

    int touched = 0;
    Outcome<void> nothing;
    spawn(loop, capture(hop(
                            queue, loop, [&] { touched = 1; }, token, onMain),
                        nothing));
    finish(nothing);
    EXPECT_TRUE(nothing.value && touched == 1);

    auto error = std::make_exception_ptr(Failure(4));
    Outcome<int> failed;
    // The lambda spells out its int return type because rethrow_exception returns void. Without it
    // hop would take the void branch and yield a Task<void>, which does not fit an Outcome<int>.
    spawn(loop, capture(hop(
                            queue, loop, [error]() -> int { std::rethrow_exception(error); }, token, onMain),
                        failed));
    finish(failed);
    // Equal addresses mean that the exception thrown on the queue is the one the task received.
    EXPECT_EQ(heldFailure(failed.error), heldFailure(error));
    EXPECT_TRUE(onMain);
}

TEST_F(AwaitablesTest, QueueHopCancelledBeforeItRunsSkipsTheWork) {
    // The queue is kept busy so the hop is still waiting when the token is cancelled.
    std::promise<void> gate;
    auto opened = gate.get_future().share();
    queue.post([opened] { opened.wait(); });
    bool ran = false;
    Outcome<void> outcome;
    spawn(loop, capture(hop(
                            queue, loop, [&] { ran = true; }, token, onMain),
                        outcome));
    // Gets the task as far as its hop, whose work now stands in line behind the blocked job.
    loop.runUntilIdle();
    // The token must be cancelled before the gate opens. The other way round, the queue could
    // reach the work first and ran would depend on timing.
    token.cancel();
    gate.set_value();
    finish(outcome);
    EXPECT_TRUE(endedWith<Cancelled>(outcome));
    EXPECT_FALSE(ran);
}

TEST_F(AwaitablesTest, QueueHopCancelledWhileWorkingWaitsForTheWorkThenThrows) {
    std::promise<void> started, gate;
    auto opened = gate.get_future().share();
    bool finished = false;
    Outcome<int> outcome;
    // The work announces that it has begun and then blocks, which holds it in the middle for as
    // long as the test needs. It writes to the test's locals by reference, so the test may not
    // return before the work is done.
    spawn(loop, capture(hop(
                            queue, loop,
                            [&, opened] {
                                started.set_value();
                                opened.wait();
                                finished = true;
                                return 1;
                            },
                            token, onMain),
                        outcome));
    loop.runUntilIdle();
    // Waits for the work to be running on the queue, so the cancel below falls in the middle of it
    // and not ahead of it.
    started.get_future().wait();
    token.cancel();
    loop.runUntilIdle();
    // The loop has had its chance to end the task, yet the task still waits, because work that has
    // begun may be using what the task owns.
    EXPECT_FALSE(outcome.done);
    gate.set_value();
    finish(outcome);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(endedWith<Cancelled>(outcome));
    // The work did return 1, but the cancel outranks the result, and the outcome holds the
    // exception alone.
    EXPECT_FALSE(outcome.value);
}

TEST_F(AwaitablesTest, ReplyResumesOnTheLoopNeverInline) {
    Outcome<int> outcome;
    // Starts as true so that the false expected below can come only from the start function having
    // run and looked.
    bool doneInsideStart = true;
    spawn(loop, capture(replied<int>(
                            loop,
                            [&](ReplyOnce<int> reply) {
                                reply(5);
                                // Read right after the answer and still inside start. Had the
                                // reply resumed the task on the spot, the task would have finished
                                // by now and this would be true.
                                doneInsideStart = outcome.done;
                            },
                            token, resumes, onMain),
                        outcome));
    loop.runUntilIdle();
    EXPECT_FALSE(doneInsideStart);
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(*outcome.value, 5);
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(onMain);
}

TEST_F(AwaitablesTest, OnlyTheFirstAnswerCounts) {
    // One way of answering twice, with the value the task should see. An empty value stands for a
    // case that ends in Failure.
    struct Case {
        const char* name;
        void (*answer)(const ReplyOnce<int>&);
        std::optional<int> value;
    };
    const Case cases[] = {
        {"twice",
         [](const ReplyOnce<int>& r) {
             r(1);
             r(2);
         },
         1},
        {"value then failure",
         [](const ReplyOnce<int>& r) {
             r(3);
             r.fail(std::make_exception_ptr(Failure(1)));
         },
         3},
        {"failure then value",
         [](const ReplyOnce<int>& r) {
             r.fail(std::make_exception_ptr(Failure(1)));
             r(4);
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ReplyOnce<int>> kept;
        Outcome<int> outcome;
        // The counter belongs to the fixture and would otherwise carry over from the case before.
        resumes = 0;
        // Start copies the reply out and returns without answering, so the wait stays open until
        // the test answers from outside.
        spawn(loop, capture(replied<int>(
                                loop, [&](ReplyOnce<int> reply) { kept = reply; }, token, resumes, onMain),
                            outcome));
        loop.runUntilIdle();
        ASSERT_TRUE(kept);
        EXPECT_FALSE(outcome.done);
        c.answer(*kept);
        // A copy is the same answer end.
        auto copy = *kept;
        copy(99);
        loop.runUntilIdle();
        ASSERT_TRUE(outcome.done);
        // replied counts only waits that return a value, so a first answer that is a failure
        // leaves 0 and either of the others gives exactly 1.
        EXPECT_EQ(resumes, c.value ? 1 : 0);
        EXPECT_EQ(outcome.value, c.value);
        if (!c.value) {
            EXPECT_TRUE(endedWith<Failure>(outcome));
        }
        // Letting go of an end that has already answered must not count as a dropped reply.
        // runUntilIdle gives 0 because nothing was left to run.
        kept.reset();
        EXPECT_EQ(loop.runUntilIdle(), 0u);
    }
}

TEST_F(AwaitablesTest, RacingAnswersFromManyThreadsResumeOnce) {
    std::optional<ReplyOnce<int>> kept;
    Outcome<int> outcome;
    spawn(loop, capture(replied<int>(
                            loop, [&](ReplyOnce<int> reply) { kept = reply; }, token, resumes, onMain),
                        outcome));
    loop.runUntilIdle();
    ASSERT_TRUE(kept);
    std::promise<void> go;
    auto ready = go.get_future().share();
    std::vector<std::thread> threads;
    // Each thread answers through its own copy of the reply with its own number. All wait at the
    // same gate first, so that the answers come as close together as possible.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i, reply = *kept] {
            ready.wait();
            reply(i);
        });
    go.set_value();
    // All eight answers are in before the loop runs again, so a second resume, if one had been
    // queued, would show in the count.
    for (auto& thread : threads)
        thread.join();
    kept.reset();
    loop.runUntilIdle();
    ASSERT_TRUE(outcome.value);
    // Which thread wins is open, so only the range 0 to 7 can be checked.
    EXPECT_GE(*outcome.value, 0);
    EXPECT_LT(*outcome.value, 8);
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(onMain);
}

TEST_F(AwaitablesTest, VoidReplyFromAnotherThread) {
    Outcome<void> outcome;
    std::thread answerer;
    spawn(loop,
          capture(replied<void>(
                      loop, [&](ReplyOnce<void> reply) { answerer = std::thread([reply] { reply(); }); },
                      token, resumes, onMain),
                  outcome));
    // Runs start, which launches the thread. Before that the answerer is not joinable and the join
    // below would throw.
    loop.runUntilIdle();
    // After the join the answer has been given, so the second run of the loop is sure to find the
    // resume.
    answerer.join();
    loop.runUntilIdle();
    EXPECT_TRUE(outcome.done && outcome.value);
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(onMain);
}

TEST_F(AwaitablesTest, FailuresOfTheReplyingSideReachTheTask) {
    auto error = std::make_exception_ptr(Failure(8));
    // A way for the start function to fail. sameObject is true where the task must receive that
    // exception and false where an answer of 1 came first.
    struct Case {
        const char* name;
        std::function<void(ReplyOnce<int>)> start;
        bool sameObject;
    };
    const Case cases[] = {
        {"failed answer", [&](ReplyOnce<int> reply) { reply.fail(error); }, true},
        {"start throws", [&](ReplyOnce<int>) { std::rethrow_exception(error); }, true},
        {"start answers then throws",
         [&](ReplyOnce<int> reply) {
             reply(1);
             std::rethrow_exception(error);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome<int> outcome;
        spawn(loop, capture(replied<int>(loop, c.start, token, resumes, onMain), outcome));
        loop.runUntilIdle();
        ASSERT_TRUE(outcome.done);
        // In the last case the reply was settled by the 1 before start threw, so the later
        // exception is ignored, just like a second answer.
        if (c.sameObject)
            EXPECT_EQ(heldFailure(outcome.error), heldFailure(error));
        else
            EXPECT_EQ(outcome.value, 1);
    }
}

TEST_F(AwaitablesTest, ADroppedReplyFailsInsteadOfWaitingForEver) {
    std::optional<ReplyOnce<int>> kept;
    Outcome<int> outcome;
    spawn(loop, capture(replied<int>(
                            loop, [&](ReplyOnce<int> reply) { kept = reply; }, token, resumes, onMain),
                        outcome));
    loop.runUntilIdle();
    EXPECT_FALSE(outcome.done);
    // Drops the end held by the test. With nobody left who could answer, the wait is ended with a
    // logic_error.
    kept.reset();
    loop.runUntilIdle();
    EXPECT_TRUE(endedWith<std::logic_error>(outcome));

    // The same rule with the reply dying as start returns, before the test can hold it at all.
    Outcome<int> neverKept;
    spawn(loop, capture(replied<int>(
                            loop, [](ReplyOnce<int>) {}, token, resumes, onMain),
                        neverKept));
    loop.runUntilIdle();
    EXPECT_TRUE(endedWith<std::logic_error>(neverKept));
}

TEST_F(AwaitablesTest, CancellingAReplyWaitEndsItAndTheLateAnswerIsIgnored) {
    std::optional<ReplyOnce<int>> kept;
    Outcome<int> outcome;
    spawn(loop, capture(replied<int>(
                            loop, [&](ReplyOnce<int> reply) { kept = reply; }, token, resumes, onMain),
                        outcome));
    loop.runUntilIdle();
    token.cancel();
    loop.runUntilIdle();
    EXPECT_TRUE(endedWith<Cancelled>(outcome));
    (*kept)(5);
    // The late answer must not even queue work on the loop, let alone wake a task that has ended.
    EXPECT_EQ(loop.runUntilIdle(), 0u);
    EXPECT_EQ(resumes, 0);

    // The token is already cancelled, so this wait ends before start is called and the outside API
    // is not asked for anything.
    Outcome<int> early;
    bool started = false;
    spawn(loop, capture(replied<int>(
                            loop, [&](ReplyOnce<int>) { started = true; }, token, resumes, onMain),
                        early));
    loop.runUntilIdle();
    EXPECT_TRUE(endedWith<Cancelled>(early));
    EXPECT_FALSE(started);
}

// An API may answer long after the task and even its loop are gone.
TEST(Awaitables, AnswerAfterTheWaitingFrameAndItsLoopAreGoneIsHarmless) {
    // A second reference lives in the coroutine frame, so the count is 2 while the frame exists
    // and 1 once it is gone.
    auto resource = std::make_shared<int>(0);
    std::optional<ReplyOnce<int>> kept;
    bool resumed = false;
    {
        ManualRunLoop doomed;
        // The task runs up to its wait without a turn of the loop, which is why kept can be
        // checked at once.
        auto held = hold(keepWhileWaiting(
            doomed, [&](ReplyOnce<int> reply) { kept = reply; }, resource, resumed));
        ASSERT_TRUE(kept);
        // Destroys the frame in the middle of its wait, and the loop follows at the closing brace.
        // The reply in kept outlives both, and answering through it must touch neither.
        held.destroy();
        EXPECT_EQ(resource.use_count(), 1);
    }
    (*kept)(1);
    kept.reset();
    EXPECT_FALSE(resumed);
}

TEST_F(AwaitablesTest, QueueWorkFinishingAfterTheWaitingFrameIsGoneIsHarmless) {
    std::promise<void> gate;
    auto opened = gate.get_future().share();
    auto resource = std::make_shared<int>(0);
    bool ran = false;
    // The work blocks at the gate, so it cannot have finished when the frame is destroyed on the
    // next line. The queue has to rely on its own copy of the closure, as the one in the frame is
    // gone.
    auto held = hold(waitOnQueue(queue, loop, opened, resource, ran));
    held.destroy();
    gate.set_value();
    // Returns after the released work has finished. The loop run that follows then carries out
    // anything the work sent back, which must not resume the destroyed frame.
    queue.sync([] {});
    loop.runUntilIdle();
    EXPECT_FALSE(ran);
    // Back to the test's own reference: the frame and the queue's copy of the closure have both
    // let go.
    EXPECT_EQ(resource.use_count(), 1);
}

// A function with captures that must be destroyed exactly once: named, then handed over.
TEST_F(AwaitablesTest, NamedFunctionsWithCapturesAreCopiedAndFreedOnce) {
    auto resource = std::make_shared<int>(5);
    Outcome<int> outcome;
    spawn(loop, capture(readOnQueue(queue, loop, resource), outcome));
    finish(outcome);
    EXPECT_EQ(outcome.value, 5);
    // A copy left alive anywhere would keep the count above 1.
    EXPECT_EQ(resource.use_count(), 1);

    // The same check for a start function. It needs no help from the queue, so running the loop is
    // enough.
    Outcome<int> replied;
    spawn(loop, capture(replyWith(loop, resource), replied));
    loop.runUntilIdle();
    EXPECT_EQ(replied.value, 5);
    EXPECT_EQ(resource.use_count(), 1);
}

namespace {
// Callable like a plain function, but its shared_ptr member gives it a destructor that does
// something, which is the property the assertions below turn on.
struct Owning {
    std::shared_ptr<int> resource;
    int operator()() const { return *resource; }
};
using Reference = decltype([] {});
} // namespace

// Temporaries whose destruction does something are refused inside co_await (see AwaitableArgument).
static_assert(AwaitableArgument<Owning&>);
// A reference to a named object passes, as its owner destroys it and not the co_await expression.
static_assert(AwaitableArgument<const Owning&>);
// The same type as a temporary is refused, whether it is written as a value or as an rvalue
// reference.
static_assert(!AwaitableArgument<Owning>);
static_assert(!AwaitableArgument<Owning&&>);
// A lambda without captures has a trivial destructor, so a temporary of it is allowed, and so is a
// function pointer.
static_assert(AwaitableArgument<Reference>);
static_assert(AwaitableArgument<int (*)()>);
