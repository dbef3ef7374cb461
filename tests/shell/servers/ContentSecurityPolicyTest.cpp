/*
 * Checks the Content-Security-Policy text that ShellServer builds for a page, and the connect
 * sources it derives from a server's URLs and hostnames. Outside account mode the whole policy is
 * compared as one string. In account mode connectList extracts the connect-src sources, and their
 * order is compared as well as their content. The last test calls connectSources directly with
 * unusual URLs.
 */
#include "shell/servers/ShellServer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorin {
namespace {

using Sources = std::vector<std::string>;

// The three URLs share one origin, so by default a server contributes a single http and ws pair.
// Tests that need separate origins overwrite urls afterwards.
ShellServer serverAt(const std::string& origin, std::vector<std::string> hostnames = {}) {
    ShellServer server;
    server.origin = origin;
    server.name = "Attic";
    server.version = "1.0.0";
    server.urls = {origin, origin + "/convex", origin + "/site"};
    server.hostnames = std::move(hostnames);
    return server;
}

// The connect-src directive's sources.
Sources connectList(const std::string& policy) {
    const auto start = policy.find("connect-src ");
    EXPECT_NE(start, std::string::npos) << policy;
    const auto end = policy.find(';', start);
    Sources sources;
    // "connect-src " is 12 characters long, so both the start and the length are shifted by 12 to
    // leave just the sources.
    std::string rest = policy.substr(start + 12, end - start - 12);
    // For "'self' https:" the first pass takes characters 0 to 5 and moves to 7; the second finds
    // no space, takes the rest up to 13 and moves to 14, which ends the loop. A doubled or
    // trailing space would yield an empty source and fail the comparison.
    for (std::size_t at = 0; at <= rest.size();) {
        const auto space = std::min(rest.find(' ', at), rest.size());
        sources.push_back(rest.substr(at, space - at));
        at = space + 1;
    }
    return sources;
}

// Extra sources, a server and the sign-in flag are all passed in, and none of them may widen the
// policy in these modes.
TEST(ContentSecurityPolicyTest, APageOutsideAccountModeTalksToItselfAlone) {
    const ShellServer server = serverAt("https://notes.example.org");
    for (const auto* mode : {"local", "unset", ""}) {
        EXPECT_EQ(
            ShellServer::contentSecurityPolicy(mode, "https://app.quorin.app", {"https://extra.example.org"},
                                               &server, true),
            "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: blob: https:; media-src 'self' blob:; font-src 'self'; connect-src 'self'; "
            "frame-src https:; worker-src 'self' blob:; object-src 'none'; base-uri 'self'; "
            "form-action 'self'")
            << mode;
    }
}

TEST(ContentSecurityPolicyTest, AnAccountPageConnectsToItsBackend) {
    const auto onServer = serverAt("https://notes.example.org");
    // The dashed name is second in the list here but is expected first in the policy, so the
    // result does not simply follow the order of hostnames.
    const auto dashed = serverAt("https://notes.example.org", {"notes.example.org", "10-0-0-5.example.net"});
    const struct {
        const char* what;
        const ShellServer* server;
        Sources extra;
        bool signIn;
        Sources expected;
    } cases[] = {
        {"the hosted service",
         nullptr,
         {},
         false,
         {"'self'", "https://app.quorin.app", "https://*.convex.cloud", "wss://*.convex.cloud",
          "https://*.convex.site"}},
        {"the hosted service with extra sources, one repeated",
         nullptr,
         {"https://extra.example.org", "https://app.quorin.app"},
         false,
         {"'self'", "https://app.quorin.app", "https://*.convex.cloud", "wss://*.convex.cloud",
          "https://*.convex.site", "https://extra.example.org"}},
        {"signing in to the hosted service",
         nullptr,
         {"https://extra.example.org"},
         true,
         {"'self'", "https://app.quorin.app", "https://*.convex.cloud", "wss://*.convex.cloud",
          "https://*.convex.site", "https://extra.example.org", "https:", "http:"}},
        {"a self-hosted server, without the extra sources",
         &onServer,
         {"https://extra.example.org"},
         false,
         {"'self'", "https://notes.example.org", "wss://notes.example.org"}},
        {"signing in to a self-hosted server",
         &onServer,
         {},
         true,
         {"'self'", "https://notes.example.org", "wss://notes.example.org", "https:", "http:"}},
        {"a name spelling out a local address first",
         &dashed,
         {},
         false,
         {"'self'", "https://10-0-0-5.example.net", "wss://10-0-0-5.example.net", "https://notes.example.org",
          "wss://notes.example.org"}},
    };
    // With no server the hosted origin and the extra sources apply, and a repeated source is
    // listed once. With a server both are left out in favour of its own origins. Signing in
    // appends the bare schemes https: and http:, which in a policy match any host.
    for (const auto& c : cases) {
        const auto policy = ShellServer::contentSecurityPolicy("account", "https://app.quorin.app", c.extra,
                                                               c.server, c.signIn);
        EXPECT_EQ(connectList(policy), c.expected) << c.what;
        // Including the semicolons on both sides makes this match the complete directive. Unlike
        // the policy outside account mode, it also allows https: media.
        EXPECT_NE(policy.find("; media-src 'self' blob: https:; "), std::string::npos) << c.what;
    }
}

TEST(ContentSecurityPolicyTest, ConnectSourcesKeepPortsBracketsAndPlainSchemes) {
    auto server = serverAt("http://[fd00::5]:8080");
    server.urls.convexSite = "https://site.example.org:8443/x";
    // A URL that cannot be parsed adds no source and does not disturb the others. The path /x of
    // the site URL is dropped while its port stays.
    server.urls.convex = "not a url";
    EXPECT_EQ(ShellServer::connectSources(server),
              (Sources{"http://[fd00::5]:8080", "ws://[fd00::5]:8080", "https://site.example.org:8443",
                       "wss://site.example.org:8443"}));

    // Every URL under the added origin moves onto each candidate; one elsewhere stays put.
    auto named = serverAt("https://notes.example.org", {"192-168-1-9.example.net:8443"});
    named.urls.convexSite = "https://site.example.org";
    // Sources are gathered one candidate at a time. The dashed host comes first with its port,
    // followed by the separate site origin, then the added origin; the site is not repeated for
    // that second candidate.
    EXPECT_EQ(ShellServer::connectSources(named),
              (Sources{"https://192-168-1-9.example.net:8443", "wss://192-168-1-9.example.net:8443",
                       "https://site.example.org", "wss://site.example.org", "https://notes.example.org",
                       "wss://notes.example.org"}));
}

} // namespace
} // namespace quorin
