#include "tests/shell/background/BackgroundTesting.hpp"

#include "platform/Base64.hpp"
#include "shell/servers/ShellServer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorin::background {
namespace {

using Lines = std::vector<std::string>;

std::string tokenExpiringAt(double seconds) {
    auto payload =
        base64::encode(asBytes(R"({"exp":)" + std::to_string(static_cast<std::int64_t>(seconds)) + "}"));
    while (payload.ends_with('='))
        payload.pop_back();
    return "head." + payload + ".sig";
}

json::Json selfHosted(std::optional<std::string> active) {
    ShellServer server;
    server.origin = "http://nas.local:3210";
    server.name = "Home";
    server.version = "1.2.0";
    server.urls = {"http://nas.local:3210", "http://nas.local:3210/convex", "http://nas.local:3210/site"};
    server.active = std::move(active);
    return serverJson(server);
}

class AccountPollingTest : public testing::BackgroundFixture {
  protected:
    void SetUp() override {
        // Runners wake only when a test says so.
        settings.runnerDelay = Seconds(100000);
        sync = make();
    }
    void pollNow() {
        sync->polling().pollAccounts();
        loop.runUntilIdle();
        ASSERT_FALSE(sync->polling().isPolling());
    }
    double now() const { return std::chrono::duration<double>(clock.wallNow().time_since_epoch()).count(); }
    std::vector<std::string> requestedUrls() const {
        std::vector<std::string> out;
        for (const auto& request : http.requests())
            out.push_back(request.url);
        return out;
    }
};

TEST_F(AccountPollingTest, CountIsStoredAndOnlyAGrowingCountWakesTheAccount) {
    addAccount("a");
    sync->setWanted({"acct:a"});
    for (const auto* value : {"3", "5", "5", "2"})
        replyUnread(testing::hostedBackend, value);

    pollNow();
    EXPECT_EQ(storedUnread("a"), 3);
    EXPECT_TRUE(sync->log().empty()) << "a first count wakes nothing";

    pollNow();
    EXPECT_EQ(storedUnread("a"), 5);
    EXPECT_EQ(logLines(), Lines{"acct:a notification"});
    EXPECT_EQ(runners.made, Lines{"acct:a"});
    sync->release("acct:a", "done");

    pollNow();
    pollNow();
    EXPECT_EQ(storedUnread("a"), 2);
    EXPECT_EQ(sync->polling().lastUnread().at("acct:a"), 2);
    EXPECT_EQ(logLines(), (Lines{"acct:a notification", "acct:a released: done"}));

    ASSERT_EQ(http.requests().size(), 4u);
    const auto& request = http.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, "https://backend.example/api/query");
    EXPECT_EQ(request.headers.get("Authorization"), "Bearer token-a");
    EXPECT_EQ(json::parse(request.body).at("path"), "notifications:unreadCount");
}

TEST_F(AccountPollingTest, GrowingCountOfAnAwakeAccountWakesNothingMore) {
    addAccount("a");
    sync->setWanted({"acct:a"});
    sync->wake("acct:a", "background");
    replyUnread(testing::hostedBackend, "1");
    replyUnread(testing::hostedBackend, "9");
    pollNow();
    pollNow();
    EXPECT_EQ(storedUnread("a"), 9);
    EXPECT_EQ(logLines(), Lines{"acct:a background"});
}

TEST_F(AccountPollingTest, OfflineModeStopsEveryPoll) {
    addAccount("a");
    offline = true;
    sync->setWanted({"acct:a"});
    pollNow();
    EXPECT_TRUE(tokenAsks.empty());
    EXPECT_TRUE(http.requests().empty());
    EXPECT_EQ(sync->polling().lastPoll(), std::nullopt);
}

