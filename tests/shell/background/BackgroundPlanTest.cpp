#include "shell/background/BackgroundPlan.hpp"
#include "shell/background/BackgroundSettings.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorin::background {
namespace {

using namespace std::chrono_literals;

const Moment start = Moment() + std::chrono::hours(24 * 365 * 54);

Moment at(double seconds) {
    return start + std::chrono::duration_cast<Moment::duration>(Seconds(seconds));
}

BackgroundSettings settingsWith(std::map<std::string, std::string> variables) {
    return BackgroundSettings::from([&](std::string_view name) -> std::optional<std::string> {
        const auto found = variables.find(std::string(name));
        if (found == variables.end()) return std::nullopt;
        return found->second;
    });
}

TEST(BackgroundSettingsTest, NothingSetGivesTheDefaults) {
    const auto settings = settingsWith({});
    EXPECT_EQ(settings.plan.interval, Seconds(600));
    EXPECT_EQ(settings.plan.minAwake, Seconds(15));
    EXPECT_EQ(settings.plan.maxAwake, Seconds(120));
    EXPECT_EQ(settings.plan.maxAwakeWaiting, Seconds(600));
    EXPECT_EQ(settings.plan.regularAtOnce, 1);
    EXPECT_EQ(settings.pollInterval, Seconds(60));
    EXPECT_EQ(settings.runnerDelay, Seconds(3));
}

TEST(BackgroundSettingsTest, EachSwitchSetsItsOwnValue) {
    const auto settings = settingsWith({{"QUORIN_BACKGROUND_INTERVAL", "30"},
                                        {"QUORIN_BACKGROUND_MIN_AWAKE", "2.5"},
                                        {"QUORIN_BACKGROUND_MAX_AWAKE", "40"},
                                        {"QUORIN_BACKGROUND_MAX_WAITING", "90"},
                                        {"QUORIN_BACKGROUND_POLL", "100"},
                                        {"QUORIN_RUNNER_DELAY", "0.5"}});
    EXPECT_EQ(settings.plan.interval, Seconds(30));
    EXPECT_EQ(settings.plan.minAwake, Seconds(2.5));
    EXPECT_EQ(settings.plan.maxAwake, Seconds(40));
    EXPECT_EQ(settings.plan.maxAwakeWaiting, Seconds(90));
    EXPECT_EQ(settings.pollInterval, Seconds(100));
    EXPECT_EQ(settings.runnerDelay, Seconds(0.5));
}

TEST(BackgroundSettingsTest, MinimumStayReadsOnlyWholeNumbersAndNeverGoesBelowOneSecond) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"0.2", 1},  {"0", 1},     {"-7", 1},   {"nan", 1},  {"20", 20},  {"+20", 20},
        {"1e1", 10}, {"word", 15}, {" 20", 15}, {"20 ", 15}, {"20s", 15}, {"", 15},
        {"2,5", 15}, {"--1", 15},  {"+-1", 15}, {"++1", 15},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(settingsWith({{"QUORIN_BACKGROUND_MIN_AWAKE", text}}).plan.minAwake, Seconds(expected))
            << '"' << text << '"';
    }
}

TEST(BackgroundSettingsTest, RunnerDelayMayBeZeroButNeverNegative) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"-5", 0}, {"0", 0}, {"0.5", 0.5}, {"nan", 0}, {"7", 7}, {"soon", 3}, {"1 ", 3},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(settingsWith({{"QUORIN_RUNNER_DELAY", text}}).runnerDelay, Seconds(expected)) << text;
}

TEST(BackgroundSettingsTest, TheProcessSettingsAreReadOnce) {
    const auto& first = BackgroundSettings::process();
    ::setenv("QUORIN_BACKGROUND_INTERVAL", "1234", 1);
    const auto& second = BackgroundSettings::process();
    ::unsetenv("QUORIN_BACKGROUND_INTERVAL");
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.plan.interval, first.plan.interval);
}

struct ReleaseCase {
    const char* name;
    BackgroundPlan::Awake awake;
    double now;
    bool mayRelease;
};

