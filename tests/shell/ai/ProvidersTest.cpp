/*
 * Checks the HTTP requests built for the three providers and the rule on where they may go. One
 * AiRequest is turned by buildProviderRequest into an address, headers and a JSON body whose shape
 * differs by provider; the tests parse that body and compare it whole, so an extra field fails as
 * surely as a missing one. Probes, the short requests built with the flag set to true, get their
 * own table. isProviderAddress is then checked directly against the same endpoints. Nothing is
 * sent over a network.
 */
#include "shell/ai/Providers.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace quorin;
using namespace quorin::ai;
using json::Json;

namespace {

// A request with just the messages filled in. Model, system text, limit, temperature and the JSON
// wish stay at their defaults, so a test sets what it is about.
AiRequest conversation() {
    AiRequest request;
    request.provider = "openai";
    request.messages = {{"user", "Plan a trip."}, {"assistant", "Where to?"}, {"user", "Lisbon."}};
    return request;
}

// Bodies are compared as parsed JSON, so key order and spacing in the text do not matter.
Json bodyOf(const HttpRequest& request) {
    return json::parse(request.body);
}

// Shared and constant. A test that needs another address changes a copy.
const auto endpoints = ProviderEndpoints::publicHosts();

// The whole request each provider gets for one rich request: address, headers and body.
TEST(ProviderRequests, GoldenStreamingRequests) {
    auto request = conversation();
    request.model = "m:2";
    request.system = "Be brief.";
    // Each streaming body below asks for 2148 tokens: the 100 wanted here plus 2048 of headroom.
    request.maxTokens = 100;
    // Reaches just the Google body. The OpenAI and Anthropic bodies expected below have no
    // temperature field.
    request.temperature = 0.25;
    request.json = true;
    // The system text comes first, then a blank line, then the JSON instruction. It is sent to all
    // three providers, including the two that also get a JSON format setting.
    const std::string instructions =
        "Be brief.\n\nAnswer with one JSON value only: no Markdown fences, no text before or after it.";
    // OpenAI and Anthropic take the messages in this form. Google needs its own list, where the
    // role "assistant" becomes "model" and the text sits in parts.
    const Json input = Json::array({{{"role", "user"}, {"content", "Plan a trip."}},
                                    {{"role", "assistant"}, {"content", "Where to?"}},
                                    {{"role", "user"}, {"content", "Lisbon."}}});
    struct Case {
        std::string provider;
        std::string url;
        HttpHeaders headers;
        Json body;
    };
    // Because Google puts the model into the path, the colon in "m:2" has to be escaped as %3A;
    // unescaped, it would run into the colon before streamGenerateContent. The other two carry the
    // model in the body unchanged.
    const std::vector<Case> cases = {
        {"openai",
         "https://api.openai.com/v1/responses",
         {{"content-type", "application/json"}, {"authorization", "Bearer sk-test-key"}},
         {{"model", "m:2"},
          {"input", input},
          {"stream", true},
          {"store", false},
          {"reasoning", {{"effort", "low"}}},
          {"instructions", instructions},
          {"max_output_tokens", 2148},
          {"text", {{"format", {{"type", "json_object"}}}}}}},
        {"anthropic",
         "https://api.anthropic.com/v1/messages",
         {{"content-type", "application/json"},
          {"x-api-key", "sk-test-key"},
          {"anthropic-version", "2023-06-01"}},
         {{"model", "m:2"},
          {"max_tokens", 2148},
          {"messages", input},
          {"stream", true},
          {"system", instructions}}},
        {"google",
         "https://generativelanguage.googleapis.com/v1beta/models/m%3A2:streamGenerateContent?alt=sse",
         {{"content-type", "application/json"}, {"x-goog-api-key", "sk-test-key"}},
         {{"contents", Json::array({{{"role", "user"}, {"parts", Json::array({{{"text", "Plan a trip."}}})}},
                                    {{"role", "model"}, {"parts", Json::array({{{"text", "Where to?"}}})}},
                                    {{"role", "user"}, {"parts", Json::array({{{"text", "Lisbon."}}})}}})},
          {"generationConfig",
           {{"temperature", 0.25}, {"maxOutputTokens", 2148}, {"responseMimeType", "application/json"}}},
          {"systemInstruction", {{"parts", Json::array({{{"text", instructions}}})}}}}},
    };
    for (const auto& test : cases) {
        request.provider = test.provider;
        const auto http = buildProviderRequest(test.provider, request, "sk-test-key", false, endpoints);
        EXPECT_EQ(http.method, "POST") << test.provider;
        EXPECT_EQ(http.url, test.url) << test.provider;
        EXPECT_EQ(http.headers, test.headers) << test.provider;
        EXPECT_EQ(bodyOf(http), test.body) << test.provider;
        // No redirect is followed, so the key in the headers does not travel on to an address that
        // was not checked.
        EXPECT_EQ(http.redirects.maxFollowed, 0) << test.provider;
        EXPECT_EQ(http.idleLimit, std::chrono::seconds(90)) << test.provider;
    }
}

TEST(ProviderRequests, GoldenProbes) {
    auto request = conversation();
    request.messages = {{"user", "Say OK."}};
    // Large on purpose: a probe ignores it. The expected limits are 16 for OpenAI and 8 for the
    // other two, without the headroom.
    request.maxTokens = 5000;
    request.json = true;
    const Json said = Json::array({{{"role", "user"}, {"content", "Say OK."}}});
    struct Case {
        std::string provider;
        std::string url;
        Json body;
    };
    // No model is set in the request, so these rows also fix the default model of each provider.
    // Streaming is off, which for Google means another method name in the path and no alt=sse.
    const std::vector<Case> cases = {
        {"openai",
         "https://api.openai.com/v1/responses",
         {{"model", "gpt-6.1-sol"},
          {"input", said},
          {"stream", false},
          {"store", false},
          {"reasoning", {{"effort", "low"}}},
          {"instructions",
           "Answer with one JSON value only: no Markdown fences, no text before or after it."},
          {"max_output_tokens", 16},
          {"text", {{"format", {{"type", "json_object"}}}}}}},
        {"anthropic",
         "https://api.anthropic.com/v1/messages",
         {{"model", "claude-sonnet-5-5"},
          {"max_tokens", 8},
          {"messages", said},
          {"stream", false},
          {"system", "Answer with one JSON value only: no Markdown fences, no text before or after it."}}},
        {"google",
         "https://generativelanguage.googleapis.com/v1beta/models/gemini-3.8-flash:generateContent",
         {{"contents", Json::array({{{"role", "user"}, {"parts", Json::array({{{"text", "Say OK."}}})}}})},
          {"generationConfig", {{"maxOutputTokens", 8}, {"responseMimeType", "application/json"}}},
          {"systemInstruction",
           {{"parts", Json::array({{{"text", "Answer with one JSON value only: no Markdown fences, no text "
                                             "before or after it."}}})}}}}},
    };
    for (const auto& test : cases) {
        request.provider = test.provider;
        const auto http = buildProviderRequest(test.provider, request, "k", true, endpoints);
        EXPECT_EQ(http.url, test.url) << test.provider;
        EXPECT_EQ(bodyOf(http), test.body) << test.provider;
        // A probe may stay silent for 30 seconds, against 90 for a streamed answer.
        EXPECT_EQ(http.idleLimit, std::chrono::seconds(30)) << test.provider;
    }
}

TEST(ProviderRequests, WithoutLimitOrJsonNoLimitFieldsOrFormatsAreSent) {
    auto request = conversation();
    // Set so that its absence from the OpenAI and Anthropic bodies means something.
    request.temperature = 1.5;
    const auto openai = bodyOf(buildProviderRequest("openai", request, "k", false, endpoints));
    EXPECT_FALSE(openai.contains("max_output_tokens"));
    EXPECT_FALSE(openai.contains("text"));
    EXPECT_FALSE(openai.contains("instructions"));
    EXPECT_FALSE(openai.contains("temperature"));
    const auto anthropic = bodyOf(buildProviderRequest("anthropic", request, "k", false, endpoints));
    // Anthropic's API requires max_tokens, so a default goes out where OpenAI's limit field is
    // simply left away.
    EXPECT_EQ(anthropic.at("max_tokens"), 8192);
    EXPECT_FALSE(anthropic.contains("system"));
    EXPECT_FALSE(anthropic.contains("temperature"));
    const auto google = bodyOf(buildProviderRequest("google", request, "k", false, endpoints));
    EXPECT_EQ(google.at("generationConfig"), (Json{{"temperature", 1.5}}));
    EXPECT_FALSE(google.contains("systemInstruction"));
    // With no temperature, limit or format left, generationConfig is still sent, as an empty
    // object.
    request.temperature.reset();
    EXPECT_EQ(bodyOf(buildProviderRequest("google", request, "k", false, endpoints)).at("generationConfig"),
              Json::object());
}

TEST(ProviderRequests, TheLargestTokenLimitGetsItsHeadroom) {
    auto request = conversation();
    // The headroom is added on top and not capped at this value: 32768 + 2048 = 34816.
    request.maxTokens = 32768;
    EXPECT_EQ(bodyOf(buildProviderRequest("openai", request, "k", false, endpoints)).at("max_output_tokens"),
              34816);
}

TEST(ProviderRequests, ABadModelOrAnotherAddressIsRefused) {
    auto request = conversation();
    request.model = "../admin";
    try {
        buildProviderRequest("openai", request, "k", false, endpoints);
        // Reached just when nothing was thrown. Without it, an accepted model would let the test
        // pass unnoticed.
        ADD_FAILURE() << "a bad model was sent";
    } catch (const AiError& error) {
        EXPECT_STREQ(error.what(), "That isn't a model name Vesk AI can use.");
    }
    // Back to the default model, so that the address is the one thing left to refuse.
    request.model.reset();
    auto elsewhere = endpoints;
    // In a URL, what stands before the @ is a user name, so this would really lead to evil.example
    // although it begins with the right host.
    elsewhere.origins["openai"].host = "api.openai.com@evil.example";
    try {
        buildProviderRequest("openai", request, "k", false, elsewhere);
        ADD_FAILURE() << "an address with a user name was sent";
    } catch (const AiError& error) {
        EXPECT_STREQ(error.what(), "Vesk AI only talks to the provider's own address.");
    }
}

TEST(ProviderAddress, OnlyTheProvidersOwnHostOverHttps) {
    struct Case {
        std::string url;
        std::string provider;
        bool allowed;
    };
    // The scheme, host and port must agree with the provider's own origin. Even :443, the HTTPS
    // default, is refused when written out, and so are user names. A longer host that merely
    // begins with the right one fails, as does another provider's host. A provider without an
    // origin, here on-device, has no valid address.
    const std::vector<Case> cases = {
        {"https://api.openai.com/v1/responses", "openai", true},
        {"https://api.anthropic.com/v1/messages", "anthropic", true},
        {"https://generativelanguage.googleapis.com/v1beta/models/x:generateContent", "google", true},
        {"http://api.openai.com/v1/responses", "openai", false},
        {"https://api.openai.com:443/v1/responses", "openai", false},
        {"https://api.openai.com:8443/v1/responses", "openai", false},
        {"https://user@api.openai.com/v1/responses", "openai", false},
        {"https://user:pw@api.openai.com/v1/responses", "openai", false},
        {"https://api.openai.com.evil.example/v1", "openai", false},
        {"https://evil.example/v1/responses", "openai", false},
        {"https://api.anthropic.com/v1/messages", "openai", false},
        {"https://api.openai.com/v1/responses", "on-device", false},
        {"not an address", "openai", false},
        {"", "openai", false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(isProviderAddress(test.url, test.provider, endpoints), test.allowed) << test.url;
}

TEST(ProviderAddress, AnInjectedOriginMatchesWithItsPortOnly) {
    // Replaces the public hosts rather than adding to them: OpenAI's real address is refused here,
    // and Anthropic, which is not listed, has no address. Plain http is accepted because this
    // origin names it, and the port has to match exactly.
    ProviderEndpoints loopback{{{"openai", {"http", "127.0.0.1", 8123}}}};
    EXPECT_EQ(loopback.origin("openai"), "http://127.0.0.1:8123");
    EXPECT_TRUE(isProviderAddress("http://127.0.0.1:8123/v1/responses", "openai", loopback));
    EXPECT_FALSE(isProviderAddress("http://127.0.0.1:8124/v1/responses", "openai", loopback));
    EXPECT_FALSE(isProviderAddress("http://127.0.0.1/v1/responses", "openai", loopback));
    EXPECT_FALSE(isProviderAddress("https://api.openai.com/v1/responses", "openai", loopback));
    EXPECT_FALSE(isProviderAddress("http://127.0.0.1:8123/v1/messages", "anthropic", loopback));
}

} // namespace
