// Owner confirmation through polkit where the program's action is not installed, as on a build
// or test machine: nothing can be asked for, and a confirmation asked anyway is a refusal.
#include "platform/PolkitOwnerCheck.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "tests/platform/TaskTesting.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quorin;

namespace {

TEST(PolkitOwnerCheck, WithoutItsInstalledActionNothingIsAskedAndTheAnswerIsNo) {
    if (std::filesystem::exists("/usr/share/polkit-1/actions/com.quorin.Quorin.policy") ||
        std::filesystem::exists("/usr/local/share/polkit-1/actions/com.quorin.Quorin.policy"))
        GTEST_SKIP() << "the action is installed here";
    ManualRunLoop loop;
    PolkitOwnerCheck owner(loop);
    EXPECT_FALSE(owner.canPrompt());
    quorin::testing::Outcome<bool> outcome;
    spawn(loop, quorin::testing::capture(owner.confirm("unlock your notes"), outcome));
    loop.runUntilIdle();
    ASSERT_TRUE(outcome.done);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.value, false);
}

} // namespace
