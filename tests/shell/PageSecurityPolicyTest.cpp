/*
 * Pins the content security policy string built for a page from its mode, the service origin,
 * extra origins, an optional self-hosted server and a flag. Local pages are compared as a whole
 * string, account pages by the directives that differ.
 */
#include "shell/PageSecurityPolicy.hpp"

#include "shell/servers/ShellServer.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

TEST(PageSecurityPolicy, LocalPagesConnectOnlyToThemselves) {
    const std::vector<std::string> extra = {"https://extra.example.test"};
    // Extra origins and a true flag are passed too, yet connect-src stays at 'self' for a local
    // page.
    EXPECT_EQ(
        pageSecurityPolicy({"local", "https://app.quorin.com", extra, nullptr, true}),
        "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; "
        "img-src 'self' data: blob: https:; media-src 'self' blob:; font-src 'self'; connect-src 'self'; "
        "frame-src https:; worker-src 'self' blob:; object-src 'none'; base-uri 'self'; form-action 'self'");
}

TEST(PageSecurityPolicy, AccountPagesReachTheServiceAndSignInOpensTheWeb) {
    // The service origin is repeated among the extras but must appear once in connect-src.
    const std::vector<std::string> extra = {"https://extra.example.test", "https://app.quorin.com"};
    const auto policy = pageSecurityPolicy({"account", "https://app.quorin.com", extra, nullptr, true});
    EXPECT_NE(policy.find("; media-src 'self' blob: https:; "), std::string::npos);
    EXPECT_NE(
        policy.find("; connect-src 'self' https://app.quorin.com https://*.convex.cloud wss://*.convex.cloud "
                    "https://*.convex.site https://extra.example.test https: http:; "),
        std::string::npos)
        << policy;
}

TEST(PageSecurityPolicy, AnAccountPageOfASelfHostedServerReachesThatServerOnly) {
    const std::vector<std::string> extra = {"https://extra.example.test"};
    ShellServer server;
    server.origin = "https://notes.example.org";
    server.urls = {"https://notes.example.org", "https://notes.example.org/api",
                   "https://notes.example.org/site"};
    const auto policy = pageSecurityPolicy({"account", "https://app.quorin.com", extra, &server, false});
    // The wss source comes from the server's origin, and the /api and /site URLs add nothing as
    // they share it. The surrounding semicolons pin the whole directive.
    EXPECT_NE(policy.find("; connect-src 'self' https://notes.example.org wss://notes.example.org; "),
              std::string::npos)
        << policy;
}

} // namespace
