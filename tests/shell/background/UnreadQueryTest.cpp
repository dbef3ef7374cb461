#include "shell/background/UnreadQuery.hpp"
#include "shell/background/JwtExpiry.hpp"

#include "platform/Base64.hpp"
#include "platform/Json.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorin::background {
namespace {

// The payload in base64url without padding, as tokens carry it.
std::string payload(const std::string& json) {
    auto text = base64::encode(asBytes(json));
    while (text.ends_with('='))
        text.pop_back();
    for (auto& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return text;
}

std::optional<double> expirySeconds(const std::string& token) {
    const auto expiry = jwtExpiry(token);
    if (!expiry) return std::nullopt;
    return std::chrono::duration<double>(expiry->time_since_epoch()).count();
}

TEST(JwtExpiryTest, ReadsExpFromTheSecondPiece) {
    EXPECT_EQ(expirySeconds("h." + payload(R"({"exp":1700000000})") + ".s"), 1700000000.0);
    EXPECT_EQ(expirySeconds("h." + payload(R"({"exp":1700000000.5,"sub":"x"})") + ".s"), 1700000000.5);
    // Empty pieces are dropped before the payload is picked.
    EXPECT_EQ(expirySeconds(".h.." + payload(R"({"exp":42})")), 42.0);
}

TEST(JwtExpiryTest, PayloadNeedingUrlAlphabetAndPaddingStillDecodes) {
    // "?>" and "~~" make "-" and "_" in base64url; the odd length needs padding back.
    const auto token = "h." + payload(R"({"a":"?>~~~","exp":7})") + ".s";
    ASSERT_NE(token.find_first_of("-_"), std::string::npos);
    EXPECT_EQ(expirySeconds(token), 7.0);
}

TEST(JwtExpiryTest, TokensWithoutAReadableExpiryHaveNone) {
    const std::vector<std::string> tokens = {
        "",
        "onlyonepiece",
        payload(R"({"exp":42})"),
        "h.!!!notbase64.s",
        "h." + payload("not json") + ".s",
        "h." + payload("[1,2]") + ".s",
        "h." + payload(R"({"iat":1})") + ".s",
        "h." + payload(R"({"exp":"1700000000"})") + ".s",
        "h." + payload(R"({"exp":true})") + ".s",
        "h." + payload(R"({"exp":1e300})") + ".s",
    };
    for (const auto& token : tokens)
        EXPECT_EQ(jwtExpiry(token), std::nullopt) << token;
}

HttpResponse answer(int status, const std::string& body) {
    return HttpResponse{status, {}, "", toBytes(body)};
}

TEST(UnreadQueryTest, CountComesOnlyFromASuccessfulNumericValue) {
    const std::vector<std::tuple<int, std::string, std::optional<std::int64_t>>> cases = {
        {200, R"({"status":"success","value":4})", 4},
        {200, R"({"status":"success","value":-3})", 0},
        {200, R"({"status":"success","value":2.9})", 2},
        {200, R"({"status":"success","value":-0.5})", 0},
        {204, R"({"status":"success","value":0,"logLines":[]})", 0},
        {200, R"({"status":"success","value":18446744073709551615})", 1000000000000000000},
        {200, R"({"status":"success","value":1e300})", 1000000000000000000},
        {200, R"({"status":"error","value":4})", std::nullopt},
        {200, R"({"status":"success"})", std::nullopt},
        {200, R"({"status":"success","value":"4"})", std::nullopt},
        {200, R"({"status":"success","value":true})", std::nullopt},
        {200, R"({"status":true,"value":4})", std::nullopt},
        {200, R"([4])", std::nullopt},
        {200, "not json", std::nullopt},
        {500, R"({"status":"success","value":4})", std::nullopt},
        {302, R"({"status":"success","value":4})", std::nullopt},
    };
    for (const auto& [status, body, expected] : cases)
        EXPECT_EQ(unreadCount(answer(status, body)), expected) << status << " " << body;
}

TEST(UnreadQueryTest, RequestPostsTheNamedQueryWithTheBearerToken) {
    const auto request = unreadRequest("https://happy-otter.convex.cloud", "jwt.value.sig");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, "https://happy-otter.convex.cloud/api/query");
    EXPECT_EQ(request.headers.get("Content-Type"), "application/json");
    EXPECT_EQ(request.headers.get("Authorization"), "Bearer jwt.value.sig");
    EXPECT_EQ(request.timeLimit, std::chrono::milliseconds(20000));
    EXPECT_EQ(json::parse(request.body), (json::Json{{"path", "notifications:unreadCount"},
                                                     {"args", json::Json::object()},
                                                     {"format", "json"}}));
}

TEST(UnreadQueryTest, QueryPathIsAppendedAsOneMoreComponent) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://b.example", "https://b.example/api/query"},
        {"https://b.example/", "https://b.example/api/query"},
        {"http://nas.local:3210/convex", "http://nas.local:3210/convex/api/query"},
        {"http://nas.local:3210/convex/?x=1", "http://nas.local:3210/convex/api/query?x=1"},
    };
    for (const auto& [backend, expected] : cases)
        EXPECT_EQ(queryAddress(backend), expected);
}

TEST(UnreadQueryTest, BackendAddressNeedsAHost) {
    EXPECT_EQ(backendAddress("https://b.example"), "https://b.example");
    EXPECT_EQ(backendAddress("not a url"), std::nullopt);
    EXPECT_EQ(backendAddress(""), std::nullopt);
    EXPECT_EQ(backendAddress("/relative/path"), std::nullopt);
}

} // namespace
} // namespace quorin::background
