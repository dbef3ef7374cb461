// Observable properties: set() tells observers only of real changes, setAlways() and mutate()
// of every write, and a subscription ends with its token.
#include "platform/Observable.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace quorin;

TEST(Observable, NotifiesOnlyWhereAWriteSaysSo) {
    Observable<std::string> text("a");
    std::vector<std::string> seen;
    auto watching = text.subscribe([&](const std::string& value) { seen.push_back(value); });
    // Writing the value already held returns false and tells nobody, so seen stays empty until
    // "b".
    EXPECT_FALSE(text.set("a"));
    EXPECT_TRUE(text.set("b"));
    text.setAlways("b");
    text.mutate([](std::string& value) { value += "c"; });
    // One "b" comes from set() and one from setAlways(), which repeats a value that did not
    // change; "bc" comes from mutate().
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "b", "bc"}));
    EXPECT_EQ(text.current(), "bc");
}

TEST(Observable, ASubscriptionEndsWithItsTokenEvenDuringANotification) {
    Observable<int> number(0);
    int first = 0;
    int second = 0;
    Subscription secondWatch;
    auto firstWatch = number.subscribe([&](int) {
        ++first;
        // The first observer ends the second's subscription in the middle of the round for 1. As
        // second stays 0, an observer dropped during a round is not called in that same round.
        secondWatch.reset();
    });
    secondWatch = number.subscribe([&](int) { ++second; });
    number.set(1);
    number.set(2);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    firstWatch.reset();
    number.set(3);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(number.observerCount(), 0u);

    Subscription outlives;
    {
        Observable<int> gone(0);
        outlives = gone.subscribe([](int) {});
    }
    // The token is reset after the observable it came from is destroyed, so a reset must not reach
    // into the observable.
    outlives.reset();
}
