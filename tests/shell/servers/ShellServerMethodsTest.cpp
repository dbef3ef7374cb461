/*
 * Checks the two calls through which the pages list servers on the local network and add one by
 * its address. The listing runs on a manual loop with a scripted browser, so its waiting time can
 * be stepped through to the millisecond. The adding runs against a loopback server, and its result
 * leaves on two paths: the record goes to a callback and its page form goes back as the reply. A
 * problem takes neither path and is thrown as a BridgeError.
 */
#include "shell/ShellServerMethods.hpp"

#include "platform/GLibRunLoop.hpp"
#include "platform/SoupHttpClient.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedServiceBrowser.hpp"
#include "shell/BridgeError.hpp"
#include "tests/platform/HttpTesting.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/support/LoopbackHttpServer.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quorin {
namespace {

using namespace std::chrono_literals;

TEST(ShellServerMethodsTest, PlacesLocalServersWaitsForTheFirstAnswersAndListsThem) {
    ManualRunLoop main;
    auto browser = std::make_shared<ScriptedServiceBrowser>();
    auto servers = std::make_shared<LocalServers>(main, browser);
    const ShellServices services{main, nullptr, nullptr, nullptr};
    const BridgeContext bridge{[] { return std::optional<std::string>("library"); }, nullptr, nullptr};

    // The outcome is shared because the first call is still waiting when this function returns,
    // and its task writes the result later.
    const auto call = [&](json::Json options) {
        auto outcome = std::make_shared<testing::Outcome<json::Json>>();
        spawn(main,
              testing::capture(
                  shellMethods::placesLocalServers(
                      ShellCall{"placesLocalServers", std::move(options), {}, services, bridge}, *servers),
                  *outcome));
        main.runUntilIdle();
        return outcome;
    };

    // Options are not read, whatever they are.
    const auto first = call(json::Json::array({1, 2}));
    // Attic announces its url, so its origin is known at once. Nas announces none and has to be
    // resolved to an address, which is the one request left waiting below.
    browser->report(
        {{"Attic", "_quorin._tcp", "local", 2, 0, {{"url", "https://attic.example.org"}, {"id", "a1"}}},
         {"Nas", "_quorin._tcp", "local", 2, 0, {}}});
    // The call holds its answer back for two seconds: it is still open at 1999 ms, and one more
    // millisecond lets it go on to resolving.
    main.advance(1999ms);
    EXPECT_FALSE(first->done);
    main.advance(1ms);
    ASSERT_EQ(browser->waiting().size(), 1u);
    // Port 80 is the default for http, so the expected origin is written without it.
    browser->answer(0, ServiceAddress{"192.168.1.20", 80});
    main.runUntilIdle();
    ASSERT_TRUE(first->done);
    EXPECT_EQ(*first->value, json::parse(R"({"servers": [
        {"name": "Attic", "origin": "https://attic.example.org", "serverId": "a1", "version": null},
        {"name": "Nas", "origin": "http://192.168.1.20", "serverId": null, "version": null}]})"));

    // The new report replaces the old list. The second call is done without any time passing, so
    // the wait belongs to the first listing only.
    browser->report({});
    const auto second = call(nullptr);
    ASSERT_TRUE(second->done);
    EXPECT_EQ(*second->value, json::parse(R"({"servers": []})"));
}

// A server document served on a loopback address, and the handler run against it.
class PlacesAddServerTest : public ::testing::Test {
  protected:
    // The urls need the port of the running server, so the document is built here and not in a
    // member initialiser. It leaves out needsSetup, which must count as being set up.
    PlacesAddServerTest() {
        const auto origin = server.url("");
        document = {
            {"kind", "quorin-server"},
            {"apiVersion", 1},
            {"version", "1.3.0"},
            {"name", "Attic"},
            {"urls", {{"app", origin}, {"convex", origin + "/convex"}, {"convexSite", origin + "/site"}}},
            {"connect", {{"serverId", "home42"}}}};
    }

