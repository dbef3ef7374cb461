#include "shell/servers/ShellServer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorin {
namespace {

ShellServer record() {
    ShellServer server;
    server.origin = "https://notes.example.org";
    server.name = "Home notes";
    server.version = "1.4.0";
    server.serverId = "abc123";
    server.urls = {"https://notes.example.org/app", "https://notes.example.org/convex",
                   "https://notes.example.org/site"};
    return server;
}

TEST(ShellServerTest, NormalisesTypedAddresses) {
    const struct {
        std::string typed;
        std::optional<std::string> origin;
    } cases[] = {
        {"  Notes.Example.ORG \n", "https://notes.example.org"},
        {"HTTPS://notes.example.org:443/", "https://notes.example.org"},
        {"notes.example.org:8443", "https://notes.example.org:8443"},
        {"http://notes.example.org", std::nullopt},
        {"http://192.168.1.20:80", "http://192.168.1.20"},
        {"box.local:8080", "https://box.local:8080"},
        {"http://[FE80::1]:8080", "http://[fe80::1]:8080"},
        {"http://nas", "http://nas"},
        {"http://localhost:3000/", "http://localhost:3000"},
        {"https://notes.example.org/app", std::nullopt},
        {"https://notes.example.org/?a=1", std::nullopt},
        {"https://notes.example.org/#top", std::nullopt},
        {"https://me@notes.example.org", std::nullopt},
        {"https://me:secret@notes.example.org", std::nullopt},
        {"https://.example.org", std::nullopt},
        {"https://example.org.", std::nullopt},
        {"https://notes..example.org", std::nullopt},
        {"https://notes.example.org:0", std::nullopt},
        {"https://notes.example.org:65536", std::nullopt},
        {"notes example.org", std::nullopt},
        {"ftp://notes.example.org", std::nullopt},
        {"https://", std::nullopt},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"https://[fe80::1%25eth0]", std::nullopt},
        {"https://bücher.example", "https://xn--bcher-kva.example"},
        {"https://notes_example.org", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {std::string("https://a\0b.org", 15), std::nullopt},
        {"http://100.63.0.1", std::nullopt},
        {"http://8.8.8.8", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellServer::normalizedOrigin(c.typed), c.origin) << "typed: " << c.typed;
}

TEST(ShellServerTest, AddressLengthCountsAfterTrimming) {
    const std::string host300 = "https://" + std::string(288, 'a') + ".org";
    ASSERT_EQ(host300.size(), 300u);
    EXPECT_TRUE(ShellServer::normalizedOrigin("  " + host300 + "  "));
    EXPECT_FALSE(ShellServer::normalizedOrigin(host300 + "a"));
}

TEST(ShellServerTest, TellsHomeNetworkHosts) {
    const struct {
        std::string host;
        bool home;
    } cases[] = {
        {"localhost", true},       {"LocalHost", true},
        {"box.local", true},       {"app.localhost", true},
        {"10.0.0.1", true},        {"127.0.0.1", true},
        {"100.63.0.1", false},     {"100.64.0.1", true},
        {"100.127.255.1", true},   {"100.128.0.1", false},
        {"169.254.3.4", true},     {"169.253.3.4", false},
        {"172.16.0.1", true},      {"172.31.9.9", true},
        {"172.32.0.1", false},     {"192.168.0.1", true},
        {"192.169.0.1", false},    {"10.1", false},
        {"8.8.8.8", false},        {"10.0.0.256", false},
        {"fc00::1", true},         {"fdff::1", true},
        {"fe80::1", true},         {"febf::1", true},
        {"fec0::1", false},        {"::1", true},
        {"2001:db8::1", false},    {"::", false},
        {"not:an:address", false}, {"nas", true},
        {"my-nas", true},          {"example.org", false},
        {"notlocal", true},        {"box.local.evil.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellServer::isHomeNetworkHost(c.host), c.home) << "host: " << c.host;
}

TEST(ShellServerTest, ReadsDottedIpv4Only) {
    using Octets = std::optional<std::array<int, 4>>;
    const struct {
        std::string host;
        Octets octets;
    } cases[] = {
        {"192.168.1.20", std::array{192, 168, 1, 20}},
        {"0.0.0.0", std::array{0, 0, 0, 0}},
        {"010.001.000.009", std::array{10, 1, 0, 9}},
        {"10.1", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1..3.4", std::nullopt},
        {"1.2.3.", std::nullopt},
        {"1.2.3.256", std::nullopt},
        {"1.2.3.0004", std::nullopt},
        {"1.2.3.-4", std::nullopt},
        {"a.b.c.d", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellServer::ipv4Octets(c.host), c.octets) << "host: " << c.host;
}

TEST(ShellServerTest, UsableUrlsAndTheirOrigins) {
    const struct {
        std::string url;
        bool usable;
        std::optional<std::string> origin;
    } cases[] = {
        {"https://Notes.Example.org/app/deep/path", true, "https://notes.example.org"},
        {"HTTPS://notes.example.org:443/x", true, "https://notes.example.org"},
        {"http://192.168.1.20:3210", true, "http://192.168.1.20:3210"},
        {"http://notes.example.org/app", false, std::nullopt},
        {"https://notes.example.org/app?x=1", false, "https://notes.example.org"},
        {"https://me@notes.example.org/", false, "https://notes.example.org"},
        {"notes.example.org/app", false, std::nullopt},
        {"/app", false, std::nullopt},
        {"https://[fe80::1]:8443/x", true, "https://[fe80::1]:8443"},
        {"https://" + std::string(490, 'a') + ".org/x", false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShellServer::isUsableURL(c.url), c.usable) << "url: " << c.url;
        EXPECT_EQ(ShellServer::originOf(c.url), c.origin) << "url: " << c.url;
    }
}

TEST(ShellServerTest, ReadsAndComparesVersions) {
    EXPECT_EQ(ShellServer::versionParts(" 2.0-beta\t"), (std::vector<std::int64_t>{2, 0}));
    EXPECT_EQ(ShellServer::versionParts("v1..3"), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(ShellServer::versionParts("-1.2"), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(ShellServer::versionParts("1.99999999999999999999999"), (std::vector<std::int64_t>{1, 0}));
    EXPECT_TRUE(ShellServer::versionParts("").empty());
    const struct {
        std::string a, b;
        int order;
    } cases[] = {
        {"", "0.0.1", -1},      {"a2", "2", 0},        {"1.2", "1.2.0", 0}, {"2.0-beta", "2.0", 0},
        {"1.0.0", "0.9.12", 1}, {"1.10", "1.9", 1},    {"0.9", "1", -1},    {"3", "3.0.0.1", -1},
        {"---", "0", 0},        {"1.x.2", "1.0.2", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShellServer::compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(ShellServer::compareVersions(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

TEST(ShellServerTest, RecognisesTheHostedService) {
    const std::optional<std::string> cloud = "https://app.quorin.com/";
    const struct {
        std::string origin;
        std::optional<std::string> cloudService;
        bool hosted;
    } cases[] = {
        {"https://app.quorin.com", cloud, true},
        {"https://quorin.com", std::nullopt, true},
        {"https://eu.quorin.com", std::nullopt, true},
        {"https://happy-cat-123.convex.cloud", std::nullopt, true},
        {"https://happy-cat-123.convex.site", std::nullopt, true},
        {"https://notquorin.com", std::nullopt, false},
        {"https://quorin.com.evil.org", std::nullopt, false},
        {"https://notes.example.org", cloud, false},
        {"http://localhost:3000", std::string("http://localhost:3000/app"), true},
        {"http://localhost:3000", std::string("http://localhost:3001"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellServer::isHostedService(c.origin, c.cloudService), c.hosted) << c.origin;
}

TEST(ShellServerTest, DecidesWhetherTwoRecordsAreOneServer) {
    const auto a = record();
    auto movedOrigin = a;
    movedOrigin.origin = "https://other.example.org";
    auto otherEverything = movedOrigin;
    otherEverything.urls.app = "https://other.example.org/app";
    auto sameId = otherEverything;
    auto otherId = otherEverything;
    otherId.serverId = "zzz";
    auto noId = otherEverything;
    noId.serverId.reset();
    auto brokenApp = noId;
    brokenApp.urls.app = "not a url";
    auto brokenAppToo = brokenApp;
    brokenAppToo.origin = "https://third.example.org";
    const struct {
        std::optional<ShellServer> a, b;
        bool same;
    } cases[] = {
        {std::nullopt, std::nullopt, true},
        {a, std::nullopt, false},
        {std::nullopt, a, false},
        {a, a, true},
        {a, movedOrigin, true},
        {a, sameId, true},
        {a, otherId, false},
        {a, noId, false},
        {brokenApp, brokenAppToo, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ShellServer::sameServer(cases[i].a, cases[i].b), cases[i].same) << "case " << i;
}

TEST(ShellServerTest, ListsCandidateOriginsLocalNamesFirst) {
    const struct {
        std::vector<std::string> hostnames;
        std::vector<std::string> candidates;
    } cases[] = {
        {{"notes.example.org", "10-0-0-5.example.net", "has space"},
         {"https://10-0-0-5.example.net", "https://notes.example.org"}},
        {{}, {"https://notes.example.org"}},
        {{"mirror.example.org:8443", "192-168-1-20.home.example:444", "mirror.example.org:8443"},
         {"https://192-168-1-20.home.example:444", "https://notes.example.org",
          "https://mirror.example.org:8443"}},
        // A dashed address that is the whole name, or one with a fifth part, is not a local name.
        {{"10-0-0-5", "1-2-3-4-5.example.org"},
         {"https://notes.example.org", "https://10-0-0-5", "https://1-2-3-4-5.example.org"}},
        {{"https://evil.example.org", "a/b", "", "x:0"}, {"https://notes.example.org"}},
    };
    auto server = record();
    for (const auto& c : cases) {
        server.hostnames = c.hostnames;
        EXPECT_EQ(ShellServer::candidateOrigins(server), c.candidates);
    }
}

TEST(ShellServerTest, RebasesOnlyUrlsUnderTheAddedOrigin) {
    const auto server = record();
    const std::string target = "https://10-0-0-5.example.net";
    const struct {
        std::string url, rebased;
    } cases[] = {
        {"https://notes.example.org", target},
        {"https://notes.example.org/app", target + "/app"},
        {"https://notes.example.org.evil.com/app", "https://notes.example.org.evil.com/app"},
        {"https://notes.example.org:8443/app", "https://notes.example.org:8443/app"},
        {"https://cdn.example.org/x", "https://cdn.example.org/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellServer::rebased(server, target, c.url), c.rebased) << c.url;
    EXPECT_EQ(ShellServer::rebased(server, server.origin, "https://notes.example.org/app"),
              "https://notes.example.org/app");
}

TEST(ShellServerTest, PageFormShowsTheOriginInUse) {
    auto server = record();
    server.hostnames = {"10-0-0-5.example.net"};
    server.urls.convexSite = "https://site.example.org";
    EXPECT_EQ(placeOriginFromServer(server), json::parse(R"({
        "origin": "https://notes.example.org", "addedOrigin": "https://notes.example.org",
        "name": "Home notes", "version": "1.4.0", "serverId": "abc123",
        "urls": {"app": "https://notes.example.org/app", "convex": "https://notes.example.org/convex",
                 "convexSite": "https://site.example.org"}})"));
    server.active = "https://10-0-0-5.example.net";
    server.serverId.reset();
    EXPECT_EQ(placeOriginFromServer(server), json::parse(R"({
        "origin": "https://10-0-0-5.example.net", "addedOrigin": "https://notes.example.org",
        "name": "Home notes", "version": "1.4.0", "serverId": null,
        "urls": {"app": "https://10-0-0-5.example.net/app", "convex": "https://10-0-0-5.example.net/convex",
                 "convexSite": "https://site.example.org"}})"));
}

TEST(ShellServerTest, StoredFormRoundTripsAndRequiresWhatItWrites) {
    auto full = record();
    full.hostnames = {"a.example.org", "10-0-0-5.example.net"};
    full.active = "https://a.example.org";
    auto bare = record();
    bare.serverId.reset();
    for (const auto& server : {full, bare})
        EXPECT_EQ(serverFromJson(serverJson(server)), server);
    EXPECT_FALSE(serverJson(bare).contains("serverId"));
    EXPECT_FALSE(serverJson(bare).contains("active"));

    auto withExtra = serverJson(full);
    withExtra["future"] = 1;
    EXPECT_EQ(serverFromJson(withExtra), full);

    const auto stored = serverJson(full);
    for (const std::string pointer : {"/origin", "/version", "/urls", "/urls/convex", "/hostnames"}) {
        auto changed = stored;
        const json::Json::json_pointer at(pointer);
        changed[at.parent_pointer()].erase(at.back());
        EXPECT_EQ(serverFromJson(changed), std::nullopt) << "without " << pointer;
    }
    const std::vector<std::pair<std::string, json::Json>> retyped = {
        {"/name", 3},        {"/urls", "x"},   {"/urls/convexSite", 1}, {"/hostnames", "a.example.org"},
        {"/hostnames/0", 5}, {"/serverId", 7}, {"/active", true},
    };
    for (const auto& [pointer, value] : retyped) {
        auto changed = stored;
        changed[json::Json::json_pointer(pointer)] = value;
        EXPECT_EQ(serverFromJson(changed), std::nullopt) << pointer;
    }
    EXPECT_EQ(serverFromJson(json::Json::array()), std::nullopt);
}

TEST(ShellServerTest, ProblemsCarryTheirCodes) {
    const std::vector<std::pair<ShellServer::Problem, std::string>> cases = {
        {ShellServer::Problem::badAddress(), "bad_address"},
        {ShellServer::Problem::unreachable(), "unreachable"},
        {ShellServer::Problem::notQuorin(), "not_quorin"},
        {ShellServer::Problem::quorinCloud(), "quorin_cloud"},
        {ShellServer::Problem::appOutdated(), "app_outdated"},
        {ShellServer::Problem::serverOutdated(), "server_outdated"},
        {ShellServer::Problem::needsSetup(), "needs_setup"},
    };
    for (const auto& [problem, code] : cases) {
        EXPECT_EQ(problem.code, code);
        EXPECT_TRUE(problem.message.ends_with(".")) << code;
    }
}

} // namespace
} // namespace quorin
