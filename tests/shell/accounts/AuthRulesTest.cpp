/*
 * Checks the rules of the sign-in flow that need no network: PKCE pairs and states, the shape of
 * session tokens, reading the code out of a callback address, request origins and JWT expiry. The
 * last test covers the cache that relies on that expiry to decide how long a backend token may be
 * used. Times are passed in as values, so no test waits or reads the clock.
 */
#include "shell/accounts/AuthRules.hpp"
#include "shell/accounts/BackendTokenCache.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace quorin;
using namespace quorin::accounts;
using namespace std::chrono_literals;

namespace {

// The signature is plain text, which is enough because reading the expiry does not verify it; only
// the number of pieces and the payload matter.
std::string jwtWithPayload(const std::string& payload) {
    return base64Url(R"({"alg":"none"})") + "." + base64Url(payload) + ".signature";
}

// Takes fractions of a second too, as an expiry such as 1700000000.5 must keep its half second.
std::chrono::system_clock::time_point at(double seconds) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(seconds)));
}

TEST(AuthRules, ThePkceChallengeIsTheUnpaddedUrlSafeSha256OfTheVerifier) {
    // The example pair of the PKCE standard.
    EXPECT_EQ(pkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    const auto pair = makePkce();
    // 43 characters is the shortest verifier that PKCE allows.
    EXPECT_EQ(pair.verifier.size(), 43u);
    EXPECT_EQ(pair.challenge, pkceChallenge(pair.verifier));
    // Each sign-in needs a verifier of its own, so two calls must not give the same one.
    EXPECT_NE(makePkce().verifier, pair.verifier);
    const auto state = makeState();
    EXPECT_EQ(state.size(), 32u);
    // The state travels in a query string, so it must not contain characters that would need
    // escaping there.
    EXPECT_EQ(state.find_first_of("+/="), std::string::npos);
}

TEST(AuthRules, SessionTokensHaveTheirShape) {
    // Both length limits are inclusive: 16 and 1024 characters pass, 15 and 1025 do not. A space,
    // a line break or a percent sign makes the token invalid at any length.
    const struct {
        std::string token;
        bool valid;
    } cases[] = {
        {std::string(16, 'a'), true},    {std::string(15, 'a'), false}, {std::string(1024, 'a'), true},
        {std::string(1025, 'a'), false}, {"abc.DEF_123~+/=-xyz", true}, {"abcdefgh ijklmnopq", false},
        {"abcdefghijklmnop\n", false},   {"abcdefghijklmnop%", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSessionToken(c.token), c.valid) << c.token;
}

TEST(AuthRules, OnlyACallbackOfTheFlowWithAShortEnoughCodeGivesTheCode) {
    const std::string state = "S1";
    const std::string code128(128, 'c');
    // When `state` is repeated, the first one decides, and it is compared with regard to case. An
    // `error` parameter rules out the code even if one is present. `code=` gives an empty string
    // while a bare `code` gives none, and a code may have at most 128 characters. The value is
    // percent-decoded, so `a%2Bb` becomes `a+b`, and host and path must match exactly, without a
    // trailing slash.
    const struct {
        std::string callback;
        std::optional<std::string> code;
    } cases[] = {
        {"quorin://auth/callback?state=S1&code=abc", "abc"},
        {"quorin://auth/callback?code=abc&state=S1&state=other", "abc"},
        {"quorin://auth/callback?state=other&state=S1&code=abc", std::nullopt},
        {"quorin://auth/callback?state=s1&code=abc", std::nullopt},
        {"quorin://auth/callback?code=abc", std::nullopt},
        {"quorin://auth/callback?state=S1&code=abc&error=access_denied", std::nullopt},
        {"quorin://auth/callback?state=S1", std::nullopt},
        {"quorin://auth/callback?state=S1&code", std::nullopt},
        {"quorin://auth/callback?state=S1&code=", ""},
        {"quorin://auth/callback?state=S1&code=" + code128, code128},
        {"quorin://auth/callback?state=S1&code=" + code128 + "c", std::nullopt},
        {"quorin://auth/callback?state=S1&code=a%2Bb", "a+b"},
        {"quorin://oauth/callback?state=S1&code=abc", std::nullopt},
        {"quorin://auth/callback/?state=S1&code=abc", std::nullopt},
        {"quorin://auth/callback", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(callbackCode(c.callback, state), c.code) << c.callback;
}

TEST(AuthRules, RequestOriginsNameSchemeHostAndAStatedPort) {
    EXPECT_EQ(requestOrigin("https://quorin.example/app/x?y=1"), "https://quorin.example");
    EXPECT_EQ(requestOrigin("http://127.0.0.1:8080/api/auth/x"), "http://127.0.0.1:8080");
    // An IPv6 host keeps its brackets, since without them the port could not be told from the
    // address.
    EXPECT_EQ(requestOrigin("http://[fd00::1]:3000/api"), "http://[fd00::1]:3000");
    EXPECT_EQ(requestOrigin("https://[fd00::1]/api"), "https://[fd00::1]");
}

TEST(AuthRules, AJwtExpiryComesFromTheMiddlePiece) {
    EXPECT_EQ(jwtExpiry(jwtWithPayload(R"({"exp":1700000000})")), at(1700000000));
    EXPECT_EQ(jwtExpiry(jwtWithPayload(R"({"exp":1700000000.5})")), at(1700000000.5));
    // 10 bytes of payload need two "=" of padding once decoded back.
    EXPECT_EQ(jwtWithPayload(R"({"exp":1})").find('='), std::string::npos);
    EXPECT_EQ(jwtExpiry(jwtWithPayload(R"({"exp":1})")), at(1));
    // A token must have exactly three pieces. A fourth piece, a missing one, an expiry that is not
    // a number, a payload that is not an object or undecodable text all give no expiry instead of
    // throwing.
    EXPECT_EQ(jwtExpiry(jwtWithPayload(R"({"exp":1})") + ".more"), std::nullopt);
    EXPECT_EQ(jwtExpiry(jwtWithPayload(R"({"exp":"1"})")), std::nullopt);
    EXPECT_EQ(jwtExpiry(jwtWithPayload(R"([1])")), std::nullopt);
    EXPECT_EQ(jwtExpiry("header.not*base64.signature"), std::nullopt);
    EXPECT_EQ(jwtExpiry("only.two"), std::nullopt);
}

TEST(BackendTokenCache, ATokenServesItsSessionUntilFiveMinutesBeforeItsExpiry) {
    BackendTokenCache cache;
    const auto token = jwtWithPayload(R"({"exp":10000})");
    cache.remember(token, "session-a");
    // At 9699 the token has 301 seconds left and is served; at 9700 exactly 300 remain, which is
    // already too few.
    EXPECT_EQ(cache.cached("session-a", at(10000 - 301)), token);
    EXPECT_EQ(cache.cached("session-a", at(10000 - 300)), std::nullopt);
    // Even a token with plenty of time left is not given to a session other than the one it was
    // stored for.
    EXPECT_EQ(cache.cached("session-b", at(0)), std::nullopt);

    // A token without an expiry is not kept, and it also displaces the good one stored before.
    // Asking at time 0 rules out age as the reason.
    cache.remember(jwtWithPayload(R"({"sub":"no expiry"})"), "session-a");
    EXPECT_EQ(cache.cached("session-a", at(0)), std::nullopt);
    cache.remember(token, "session-a");
    // Remembering a token without a session likewise leaves nothing behind for `session-a`, which
    // is why the cache is filled again before each of these steps.
    cache.remember(token, std::nullopt);
    EXPECT_EQ(cache.cached("session-a", at(0)), std::nullopt);
    cache.remember(token, "session-a");
    cache.clear();
    EXPECT_EQ(cache.cached("session-a", at(0)), std::nullopt);
}

} // namespace
