/*
 * Checks the filters between a page's account request and the server: which paths become an
 * address, which headers go out, which answer headers come back, and how secrets are cut from
 * text. Each test calls plain functions with fixed input and shares no state with the others. A
 * path that breaks a rule gives nullopt as a whole, while a header that breaks one is left out and
 * the rest is kept.
 */
#include "shell/accounts/ProxyRules.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::accounts;
using json::Json;

namespace {

TEST(ProxyRules, OnlyPathsThatStayUnderTheAccountEndpointsOfThePageServerResolve) {
    // The results keep the scheme and host of the base but not its /app path; the last check below
    // shows that a port is kept too.
    const std::string base = "https://quorin.example/app";
    // A url of nullopt means the path is refused. The last two cases sit on the length limit: the
    // prefix /api/auth/ has 10 characters, so 4086 more make 4096, which passes, and 4087 make
    // 4097, which does not.
    const struct {
        std::string path;
        std::optional<std::string> url;
    } cases[] = {
        {"/api/auth/get-session", "https://quorin.example/api/auth/get-session"},
        {"/api/auth/list?x=1&y=2", "https://quorin.example/api/auth/list?x=1&y=2"},
        {"/api/auth/list#part", "https://quorin.example/api/auth/list"},
        {"/api/auth/a/../b", "https://quorin.example/api/auth/b"},
        {"/api/auth/../admin", std::nullopt},
        {"/api/auth/%2e%2e/admin", std::nullopt},
        {"/api/auth/%2E%2E/admin", std::nullopt},
        {"/api/auth/a%2Fb", std::nullopt},
        {"/api/auth/a%5cb", std::nullopt},
        {"/api/auth/a%00", std::nullopt},
        {"/api/auth/a\\b", std::nullopt},
        {"/api/auth/a\tb", std::nullopt},
        {"/api/auth/a\x7f", std::nullopt},
        {"/api/other", std::nullopt},
        {"api/auth/x", std::nullopt},
        {"//evil.example/api/auth/x", std::nullopt},
        {"/api/auth/" + std::string(4086, 'a'), "https://quorin.example/api/auth/" + std::string(4086, 'a')},
        {"/api/auth/" + std::string(4087, 'a'), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveProxyPath(c.path, base), c.url) << c.path;
    EXPECT_EQ(resolveProxyPath("/api/auth/x", "http://127.0.0.1:3000"), "http://127.0.0.1:3000/api/auth/x");
}

TEST(ProxyRules, OnlyTheFiveHeadersGoOutWithSafeValuesUnderLowerCaseNames) {
    const Json page{{"Content-Type", "application/json"},
                    {"ACCEPT", "text/plain"},
                    {"accept", "application/json"},
                    {"Authorization", "Bearer page"},
                    {"cookie", "a=b"},
                    {"Origin", "https://evil.example"},
                    {"pragma", "no-cache\r\nX-Evil: 1"},
                    {"cache-control", std::string(1001, 'a')},
                    {"accept-language", std::string(1000, 'a')},
                    {"content-length", "5"},
                    {"accept-encoding", 7}};
    const auto kept = proxyRequestHeaders(page);
    EXPECT_EQ(kept.get("content-type"), "application/json");
    EXPECT_EQ(kept.all("accept").size(), 1u);
    EXPECT_EQ(kept.get("accept-language"), std::string(1000, 'a'));
    for (const auto* dropped :
         {"authorization", "cookie", "origin", "pragma", "cache-control", "content-length"})
        EXPECT_EQ(kept.get(dropped), std::nullopt) << dropped;
    EXPECT_EQ(kept.fields().size(), 3u);
    EXPECT_TRUE(proxyRequestHeaders(Json::array({"accept"})).fields().empty());
}

TEST(ProxyRules, CookiesAndTokensOfTheAnswerStayHidden) {
    const HttpHeaders answer{{"Set-Cookie", "a=b"},      {"SET-COOKIE2", "c=d"}, {"Set-Auth-Token", "secret"},
                             {"Location", "/elsewhere"}, {"X-One", "1"},         {"x-one", "2"}};
    // Of the two x-one values the later one stays, since the result has one entry for a name.
    EXPECT_EQ(proxyResponseHeaders(answer), (Json{{"location", "/elsewhere"}, {"x-one", "2"}}));
}

TEST(ProxyRules, EveryCopyOfASecretLongEnoughIsRemoved) {
    const std::string token = "abcdefghijklmnop.qrstuvwxyz+/=0123";
    // The same token percent-encoded, as it would stand in a query: the dot, plus, slash and
    // equals sign are escaped.
    const std::string encoded = "abcdefghijklmnop%2Eqrstuvwxyz%2B%2F%3D0123";
    EXPECT_EQ(redactSecrets("a" + token + "b" + encoded + "c", {token}), "abc");
    // The piece before the dot has 16 characters and counts as a secret of its own. The spaces on
    // both sides of it stay, so two are left.
    EXPECT_EQ(redactSecrets("x abcdefghijklmnop y", {token}), "x  y");
    // A first piece of 15 characters is not a secret of its own.
    const std::string shortHead = "abcdefghijklmno.rest-of-the-token";
    EXPECT_EQ(redactSecrets("abcdefghijklmno", {shortHead}), "abcdefghijklmno");
    // An absent secret is skipped, and a token with a short first piece is still removed as a
    // whole.
    EXPECT_EQ(redactSecrets("..." + shortHead, {std::nullopt, shortHead}), "...");
    // The longest copy goes first, so a shorter one inside it leaves nothing behind.
    EXPECT_EQ(redactSecrets(token, {std::string("abcdefghijklmnop"), token}), "");
}

} // namespace
