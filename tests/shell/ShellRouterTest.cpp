/*
 * Checks which method names the router accepts and how a call is tied to the place it started
 * from. handle looks at the name first, then asks the context's place function once and passes the
 * answer to route inside the call context. A router subclass replaces route with one that pauses
 * half-way, so a test can change the place in between and see that the running call does not
 * notice. The tests run the loop by hand, which makes each pause a fixed point.
 */
#include "shell/ShellRouter.hpp"

#include "platform/Awaitables.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "shell/BridgeError.hpp"
#include "tests/platform/TaskTesting.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

using namespace quorin;

namespace {

TEST(ShellRouter, SixtyEightMethodNames) {
    const auto& names = shellMethodNames();
    // The exact count makes a name added or dropped by accident show up, so it has to change
    // together with the set.
    EXPECT_EQ(names.size(), 68u);
    for (const char* name : {"setMode", "libSetup", "journalTruncate", "mirrorSaveState", "e2eeSetTouchId",
                             "placesLocalServers", "aiTestKey", "httpCalendar"})
        EXPECT_TRUE(names.contains(name)) << name;
    // Names are matched exactly: a different capital or a trailing space makes another name.
    for (const char* name : {"LibSetup", "libsetup", "libSetup ", "ping", ""})
        EXPECT_FALSE(names.contains(name)) << name;
}

TEST(ShellRouter, AnUnknownNameFailsWithoutAskingThePlace) {
    ManualRunLoop loop;
    int asked = 0;
    // The place function comes first in the context, and counting its calls shows whether the
    // router asked.
    ShellRouter router({[&] {
                            ++asked;
                            return std::optional<std::string>();
                        },
                        nullptr, nullptr},
                       ShellServices{loop, nullptr, nullptr, nullptr});
    quorin::testing::Outcome<json::Json> outcome;
    // This differs from the known libInfo only in its capitals.
    spawn(loop, quorin::testing::capture(router.handle("LIBINFO", json::Json::object()), outcome));
    loop.runUntilIdle();
    ASSERT_TRUE(outcome.done);
    try {
        // Rethrown so that it can be caught by type: an error of another type would leave the test
        // body and fail it.
        std::rethrow_exception(outcome.error);
    } catch (const BridgeError& error) {
        EXPECT_EQ(error, BridgeError("unavailable",
                                     "quorinShell (LIBINFO) isn't in this build of Quorin for Mac yet."));
    }
    EXPECT_EQ(asked, 0);
}

// Records the place each call carries, before and after a wait that the test ends.
class PlaceRecordingRouter final : public ShellRouter {
  public:
    // The loop goes to the base class inside the services and is kept here as well, because route
    // waits on it.
    PlaceRecordingRouter(RunLoop& loop, BridgeContext context)
        : ShellRouter(std::move(context), ShellServices{loop, nullptr, nullptr, nullptr}), loop(loop) {}

    // Gets two entries per finished call, one before the wait and one after.
    std::vector<std::optional<std::string>> seen;
    // Calling the parked reply lets the waiting route go on. Tests take it out with std::exchange,
    // which leaves this empty, so the next check for a parked reply can only be met by a new call.
    std::optional<ReplyOnce<>> parked;

  protected:
    // The arguments are taken by value and so live in the coroutine itself. References could be
    // dangling by the time it resumes.
    Task<json::Json> route(std::string, json::Json, CallContext call) override {
        seen.push_back(call.place);
        // Kept as a named local so that it lives on in the coroutine during the wait below.
        auto park = [this](ReplyOnce<> reply) { parked.emplace(std::move(reply)); };
        co_await awaitReply(loop, park);
        seen.push_back(call.place);
        co_return json::Json{{"place", call.place ? json::Json(*call.place) : json::Json()}};
    }

  private:
    RunLoop& loop;
};

TEST(ShellRouter, ACallKeepsThePlaceItStartedWith) {
    ManualRunLoop loop;
    // The place function below captures this by reference, so assigning to it acts as the window
    // moving.
    std::optional<std::string> place = "library";
    int asked = 0;
    PlaceRecordingRouter router(loop, {[&] {
                                           ++asked;
                                           return place;
                                       },
                                       nullptr, nullptr});

    quorin::testing::Outcome<json::Json> first;
    spawn(loop, quorin::testing::capture(router.handle("setMode", json::Json::object()), first));
    loop.runUntilIdle();
    ASSERT_TRUE(router.parked);
    ASSERT_FALSE(first.done);
    // The window moves to another place while the call waits.
    place = "acct:u1";
    (*std::exchange(router.parked, std::nullopt))();
    loop.runUntilIdle();
    ASSERT_TRUE(first.done);
    EXPECT_EQ(*first.value, (json::Json{{"place", "library"}}));
    EXPECT_EQ(router.seen, (std::vector<std::optional<std::string>>{"library", "library"}));
    // Two looks at the place within the call, but only one question to the window.
    EXPECT_EQ(asked, 1);

    // The next call starts from the place as it is now; a view that is gone has none.
    for (const auto& now : {std::optional<std::string>("acct:u1"), std::optional<std::string>()}) {
        place = now;
        router.seen.clear();
        quorin::testing::Outcome<json::Json> next;
        spawn(loop, quorin::testing::capture(router.handle("placesList", json::Json::object()), next));
        loop.runUntilIdle();
        ASSERT_TRUE(router.parked);
        // If the place were asked for again after the wait, this value would turn up in seen.
        place = "acct:other";
        (*std::exchange(router.parked, std::nullopt))();
        loop.runUntilIdle();
        ASSERT_TRUE(next.done);
        EXPECT_EQ(router.seen, (std::vector<std::optional<std::string>>{now, now}));
        EXPECT_EQ((*next.value)["place"], now ? json::Json(*now) : json::Json());
    }
    // One for the first call and one for each of the two rounds above.
    EXPECT_EQ(asked, 3);
}

TEST(ShellRouter, WithoutAPlaceFunctionACallHasNoPlace) {
    ManualRunLoop loop;
    // An empty context has no place function to call, which must read as having no place and not
    // stop the call.
    PlaceRecordingRouter router(loop, BridgeContext{});
    quorin::testing::Outcome<json::Json> outcome;
    spawn(loop, quorin::testing::capture(router.handle("libInfo", json::Json::object()), outcome));
    loop.runUntilIdle();
    ASSERT_TRUE(router.parked);
    (*std::exchange(router.parked, std::nullopt))();
    loop.runUntilIdle();
    ASSERT_TRUE(outcome.done);
    EXPECT_EQ(*outcome.value, (json::Json{{"place", nullptr}}));
}

} // namespace
