#include "platform/AppActivityState.hpp"
#include "platform/GLibRunLoop.hpp"
#include "platform/SoupHttpClient.hpp"
#include "shell/background/BackgroundSync.hpp"
#include "tests/shell/background/BackgroundTesting.hpp"
#include "tests/shell/places/PlacesTesting.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/MainContextWait.hpp"

#include <gtest/gtest.h>

namespace quorin::background {
namespace {

using quorin::testing::iterateUntil;
using quorin::testing::LoopbackHttpServer;
using quorin::testing::LoopbackReply;

class AccountPollingLoopbackTest : public ::testing::Test {
  protected:
    std::unique_ptr<BackgroundSync> make() {
        PollingServices services{activity,
                                 client,
                                 *placesList.places,
                                 [this](const std::string& userId) { return backendToken(userId); },
                                 [] { return false; },
                                 [this] {
                                     return std::optional(json::Json{{"convexUrl", server.url("/")}});
                                 }};
        BackgroundSettings settings;
        settings.runnerDelay = Seconds(100000);
        return std::make_unique<BackgroundSync>(
            BackgroundSync::Options{loop, clock, runners, services, settings});
    }
    Task<std::optional<std::string>> backendToken(std::string userId) { co_return "token-of-" + userId; }
    // Polls now, on the real main loop, until the poll is over.
    void pollNow(BackgroundSync& sync) {
        sync.polling().pollAccounts();
        ASSERT_TRUE(iterateUntil([&] { return !sync.polling().isPolling(); }));
    }
    std::int64_t storedUnread(const std::string& userId) {
        return places::findAccount(placesList.places->loadState(), userId)->unread;
    }

    GLibRunLoop loop;
    SystemClock clock;
    LoopbackHttpServer server;
    SoupHttpClient client{loop, [] { return false; }, "Quorin (+https://quorin.example)"};
    AppActivityState activity{true};
    testing::RecordingRunners runners;
    places::testing::PlacesFixture placesList;
};

TEST_F(AccountPollingLoopbackTest, UnreadCountComesFromTheBackendOverHttp) {
    ASSERT_TRUE(placesList.places->addAccount("a", "A", "a@example.com", std::nullopt, std::nullopt));
    auto sync = make();
    sync->setWanted({"acct:a"});
    server.answer("/api/query", LoopbackReply::text(200, R"({"status":"success","value":12})"));
    pollNow(*sync);
    EXPECT_EQ(storedUnread("a"), 12);
    ASSERT_EQ(server.requests().size(), 1u);
    const auto& request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/query");
    EXPECT_EQ(request.headers.get("Authorization"), "Bearer token-of-a");
    EXPECT_EQ(request.headers.get("Content-Type"), "application/json");
    EXPECT_EQ(json::parse(request.body), (json::Json{{"path", "notifications:unreadCount"},
                                                     {"args", json::Json::object()},
                                                     {"format", "json"}}));
}

TEST_F(AccountPollingLoopbackTest, GrowingCountWakesTheRunnerAndARefusalDropsTheToken) {
    ASSERT_TRUE(placesList.places->addAccount("a", "A", "a@example.com", std::nullopt, std::nullopt));
    auto sync = make();
    sync->setWanted({"acct:a"});
    server.answer("/api/query", LoopbackReply::text(200, R"({"status":"success","value":1})"));
    pollNow(*sync);
    server.answer("/api/query", LoopbackReply::text(200, R"({"status":"success","value":2.5})"));
    pollNow(*sync);
    EXPECT_EQ(storedUnread("a"), 2);
    EXPECT_EQ(runners.made, std::vector<std::string>{"acct:a"});
    server.answer("/api/query", LoopbackReply::text(401, R"({"status":"success","value":9})"));
    pollNow(*sync);
    EXPECT_EQ(storedUnread("a"), 2);
    EXPECT_FALSE(sync->polling().tokens().contains("acct:a"));
}

} // namespace
} // namespace quorin::background