    // Serves the document as it stands at this moment, so changes made by a test take effect. The
    // task is finished before the local adding goes away.
    json::Json add(json::Json options) {
        server.answer("/.well-known/quorin.json", testing::LoopbackReply::text(200, document.dump()));
        const shellMethods::ServerAdding adding{client, "1.0.0", [this] { return cloudService; },
                                                [this](const ShellServer& added) { used.push_back(added); }};
        return testing::finish(shellMethods::placesAddServer(
            ShellCall{"placesAddServer", std::move(options), {}, services, bridge}, adding));
    }
    // Turns the expected exception into a value. If the call answers after all, the test is marked
    // as failed and an empty error is returned, which matches none of the expected codes.
    BridgeError failure(json::Json options) {
        try {
            const auto reply = add(std::move(options));
            ADD_FAILURE() << "answered " << reply.dump();
        } catch (const BridgeError& error) {
            return error;
        }
        return BridgeError("", "");
    }

    GLibRunLoop loop;
    testing::LoopbackHttpServer server;
    SoupHttpClient client{loop, [] { return false; }, "Quorin (+https://quorin.example)"};
    const ShellServices services{loop, nullptr, nullptr, nullptr};
    const BridgeContext bridge{[] { return std::optional<std::string>("library"); }, nullptr, nullptr};
    json::Json document;
    std::optional<std::string> cloudService = "https://app.quorin.app";
    std::vector<ShellServer> used;
};

TEST_F(PlacesAddServerTest, AConnectedServerIsHandedOnAndAnsweredInItsPageForm) {
    const auto origin = server.url("");
    // The typed form has spaces and a slash, and both the record and the reply must hold the plain
    // origin. With no active origin, origin and addedOrigin are the same in the reply.
    const auto reply = add({{"origin", " " + origin + "/ "}});
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].origin, origin);
    EXPECT_EQ(used[0].serverId, "home42");
    EXPECT_EQ(
        reply,
        (json::Json{
            {"value",
             {{"origin", origin},
              {"addedOrigin", origin},
              {"name", "Attic"},
              {"version", "1.3.0"},
              {"serverId", "home42"},
              {"urls",
               {{"app", origin}, {"convex", origin + "/convex"}, {"convexSite", origin + "/site"}}}}}}));
}

TEST_F(PlacesAddServerTest, AProblemFailsTheCallWithItsCodeAndMessageAndUsesNothing) {
    const struct {
        const char* what;
        json::Json options;
        std::function<void()> change;
        ShellServer::Problem problem;
    } cases[] = {
        {"no origin", json::Json::object(), [] {}, ShellServer::Problem::badAddress()},
        {"an origin that is no text", {{"origin", 42}}, [] {}, ShellServer::Problem::badAddress()},
        {"options that are no object", json::Json::array({"x"}), [] {}, ShellServer::Problem::badAddress()},
        {"a server not set up yet",
         {{"origin", server.url("")}},
         [this] { document["needsSetup"] = true; },
         ShellServer::Problem::needsSetup()},
        {"a server needing a newer application",
         {{"origin", server.url("")}},
         [this] { document["minAppVersion"] = "1.0.1"; },
         ShellServer::Problem::appOutdated()},
        {"the hosted service's own address",
         {{"origin", server.url("")}},
         [this] { cloudService = server.url("/app"); },
         ShellServer::Problem::notQuorin()},
    };
    for (const auto& c : cases) {
        // The changes work on the fixture's own members, so both are put back before the next row.
        const auto savedDocument = document;
        const auto savedCloud = cloudService;
        c.change();
        const auto error = failure(c.options);
        EXPECT_EQ(error.code, c.problem.code) << c.what;
        EXPECT_EQ(error.message, c.problem.message) << c.what;
        document = savedDocument;
        cloudService = savedCloud;
    }
    EXPECT_TRUE(used.empty());
    // Addresses that do not normalise never reach the network.
    EXPECT_EQ(server.requests().size(), 3u);
}

} // namespace
} // namespace quorin
