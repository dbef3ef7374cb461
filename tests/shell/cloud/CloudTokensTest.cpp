/*
 * Checks how a token endpoint's answer becomes Tokens or a CloudError, and how Tokens are stored
 * and read back. Both helpers call tokensFromAnswer with a fixed time, so expiry times can be
 * compared exactly. A bad answer throws, whereas a stored form that can't be used decodes to
 * nullopt.
 */
#include "shell/cloud/CloudTokens.hpp"
#include "shell/CloudError.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::cloud;
using json::Json;

namespace {

// In milliseconds, while expires_in is in seconds, hence the factor of 1000 in the expected
// expiry.
constexpr double now = 1'700'000'000'000.0;

Tokens fromAnswer(int status, const Json& body, std::optional<std::string> earlier = std::nullopt) {
    return tokensFromAnswer("dropbox", status, toBytes(body.dump()), earlier, now);
}

// Returns two empty strings when nothing is thrown, so an answer accepted by mistake fails the
// comparison.
std::pair<std::string, std::string> failure(const std::string& provider, int status,
                                            const std::string& body) {
    try {
        tokensFromAnswer(provider, status, toBytes(body), std::nullopt, now);
    } catch (const CloudError& error) {
        return {error.code, error.message};
    }
    return {};
}

// 30 seconds are raised to 60, while 90.5 keeps its fraction and adds 90500 ms. The text "100"
// isn't a number, so it counts as not given and yields 3600.
TEST(CloudTokens, AnAnswersLifetimeIsAtLeastAMinuteAndAnHourWhenNotGiven) {
    const std::pair<Json, double> cases[] = {
        {{{"access_token", "a"}, {"expires_in", 30}}, 60},
        {{{"access_token", "a"}, {"expires_in", 60}}, 60},
        {{{"access_token", "a"}, {"expires_in", 14400}}, 14400},
        {{{"access_token", "a"}, {"expires_in", 90.5}}, 90.5},
        {{{"access_token", "a"}}, 3600},
        {{{"access_token", "a"}, {"expires_in", "100"}}, 3600},
    };
    for (const auto& [body, seconds] : cases)
        EXPECT_EQ(fromAnswer(200, body).expiresAt, now + seconds * 1000) << body.dump();
}

// A refresh token of the wrong type is treated like a missing one and doesn't fail the answer.
// With neither a new nor an earlier token the field stays empty.
TEST(CloudTokens, AnAnswerWithoutARefreshTokenKeepsTheEarlierOne) {
    EXPECT_EQ(fromAnswer(200, {{"access_token", "a"}}, "old"), (Tokens{"a", "old", now + 3600000}));
    EXPECT_EQ(fromAnswer(201, {{"access_token", "a"}, {"refresh_token", "new"}}, "old").refreshToken, "new");
    EXPECT_EQ(fromAnswer(200, {{"access_token", "a"}, {"refresh_token", 5}}, "old").refreshToken, "old");
    EXPECT_EQ(fromAnswer(200, {{"access_token", "a"}}).refreshToken, std::nullopt);
}

// 400 and 401 ask for a new sign-in; the other statuses here, and a 200 without a usable access
// token, are protocol errors. A refusal names the answer's error only if that is a string, so the
// object sent with 401 gives way to the status number.
TEST(CloudTokens, FailedAnswers) {
    using Failure = std::pair<std::string, std::string>;
    EXPECT_EQ(failure("dropbox", 200, R"({"access_token": ""})"),
              (Failure{"protocol", "Unexpected answer from Dropbox (200)."}));
    EXPECT_EQ(failure("dropbox", 200, "not json"),
              (Failure{"protocol", "Unexpected answer from Dropbox (200)."}));
    EXPECT_EQ(failure("dropbox", 200, R"(["access_token"])"),
              (Failure{"protocol", "Unexpected answer from Dropbox (200)."}));
    EXPECT_EQ(failure("googleDrive", 400, R"({"error": "invalid_grant"})"),
              (Failure{"reconnect", "Google Drive refused the sign-in (invalid_grant)."}));
    EXPECT_EQ(failure("dropbox", 401, R"({"error": {"tag": "x"}})"),
              (Failure{"reconnect", "Dropbox refused the sign-in (401)."}));
    EXPECT_EQ(failure("dropbox", 401, ""), (Failure{"reconnect", "Dropbox refused the sign-in (401)."}));
    EXPECT_EQ(failure("dropbox", 500, R"({"error": "x"})"),
              (Failure{"protocol", "Unexpected answer from Dropbox (500)."}));
    EXPECT_EQ(failure("dropbox", 302, ""), (Failure{"protocol", "Unexpected answer from Dropbox (302)."}));
}

TEST(CloudTokens, StoredFormRoundTripsAndRefusesOtherShapes) {
    const Tokens both{"a", "r", 1.5e12};
    const Tokens accessOnly{"a", std::nullopt, 2e12};
    EXPECT_EQ(decodeTokens(encodeTokens(both)), both);
    EXPECT_EQ(decodeTokens(encodeTokens(accessOnly)), accessOnly);
    // A missing refresh token is left out of the stored form, not written as null.
    EXPECT_EQ(json::parse(encodeTokens(accessOnly)), (Json{{"accessToken", "a"}, {"expiresAt", 2e12}}));
    // The refresh token is optional, but one of the wrong type still refuses the whole entry.
    for (const auto* text : {"", "null", "[]", R"({"expiresAt": 1})", R"({"accessToken": "a"})",
                             R"({"accessToken": "a", "expiresAt": "1"})",
                             R"({"accessToken": "a", "expiresAt": 1, "refreshToken": 2})"})
        EXPECT_EQ(decodeTokens(toBytes(text)), std::nullopt) << text;
}

} // namespace
