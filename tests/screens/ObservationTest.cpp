/*
 * Exercises an Observer, which runs its closure again after something it read has changed, and
 * nextChange, which resumes a coroutine on the first change or on cancellation. Setting an
 * observable only reports the change; the new run or the resumption waits for the loop's next
 * turn. The tests therefore write, drain the loop with runUntilIdle, and only then compare counts.
 */
#include "screens/Observation.hpp"

#include "platform/testing/ManualClock.hpp"
#include "platform/testing/ManualRunLoop.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace quorin {
namespace {

class ObservationTest : public ::testing::Test {
  protected:
    ObservationTest() : loop(clock) {}

    // Declared before loop, whose constructor takes it: members are initialised in declaration
    // order.
    ManualClock clock;
    ManualRunLoop loop;
    ui::Observable<int> first{0};
    ui::Observable<int> second{0};
    ui::Observable<int> unread{0};
};

TEST_F(ObservationTest, ChangesInOneTurnLeadToOneRunAfterIt) {
    std::vector<int> seen;
    Observer observer(loop, [&] { seen.push_back(first.get() + second.get()); });
    EXPECT_EQ(seen, std::vector<int>{0});
    // A run per write would record 1, 3 and 5; the single run after the turn sees only 3 + 2 = 5.
    first.set(1);
    second.set(2);
    first.set(3);
    EXPECT_EQ(seen, std::vector<int>{0});
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<int>{0, 5}));
    unread.set(9);
    loop.runUntilIdle();
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ObservationTest, EachRunFollowsWhatItReadLast) {
    int runs = 0;
    Observer observer(loop, [&] {
        ++runs;
        // Once first is 1 this run skips second, so second drops out of what is followed and
        // setting it later causes no run.
        if (first.get() == 0) second.get();
    });
    first.set(1);
    loop.runUntilIdle();
    EXPECT_EQ(runs, 2);
    second.set(5);
    loop.runUntilIdle();
    EXPECT_EQ(runs, 2);
    first.set(2);
    loop.runUntilIdle();
    EXPECT_EQ(runs, 3);
}

TEST_F(ObservationTest, CancellingStopsEvenAReportedChange) {
    int runs = 0;
    Observer observer(loop, [&] {
        ++runs;
        first.get();
    });
    first.set(1);
    observer.cancel();
    EXPECT_FALSE(observer.isActive());
    loop.runUntilIdle();
    first.set(2);
    loop.runUntilIdle();
    EXPECT_EQ(runs, 1);
}

TEST_F(ObservationTest, AReleasedObserverNeverRunsAgain) {
    int runs = 0;
    auto observer = std::make_unique<Observer>(loop, [&] {
        ++runs;
        first.get();
    });
    first.set(1);
    observer.reset();
    loop.runUntilIdle();
    EXPECT_EQ(runs, 1);
}

class Waiter {
  public:
    explicit Waiter(RunLoop& loop) : loop(loop) {}
    void wait(std::function<void()> read, CancelToken token = {}) {
        spawn(loop, run(this, std::move(read), token));
    }
    int resumed = 0;

  private:
    // The coroutine keeps its own copies of read and token across the suspension, but self is a
    // bare pointer, so the Waiter must outlive the wait.
    static Task<void> run(Waiter* self, std::function<void()> read, CancelToken token) {
        co_await nextChange(self->loop, std::move(read), token);
        ++self->resumed;
    }
    RunLoop& loop;
};

TEST_F(ObservationTest, NextChangeReturnsOnceAfterTheFirstChange) {
    Waiter waiter(loop);
    waiter.wait([&] {
        first.get();
        second.get();
    });
    loop.runUntilIdle();
    unread.set(1);
    loop.runUntilIdle();
    EXPECT_EQ(waiter.resumed, 0);
    second.set(1);
    first.set(1);
    loop.runUntilIdle();
    EXPECT_EQ(waiter.resumed, 1);
    first.set(2);
    loop.runUntilIdle();
    EXPECT_EQ(waiter.resumed, 1);
}

TEST_F(ObservationTest, NextChangeReturnsOnCancellation) {
    struct Case {
        const char* name;
        bool cancelFirst;
        bool change;
        bool cancelLater;
    };
    const std::vector<Case> cases = {
        {"cancelled before", true, false, false},
        {"cancelled while waiting", false, false, true},
        {"change and cancellation in one turn", false, true, true},
    };
    for (const auto& each : cases) {
        Waiter waiter(loop);
        CancelToken token;
        if (each.cancelFirst) token.cancel();
        waiter.wait([&] { first.get(); }, token);
        loop.runUntilIdle();
        // first keeps its value from case to case, so adding 1 is a real change whatever the
        // previous case left.
        if (each.change) first.set(first.peek() + 1);
        if (each.cancelLater) token.cancel();
        loop.runUntilIdle();
        // A wait still listening after it ended would resume again here and make the count 2.
        first.set(first.peek() + 1);
        loop.runUntilIdle();
        EXPECT_EQ(waiter.resumed, 1) << each.name;
    }
}

TEST_F(ObservationTest, NextChangeReturnsAtOnceWhenItReadsNothing) {
    Waiter waiter(loop);
    int plain = 0;
    // peek reads without being tracked, so no change could ever end this wait.
    waiter.wait([&] { plain = first.peek(); });
    loop.runUntilIdle();
    EXPECT_EQ(waiter.resumed, 1);
}

} // namespace
} // namespace quorin
