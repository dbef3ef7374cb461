#include "shell/ShellServerMethods.hpp"

#include "platform/testing/ManualRunLoop.hpp"
#include "platform/testing/ScriptedServiceBrowser.hpp"
#include "tests/platform/TaskTesting.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace quorin {
namespace {

using namespace std::chrono_literals;

TEST(ShellServerMethodsTest, PlacesLocalServersWaitsForTheFirstAnswersAndListsThem) {
    ManualRunLoop main;
    auto browser = std::make_shared<ScriptedServiceBrowser>();
    auto servers = std::make_shared<LocalServers>(main, browser);
    const ShellServices services{main, nullptr, nullptr, nullptr};
    const BridgeContext bridge{[] { return std::optional<std::string>("library"); }, nullptr, nullptr};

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
    browser->report(
        {{"Attic", "_quorin._tcp", "local", 2, 0, {{"url", "https://attic.example.org"}, {"id", "a1"}}},
         {"Nas", "_quorin._tcp", "local", 2, 0, {}}});
    main.advance(1999ms);
    EXPECT_FALSE(first->done);
    main.advance(1ms);
    ASSERT_EQ(browser->waiting().size(), 1u);
    browser->answer(0, ServiceAddress{"192.168.1.20", 80});
    main.runUntilIdle();
    ASSERT_TRUE(first->done);
    EXPECT_EQ(*first->value, json::parse(R"({"servers": [
        {"name": "Attic", "origin": "https://attic.example.org", "serverId": "a1", "version": null},
        {"name": "Nas", "origin": "http://192.168.1.20", "serverId": null, "version": null}]})"));

    browser->report({});
    const auto second = call(nullptr);
    ASSERT_TRUE(second->done);
    EXPECT_EQ(*second->value, json::parse(R"({"servers": []})"));
}

} // namespace
} // namespace quorin