TEST(BackgroundPlanTest, MayReleaseFollowsHoldStayAndWaiting) {
    const BackgroundPlan plan;
    const std::vector<ReleaseCase> cases = {
        {"held a minute ahead, nothing waiting", {at(0), 0, at(120)}, 60, false},
        {"hold passed, nothing waiting", {at(0), 0, at(50)}, 60, true},
        {"hold passed, stay too short", {at(0), 0, at(5)}, 10, false},
        {"nothing waiting at 14.9 s", {at(0), 0, std::nullopt}, 14.9, false},
        {"nothing waiting at 15 s", {at(0), 0, std::nullopt}, 15, true},
        {"three waiting at 599 s", {at(0), 3, std::nullopt}, 599, false},
        {"three waiting at 600 s", {at(0), 3, std::nullopt}, 600, true},
        {"never reported at 119 s", {at(0), std::nullopt, std::nullopt}, 119, false},
        {"never reported at 120 s", {at(0), std::nullopt, std::nullopt}, 120, true},
    };
    for (const auto& item : cases)
        EXPECT_EQ(plan.mayRelease(item.awake, at(item.now)), item.mayRelease) << item.name;
}

TEST(BackgroundPlanTest, NothingIsDueWhileTheOnlySlotIsTaken) {
    const BackgroundPlan plan;
    EXPECT_TRUE(
        plan.dueForCatchUp({"acct:a", "library"}, {{"library", at(0)}}, {"acct:a"}, at(100000)).empty());
}

TEST(BackgroundPlanTest, NeverSyncedPlacesAreDueInWantedOrderOneAtATime) {
    const BackgroundPlan plan;
    EXPECT_EQ(plan.dueForCatchUp({"acct:a", "acct:b", "library"}, {}, {}, at(0)),
              std::vector<std::string>{"acct:a"});
    // Once the first was released it waits its interval, while the others are due at once.
    EXPECT_EQ(plan.dueForCatchUp({"acct:a", "acct:b", "library"}, {{"acct:a", at(0)}}, {}, at(1)),
              std::vector<std::string>{"acct:b"});
    EXPECT_EQ(plan.dueForCatchUp({"acct:a"}, {{"acct:a", at(0)}}, {}, at(599)), std::vector<std::string>{});
    EXPECT_EQ(plan.dueForCatchUp({"acct:a"}, {{"acct:a", at(0)}}, {}, at(600)),
              std::vector<std::string>{"acct:a"});
}

TEST(BackgroundPlanTest, LongestUnsyncedComesFirstAndSlotsLimitTheCount) {
    BackgroundPlan plan;
    plan.regularAtOnce = 3;
    const std::map<std::string, Moment> lastSync = {{"p1", at(300)}, {"p2", at(100)}, {"p3", at(200)}};
    EXPECT_EQ(plan.dueForCatchUp({"p1", "p2", "p3", "p4"}, lastSync, {"p2"}, at(1000)),
              (std::vector<std::string>{"p4", "p3"}));
    EXPECT_EQ(plan.dueForCatchUp({"p1", "p2", "p3", "p4"}, lastSync, {}, at(1000)),
              (std::vector<std::string>{"p4", "p2", "p3"}));
}

TEST(BackgroundPlanTest, TickIntervalFollowsWhatIsAwakeAndWanted) {
    const std::vector<std::tuple<double, std::size_t, std::size_t, std::optional<double>>> cases = {
        {600, 1, 1, 2}, {600, 0, 1, 20}, {30, 0, 2, 15}, {1, 0, 1, 2}, {600, 0, 0, std::nullopt},
    };
    for (const auto& [interval, awake, wanted, expected] : cases) {
        BackgroundPlan plan;
        plan.interval = Seconds(interval);
        const auto tick = plan.tickInterval(awake, wanted);
        EXPECT_EQ(tick ? std::optional(tick->count()) : std::nullopt, expected) << interval << " " << awake;
    }
}

TEST(BackgroundPlanTest, PollIntervalIsLongerWhileInactive) {
    EXPECT_EQ(pollInterval(Seconds(60), true), Seconds(60));
    EXPECT_EQ(pollInterval(Seconds(60), false), Seconds(180));
    EXPECT_EQ(pollInterval(Seconds(100), true), Seconds(100));
    EXPECT_EQ(pollInterval(Seconds(100), false), Seconds(300));
    EXPECT_EQ(pollInterval(Seconds(1), false), Seconds(180));
}

} // namespace
} // namespace quorin::background
