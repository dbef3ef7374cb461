#include "shell/fetch/PublicUrlGuard.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <map>
#include <string>
#include <vector>

using namespace quorin;

namespace {

const GuardedDomains domains{"quorin.example", "api-backend.example", "site-backend.example"};

Bytes address(const std::string& text) {
    Bytes bytes(16);
    if (::inet_pton(AF_INET, text.c_str(), bytes.data()) == 1)
        bytes.resize(4);
    else if (::inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1)
        throw std::invalid_argument(text);
    return bytes;
}

// A resolver that answers from a table, and a public address for any other name.
struct TableResolver {
    std::map<std::string, std::vector<std::string>> table;
    std::vector<std::string> asked;

    HostResolver resolver() {
        return [this](const std::string& host) {
            asked.push_back(host);
            std::vector<Bytes> found;
            const auto listed = table.find(host);
            for (const auto& each :
                 listed == table.end() ? std::vector<std::string>{"93.184.216.34"} : listed->second)
                found.push_back(address(each));
            return found;
        };
    }
};

TEST(PublicUrlGuardTest, RefusesOtherSchemesCredentialsLocalNamesAndOurDomainsWithoutALookup) {
    const std::vector<std::string> refused = {
        "http://calendar.example.org/feed.ics",
        "webcal://calendar.example.org/feed.ics",
        "file:///etc/passwd",
        "https:///feed.ics",
        "not a url",
        "",
        "https://me@calendar.example.org/feed.ics",
        "https://me:secret@calendar.example.org/feed.ics",
        "https://:secret@calendar.example.org/feed.ics",
        "https://localhost/feed.ics",
        "https://LOCALHOST:8443/feed.ics",
        "https://app.localhost/feed.ics",
        "https://printer.local/feed.ics",
        "https://db.internal/feed.ics",
        "https://quorin.example/feed.ics",
        "https://www.Quorin.example/feed.ics",
        "https://x.api-backend.example/feed.ics",
        "https://x.site-backend.example/feed.ics",
    };
    TableResolver names;
    const PublicUrlGuard guard(domains, names.resolver());
    for (const auto& url : refused)
        EXPECT_FALSE(guard.allows(url)) << url;
    EXPECT_TRUE(names.asked.empty());
}

TEST(PublicUrlGuardTest, AllowsPublicHttpsAddressesIncludingTheBareBackendDomains) {
    const std::vector<std::string> allowed = {
        "https://calendar.example.org/feed.ics", "HTTPS://Calendar.Example.org:8443/feed.ics?user=1",
        "https://api-backend.example/feed.ics",  "https://site-backend.example/feed.ics",
        "https://notquorin.example/feed.ics",
    };
    TableResolver names;
    const PublicUrlGuard guard(domains, names.resolver());
    for (const auto& url : allowed)
        EXPECT_TRUE(guard.allows(url)) << url;
}

TEST(PublicUrlGuardTest, RefusesHostsWithAPrivateAddress) {
    struct Case {
        std::vector<std::string> addresses;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {{"10.0.0.5"}, false},
        {{"172.20.1.1"}, false},
        {{"192.168.1.10"}, false},
        {{"127.0.0.1"}, false},
        {{"169.254.1.1"}, false},
        {{"100.64.0.1"}, false},
        {{"0.0.0.0"}, false},
        {{"::1"}, false},
        {{"fd00::1"}, false},
        {{"fe80::1"}, false},
        {{"93.184.216.34", "10.0.0.5"}, false},
        {{"172.32.0.1"}, true},
        {{"100.128.0.1"}, true},
        {{"192.169.0.1"}, true},
        {{"2606:2800:220:1::1"}, true},
        // A name that does not resolve passes: its fetch fails to connect instead.
        {{}, true},
    };
    for (const auto& each : cases) {
        TableResolver names;
        names.table["feed.example.org"] = each.addresses;
        const PublicUrlGuard guard(domains, names.resolver());
        EXPECT_EQ(guard.allows("https://feed.example.org/cal.ics"), each.allowed)
            << (each.addresses.empty() ? "no address" : each.addresses.front());
    }
}

TEST(PublicUrlGuardTest, TheSystemResolverSeesPrivateAddressLiterals) {
    const PublicUrlGuard guard(domains, resolveWithSystem);
    EXPECT_FALSE(guard.allows("https://10.0.0.5/feed.ics"));
    EXPECT_FALSE(guard.allows("https://127.0.0.1:8443/feed.ics"));
    EXPECT_FALSE(guard.allows("https://[::1]/feed.ics"));
    EXPECT_FALSE(guard.allows("https://[fd00::1]/feed.ics"));
    EXPECT_TRUE(guard.allows("https://172.32.0.1/feed.ics"));
    EXPECT_TRUE(guard.allows("https://[2606:2800:220:1::1]/feed.ics"));
}

TEST(PublicUrlGuardTest, ATestOriginLetsOnlyThatOriginAndLoopbackPeersThrough) {
    PublicUrlGuard guard(domains, resolveWithSystem);
    EXPECT_TRUE(guard.refusesPeer(address("127.0.0.1")));
    guard.allowTestOrigin("http://127.0.0.1:8080");
    EXPECT_TRUE(guard.allows("http://127.0.0.1:8080/feed.ics"));
    EXPECT_FALSE(guard.allows("http://127.0.0.1:8081/feed.ics"));
    EXPECT_FALSE(guard.allows("http://localhost:8080/feed.ics"));
    EXPECT_FALSE(guard.refusesPeer(address("127.0.0.1")));
    EXPECT_TRUE(guard.refusesPeer(address("10.0.0.5")));
    EXPECT_FALSE(guard.refusesPeer(address("93.184.216.34")));
}

} // namespace
