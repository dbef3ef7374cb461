/*
 * Checks which URLs count as network traffic and how a gate turns its refusals on. A configuration
 * built from environment variables is handed to the gate, which is then asked about single URLs.
 * Installing is one-way, so the order of the install calls matters.
 */
#include "shell/OfflineMode.hpp"

#include "shell/HostConfiguration.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

HostEnvironment environment(std::map<std::string, std::string> variables) {
    HostEnvironment env;
    env.variables = std::move(variables);
    env.userDataFolder = "/nonexistent";
    return env;
}

TEST(OfflineMode, NetworkSchemesInAnyCase) {
    // The scheme has to match as a whole: "httpx" begins like "http" but is not a network scheme.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/x", true}, {"HTTPS://example.com", true},
        {"http://127.0.0.1:8080", true}, {"ws://example.com/socket", true},
        {"WsS://example.com", true},     {"app://quorin/", false},
        {"file:///etc/passwd", false},   {"data:text/plain,x", false},
        {"httpx://example.com", false},  {"", false},
        {"example.com", false},          {"mailto:a@example.com", false},
    };
    for (const auto& [url, network] : cases)
        EXPECT_EQ(isNetworkUrl(url), network) << url;
}

TEST(OfflineMode, InstalledOnlyByTheSwitchAndForGood) {
    // The value "true" does not switch offline mode on, while "1" does.
    HostConfiguration online(environment({{"QUORIN_OFFLINE", "true"}}));
    HostConfiguration offline(environment({{"QUORIN_OFFLINE", "1"}}));

    NetworkGate gate;
    gate.installOfflineMode(online);
    EXPECT_FALSE(gate.isInstalled());
    EXPECT_FALSE(gate.refuses("https://example.com"));

    gate.installOfflineMode(offline);
    EXPECT_TRUE(gate.isInstalled());
    EXPECT_TRUE(gate.refuses("https://example.com"));
    EXPECT_TRUE(gate.refuses("WSS://example.com"));
    EXPECT_FALSE(gate.refuses("app://quorin/_files/x"));

    // A later online configuration must leave an installed gate in place.
    gate.installOfflineMode(online);
    EXPECT_TRUE(gate.isInstalled());
}

} // namespace
