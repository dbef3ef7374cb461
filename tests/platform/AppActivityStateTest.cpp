#include "platform/AppActivityState.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace quorin;

TEST(AppActivityState, NotifiesOnlyChangesToTheMatchingHandlersInOrder) {
    AppActivityState activity(true);
    std::vector<std::string> seen;
    auto a =
        activity.onDidBecomeActive([&] { seen.push_back(activity.isActive() ? "active a" : "wrong a"); });
    auto b =
        activity.onDidResignActive([&] { seen.push_back(activity.isActive() ? "wrong b" : "resigned b"); });
    auto c = activity.onDidBecomeActive([&] { seen.push_back("active c"); });
    activity.setActive(true);
    EXPECT_TRUE(seen.empty());
    activity.setActive(false);
    activity.setActive(false);
    activity.setActive(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"resigned b", "active a", "active c"}));
}

TEST(AppActivityState, AnEndedSubscriptionHearsNothing) {
    AppActivityState activity(false);
    int resetOne = 0, droppedOne = 0, movedOne = 0, replacedOne = 0;
    auto reset = activity.onDidBecomeActive([&] { ++resetOne; });
    auto moved = activity.onDidBecomeActive([&] { ++movedOne; });
    auto replaced = activity.onDidBecomeActive([&] { ++replacedOne; });
    {
        auto dropped = activity.onDidBecomeActive([&] { ++droppedOne; });
        EXPECT_EQ(activity.subscriberCount(), 4u);
    }
    reset.reset();
    EXPECT_FALSE(reset);
    Subscription holder = std::move(moved);
    replaced = Subscription();
    EXPECT_EQ(activity.subscriberCount(), 1u);
    activity.setActive(true);
    EXPECT_EQ(resetOne + droppedOne + replacedOne, 0);
    EXPECT_EQ(movedOne, 1);
}

TEST(AppActivityState, ATokenMayOutliveTheActivity) {
    Subscription token;
    {
        auto activity = std::make_unique<AppActivityState>();
        token = activity->onDidResignActive([] {});
        EXPECT_TRUE(token);
    }
    token.reset();
    EXPECT_FALSE(token);
}
