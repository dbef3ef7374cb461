#include "shell/ShellRouter.hpp"

#include "platform/ManualRunLoop.hpp"
#include "shell/BridgeError.hpp"
#include "tests/platform/TaskTesting.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace quorin;

namespace {

TEST(ShellRouter, SixtyEightMethodNames) {
    const auto& names = shellMethodNames();
    EXPECT_EQ(names.size(), 68u);
    for (const char* name : {"setMode", "libSetup", "journalTruncate", "mirrorSaveState", "e2eeSetTouchId",
                             "placesLocalServers", "aiTestKey", "httpCalendar"})
        EXPECT_TRUE(names.contains(name)) << name;
    for (const char* name : {"LibSetup", "libsetup", "libSetup ", "ping", ""})
        EXPECT_FALSE(names.contains(name)) << name;
}

TEST(ShellRouter, AnUnknownNameFailsWithoutAskingThePlace) {
    ManualRunLoop loop;
    int asked = 0;
    ShellRouter router({[&] {
                            ++asked;
                            return std::optional<std::string>();
                        },
                        nullptr, nullptr},
                       ShellServices{loop, nullptr, nullptr});
    quorin::testing::Outcome<json::Json> outcome;
    spawn(loop, quorin::testing::capture(router.handle("LIBINFO", json::Json::object()), outcome));
    loop.runUntilIdle();
    ASSERT_TRUE(outcome.done);
    try {
        std::rethrow_exception(outcome.error);
    } catch (const BridgeError& error) {
        EXPECT_EQ(error, BridgeError("unavailable",
                                     "quorinShell (LIBINFO) isn't in this build of Quorin for Mac yet."));
    }
    EXPECT_EQ(asked, 0);
}

} // namespace
