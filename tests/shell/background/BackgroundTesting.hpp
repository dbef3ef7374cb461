#pragma once
// Background sync on a manual loop and clock, with recording runner views, a scripted HTTP client,
// a settable application activity, a saved places list and scripted backend tokens.
#include "platform/AppActivityState.hpp"
#include "platform/testing/ManualClock.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedHttpClient.hpp"
#include "shell/background/BackgroundSync.hpp"
#include "tests/shell/places/PlacesTesting.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorin::background::testing {

class RecordingRunners final : public places::Runners {
  public:
    bool hasRunner(const std::string& place) const override { return live.contains(place); }
    void wakeRunner(const std::string& place) override {
        if (live.insert(place).second) made.push_back(place);
    }
    void releaseRunner(const std::string& place) override {
        live.erase(place);
        released.push_back(place);
    }

    std::set<std::string> live;
    std::vector<std::string> made;
    std::vector<std::string> released;
};

inline constexpr const char* hostedBackend = "https://backend.example";

class BackgroundFixture : public ::testing::Test {
  protected:
    // What the sign-in service gives for a user id: a token, nothing, or a failure.
    struct TokenAnswer {
        std::optional<std::string> token;
        bool fails = false;
    };

    std::unique_ptr<BackgroundSync> make() {
        PollingServices services{activity,
                                 http,
                                 *placesList.places,
                                 [this](const std::string& userId) { return backendToken(userId); },
                                 [this] { return offline; },
                                 [this] { return buildFile; }};
        return std::make_unique<BackgroundSync>(
            BackgroundSync::Options{loop, clock, runners, services, settings});
    }

    Task<std::optional<std::string>> backendToken(std::string userId) {
        tokenAsks.push_back(userId);
        auto& answers = tokens[userId];
        if (answers.empty()) co_return std::nullopt;
        const auto answer = answers.front();
        if (answers.size() > 1) answers.pop_front();
        if (answer.fails) throw std::runtime_error("the session server failed");
        co_return answer.token;
    }

    void addAccount(const std::string& userId, const std::optional<json::Json>& server = std::nullopt) {
        ASSERT_TRUE(
            placesList.places->addAccount(userId, userId, userId + "@example.com", std::nullopt, server));
        tokens[userId] = {TokenAnswer{"token-" + userId}};
    }
    void replyUnread(const std::string& backend, const std::string& value, int status = 200) {
        http.reply(backend + "/api/query",
                   ScriptedHttpReply::text(status, R"({"status":"success","value":)" + value + "}"));
    }
    std::optional<std::int64_t> storedUnread(const std::string& userId) {
        const auto state = placesList.places->loadState();
        const auto* account = places::findAccount(state, userId);
        if (!account) return std::nullopt;
        return account->unread;
    }
    // The log as "place what" lines.
    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        for (const auto& entry : sync->log())
            out.push_back(entry.place + " " + entry.what);
        return out;
    }
    void advance(double seconds) {
        loop.advance(std::chrono::duration_cast<std::chrono::nanoseconds>(Seconds(seconds)));
    }

    ManualClock clock;
    ManualRunLoop loop{clock};
    RecordingRunners runners;
    AppActivityState activity{true};
    ScriptedHttpClient http{loop};
    places::testing::PlacesFixture placesList;
    std::map<std::string, std::deque<TokenAnswer>> tokens;
    std::vector<std::string> tokenAsks;
    bool offline = false;
    std::optional<json::Json> buildFile = json::Json{{"convexUrl", hostedBackend}};
    BackgroundSettings settings;
    std::unique_ptr<BackgroundSync> sync;
};

} // namespace quorin::background::testing