TEST_F(AccountPollingTest, AFailingAccountLeavesTheOthersOfThePollAlone) {
    addAccount("a");
    addAccount("b");
    addAccount("c");
    addAccount("d");
    tokens["b"] = {{std::nullopt, true}};
    sync->setWanted({"acct:a", "acct:b", "acct:c", "acct:d"});
    replyUnread(testing::hostedBackend, "1");
    replyUnread(testing::hostedBackend, "0", 500);
    replyUnread(testing::hostedBackend, "7");
    pollNow();
    EXPECT_EQ(tokenAsks, (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(http.requests().size(), 3u) << "no request without a token";
    EXPECT_EQ(storedUnread("a"), 1);
    EXPECT_EQ(storedUnread("d"), 7);
    EXPECT_EQ(sync->polling().lastUnread(),
              (std::map<std::string, std::int64_t>{{"acct:a", 1}, {"acct:d", 7}}));
}

TEST_F(AccountPollingTest, RefusedTokenIsDroppedAndAskedForAgain) {
    for (const int status : {401, 403}) {
        tokens.clear();
        tokenAsks.clear();
        sync = make();
        addAccount("a");
        sync->setWanted({"acct:a"});
        replyUnread(testing::hostedBackend, "1", status);
        replyUnread(testing::hostedBackend, "1");
        replyUnread(testing::hostedBackend, "1");
        pollNow();
        EXPECT_TRUE(sync->polling().tokens().empty()) << status;
        pollNow();
        pollNow();
        EXPECT_EQ(tokenAsks.size(), 2u) << status;
        EXPECT_EQ(storedUnread("a"), 1);
        placesList.places->removeAccount("acct:a");
    }
}

TEST_F(AccountPollingTest, OtherFailedAnswersKeepTheToken) {
    addAccount("a");
    sync->setWanted({"acct:a"});
    replyUnread(testing::hostedBackend, "1", 500);
    pollNow();
    pollNow();
    EXPECT_EQ(tokenAsks.size(), 1u);
    EXPECT_EQ(storedUnread("a"), 0);
}

TEST_F(AccountPollingTest, TokenIsReusedUntilAMinuteBeforeItsExpiry) {
    addAccount("a");
    tokens["a"] = {{tokenExpiringAt(now() + 1000)}};
    sync->setWanted({"acct:a"});
    pollNow();
    EXPECT_EQ(sync->polling().tokens().at("acct:a").until, clock.wallNow() + std::chrono::seconds(940));
    advance(939);
    pollNow();
    EXPECT_EQ(tokenAsks.size(), 1u);
    advance(1);
    pollNow();
    EXPECT_EQ(tokenAsks.size(), 2u);
}

TEST_F(AccountPollingTest, TokenWithoutAReadableExpiryIsReusedForFiveMinutes) {
    addAccount("a");
    sync->setWanted({"acct:a"});
    pollNow();
    EXPECT_EQ(sync->polling().tokens().at("acct:a").until, clock.wallNow() + std::chrono::seconds(300));
    advance(299);
    pollNow();
    EXPECT_EQ(tokenAsks.size(), 1u);
    advance(1);
    pollNow();
    EXPECT_EQ(tokenAsks.size(), 2u);
}

TEST_F(AccountPollingTest, ExpiredTokenIsStillUsedForTheRequestAtHand) {
    addAccount("a");
    tokens["a"] = {{tokenExpiringAt(now() + 30)}};
    sync->setWanted({"acct:a"});
    replyUnread(testing::hostedBackend, "4");
    pollNow();
    EXPECT_EQ(storedUnread("a"), 4);
    pollNow();
    EXPECT_EQ(tokenAsks.size(), 2u);
}

TEST_F(AccountPollingTest, FirstPollComesFiveSecondsAfterAnAccountBecomesWantedThenEveryInterval) {
    addAccount("a");
    sync->setWanted({"acct:a"});
    EXPECT_EQ(sync->polling().timerInterval(), Seconds(60));
    advance(4.9);
    EXPECT_TRUE(tokenAsks.empty());
    advance(0.1);
    EXPECT_EQ(tokenAsks.size(), 1u);
    EXPECT_EQ(sync->polling().lastPoll(), clock.monotonicNow());
    advance(55);
    EXPECT_EQ(http.requests().size(), 2u);
}

TEST_F(AccountPollingTest, ActivityChangesSetTheIntervalAndAnOverduePollRunsOnBecomingActive) {
    addAccount("a");
    sync->setWanted({"acct:a"});
    advance(5);
    const auto firstPoll = clock.monotonicNow();
    activity.setActive(false);
    EXPECT_EQ(sync->polling().timerInterval(), Seconds(180));
    advance(65);
    EXPECT_EQ(sync->polling().lastPoll(), firstPoll);
    activity.setActive(true);
    EXPECT_EQ(sync->polling().timerInterval(), Seconds(60));
    EXPECT_EQ(sync->polling().lastPoll(), clock.monotonicNow()) << "70 s after the last poll";
    loop.runUntilIdle();

    const auto secondPoll = clock.monotonicNow();
    activity.setActive(false);
    advance(30);
    activity.setActive(true);
    EXPECT_EQ(sync->polling().timerInterval(), Seconds(60));
    EXPECT_EQ(sync->polling().lastPoll(), secondPoll) << "30 s after the last poll";
}

TEST_F(AccountPollingTest, PollingIsOnOnlyWhileAnAccountIsWanted) {
    addAccount("a");
    sync->setWanted({"library"});
    EXPECT_EQ(sync->polling().timerInterval(), std::nullopt);
    sync->setWanted({"acct:a", "library"});
    EXPECT_EQ(sync->polling().timerInterval(), Seconds(60));
    sync->setWanted({"acct:not valid", "library"});
    EXPECT_EQ(sync->polling().timerInterval(), std::nullopt);
    activity.setActive(false);
    activity.setActive(true);
    EXPECT_EQ(sync->polling().timerInterval(), std::nullopt);
    advance(100);
    EXPECT_TRUE(tokenAsks.empty());
}

TEST_F(AccountPollingTest, AccountWantedAgainStartsOverWithoutAPreviousCount) {
    addAccount("a");
    sync->setWanted({"acct:a"});
    replyUnread(testing::hostedBackend, "3");
    replyUnread(testing::hostedBackend, "5");
    pollNow();
    sync->setWanted({});
    EXPECT_FALSE(sync->polling().lastUnread().contains("acct:a"));
    EXPECT_TRUE(sync->polling().tokens().contains("acct:a")) << "tokens outlive the wanted list";
    sync->setWanted({"acct:a"});
    pollNow();
    EXPECT_EQ(storedUnread("a"), 5);
    EXPECT_TRUE(sync->log().empty());
}

TEST_F(AccountPollingTest, SelfHostedAccountIsPolledAtItsBackendOnTheOriginInUse) {
    addAccount("s", selfHosted("http://192.168.1.20:3210"));
    addAccount("t", selfHosted(std::nullopt));
    sync->setWanted({"acct:s", "acct:t"});
    replyUnread("http://192.168.1.20:3210/convex", "2");
    replyUnread("http://nas.local:3210/convex", "6");
    pollNow();
    EXPECT_EQ(requestedUrls(),
              (Lines{"http://192.168.1.20:3210/convex/api/query", "http://nas.local:3210/convex/api/query"}));
    EXPECT_EQ(storedUnread("s"), 2);
    EXPECT_EQ(storedUnread("t"), 6);
}

TEST_F(AccountPollingTest, HostedAccountsAreSkippedWithoutAUsableBackendAddress) {
    const std::vector<std::optional<json::Json>> buildFiles = {
        std::nullopt,
        json::Json::object(),
        json::Json{{"convexUrl", 5}},
        json::Json{{"convexUrl", "ftp://backend.example"}},
        json::Json{{"convexUrl", "backend.example"}},
    };
    addAccount("a");
    addAccount("s", selfHosted(std::nullopt));
    for (const auto& file : buildFiles) {
        buildFile = file;
        tokenAsks.clear();
        sync = make();
        sync->setWanted({"acct:a", "acct:s"});
        pollNow();
        EXPECT_EQ(tokenAsks, Lines{"s"}) << (file ? file->dump() : "no build file");
    }
}

TEST_F(AccountPollingTest, AccountMissingFromThePlacesListIsPolledAtTheHostedBackend) {
    tokens["gone"] = {{"token-gone"}};
    sync->setWanted({"acct:gone"});
    replyUnread(testing::hostedBackend, "1");
    pollNow();
    EXPECT_EQ(requestedUrls(), Lines{"https://backend.example/api/query"});
    EXPECT_EQ(sync->polling().lastUnread().at("acct:gone"), 1);
}

TEST_F(AccountPollingTest, PollStartedWhileAnotherRunsDoesNothing) {
    addAccount("a");
    sync->setWanted({"acct:a"});
    sync->polling().pollAccounts();
    EXPECT_TRUE(sync->polling().isPolling());
    sync->polling().pollAccounts();
    loop.runUntilIdle();
    EXPECT_EQ(http.requests().size(), 1u);
    EXPECT_FALSE(sync->polling().isPolling());
}

TEST_F(AccountPollingTest, PollUnderWayEndsQuietlyWhenTheServiceGoes) {
    addAccount("a");
    sync->setWanted({"acct:a"});
    auto stalled = ScriptedHttpReply::text(200, R"({"status":"success","value":3})");
    stalled.stall = ScriptedHttpReply::Stall::beforeHead;
    http.reply("https://backend.example/api/query", stalled);
    sync->polling().pollAccounts();
    loop.runUntilIdle();
    ASSERT_EQ(http.requests().size(), 1u);
    sync.reset();
    loop.runUntilIdle();
    EXPECT_EQ(storedUnread("a"), 0);
}

TEST_F(AccountPollingTest, PollQueuedButNotStartedEndsQuietlyWhenTheServiceGoes) {
    addAccount("a");
    sync->setWanted({"acct:a"});
    sync->polling().pollAccounts();
    sync.reset();
    loop.runUntilIdle();
    EXPECT_TRUE(tokenAsks.empty());
}

} // namespace
} // namespace quorin::background
