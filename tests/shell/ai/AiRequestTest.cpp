/*
 * Checks the path of an AI request from the page's JSON to its parsed record, the instruction text
 * built from that record, and the JSON reply built from a result. Parsing gives either a record or
 * one sentence saying why the request is refused, and the helpers split these two outcomes. Most
 * cases start from one small valid request and change a key, so a refusal can be traced to that
 * key.
 */
#include "shell/ai/AiRequest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

using namespace quorin;
using namespace quorin::ai;
using json::Json;

namespace {

// Starts from a request that parses and lays the given keys over it, replacing those already
// there. It cannot remove a key, so the cases without a provider or messages build their JSON
// directly.
Json ask(Json extra = Json::object()) {
    Json request{{"provider", "openai"}, {"messages", Json::array({{{"role", "user"}, {"content", "Hi"}}})}};
    for (auto& [key, value] : extra.items())
        request[key] = value;
    return request;
}

Json messages(std::size_t count) {
    Json list = Json::array();
    for (std::size_t i = 0; i < count; ++i)
        list.push_back({{"role", i % 2 == 0 ? "user" : "assistant"}, {"content", "m"}});
    // Roles alternate from "user", so an even count would end with the assistant and be refused
    // for that instead. With 64 messages, index 63 is turned into "user", which also shows that
    // two user messages in a row are accepted.
    if (count % 2 == 0 && count > 0) list.back()["role"] = "user";
    return list;
}

// The sentence a request is refused with, or "" when it parses.
std::string refusal(const Json& request) {
    const auto parsed = parseAiRequest(request);
    if (const auto* sentence = std::get_if<std::string>(&parsed)) return *sentence;
    return "";
}

AiRequest parsed(const Json& request) {
    auto result = parseAiRequest(request);
    // This expectation does not stop the test, but std::get throws on a refused request, so no
    // caller goes on with a false record. The request is parsed again only on failure, to print
    // the sentence.
    EXPECT_TRUE(std::holds_alternative<AiRequest>(result)) << refusal(request);
    return std::get<AiRequest>(std::move(result));
}

const std::string countSentence = "A request has between 1 and 64 messages.";
// Shared by several shape errors: a system text that is not a string, a role other than user or
// assistant, and content that is absent or not a string.
const std::string notARequest = "Not a request Vesk AI can send.";
const std::string badModel = "That isn't a model name Vesk AI can use.";

TEST(AiRequestParse, EachRuleGivesItsSentence) {
    struct Case {
        const char* what;
        Json request;
        std::string sentence;
    };
    // Limits are tested on both sides: 80 and 81 characters of model name, 64 and 65 messages,
    // 32768 and 32769 tokens. Types are strict but whole numbers may be floating: maxTokens 1.0
    // passes, while 2.5, "5" and true do not. A null schema counts as none. The last row breaks
    // two rules and expects the provider's sentence, so the order of the checks matters.
    const std::vector<Case> cases = {
        {"fine", ask(), ""},
        {"every provider", ask({{"provider", "on-device"}}), ""},
        {"unknown provider", ask({{"provider", "mistral"}}), "Vesk AI can't use that provider."},
        {"provider not a string", ask({{"provider", 3}}), "Vesk AI can't use that provider."},
        {"no provider", Json{{"messages", messages(1)}}, "Vesk AI can't use that provider."},
        {"model of 80", ask({{"model", std::string(80, 'a')}}), ""},
        {"model of 81", ask({{"model", std::string(81, 'a')}}), badModel},
        {"model all allowed characters", ask({{"model", "a.B_9:x-y."}}), ""},
        {"model starting with a dot", ask({{"model", ".gpt"}}), badModel},
        {"model with a slash", ask({{"model", "models/gpt"}}), badModel},
        {"model with a space", ask({{"model", "gpt 4"}}), badModel},
        {"empty model", ask({{"model", ""}}), badModel},
        {"model not a string", ask({{"model", 4}}), badModel},
        {"system not a string", ask({{"system", 1}}), notARequest},
        {"no messages", Json{{"provider", "google"}}, countSentence},
        {"empty messages", ask({{"messages", Json::array()}}), countSentence},
        {"64 messages", ask({{"messages", messages(64)}}), ""},
        {"65 messages", ask({{"messages", messages(65)}}), countSentence},
        {"messages not objects", ask({{"messages", Json::array({"hi"})}}), countSentence},
        {"messages an object", ask({{"messages", Json::object()}}), countSentence},
        {"system role", ask({{"messages", Json::array({{{"role", "system"}, {"content", "x"}}})}}),
         notARequest},
        {"content missing", ask({{"messages", Json::array({{{"role", "user"}}})}}), notARequest},
        {"content a number", ask({{"messages", Json::array({{{"role", "user"}, {"content", 1}}})}}),
         notARequest},
        {"ends with the assistant",
         ask({{"messages", Json::array({{{"role", "user"}, {"content", "a"}},
                                        {{"role", "assistant"}, {"content", "b"}}})}}),
         "The last message of a request is the person's."},
        {"maxTokens 32768", ask({{"maxTokens", 32768}}), ""},
        {"maxTokens 1", ask({{"maxTokens", 1.0}}), ""},
        {"maxTokens 0", ask({{"maxTokens", 0}}), "maxTokens is between 1 and 32768."},
        {"maxTokens 32769", ask({{"maxTokens", 32769}}), "maxTokens is between 1 and 32768."},
        {"maxTokens 2.5", ask({{"maxTokens", 2.5}}), "maxTokens is between 1 and 32768."},
        {"maxTokens a string", ask({{"maxTokens", "5"}}), "maxTokens is between 1 and 32768."},
        {"maxTokens a Boolean", ask({{"maxTokens", true}}), "maxTokens is between 1 and 32768."},
        {"temperature 0", ask({{"temperature", 0}}), ""},
        {"temperature 2", ask({{"temperature", 2}}), ""},
        {"temperature 2.01", ask({{"temperature", 2.01}}), "temperature is between 0 and 2."},
        {"temperature -0.1", ask({{"temperature", -0.1}}), "temperature is between 0 and 2."},
        {"temperature a string", ask({{"temperature", "1"}}), "temperature is between 0 and 2."},
        {"schema null", ask({{"schema", nullptr}}), ""},
        {"schema an array", ask({{"schema", Json::array({1, "a"})}}), ""},
        {"schema a string", ask({{"schema", "object"}}), "The answer's schema isn't JSON."},
        {"schema a number", ask({{"schema", 3}}), "The answer's schema isn't JSON."},
        {"schema too long", ask({{"schema", {{"d", std::string(32768, 'x')}}}}),
         "The answer's schema is too long."},
        {"the first broken rule wins", ask({{"provider", "x"}, {"model", ".x"}}),
         "Vesk AI can't use that provider."},
    };
    for (const auto& test : cases)
        EXPECT_EQ(refusal(test.request), test.sentence) << test.what;
}

TEST(AiRequestParse, TheSizeLimitCountsUtf8BytesOfSystemSchemaAndMessages) {
    const Json schema{{"type", "object"}};
    const auto schemaBytes = schema.dump().size();
    // "é" is two bytes: the limit is reached exactly, then passed by one byte.
    const std::string system(1000, 's');
    // The bytes left for the message once schema and system are counted. The schema counts in its
    // compact form, 17 bytes here. Role names, the provider and JSON punctuation are not counted,
    // or the exact case below would be refused.
    const std::size_t rest = maxRequestBytes - schemaBytes - system.size();
    std::string content;
    for (std::size_t i = 0; i < rest / 2; ++i)
        content += "\xC3\xA9";
    // Two-byte characters cannot fill an odd rest, so one ASCII letter takes the last byte: a rest
    // of 7 gives three "é" and an "a".
    const std::string exact = rest % 2 ? content + "a" : content;
    auto request = ask({{"system", system}, {"schema", schema}});
    request["messages"] = Json::array({{{"role", "user"}, {"content", exact}}});
    EXPECT_EQ(refusal(request), "");
    // One byte over the limit. A parser counting characters would see only about half of the
    // message and let this pass.
    request["messages"][0]["content"] = exact + "b";
    EXPECT_EQ(refusal(request), "This is too long for Vesk AI to send in one request.");
}

TEST(AiRequestParse, TheRecordKeepsWhatThePageSent) {
    const auto request = parsed(ask({{"model", "m:1"},
                                     {"system", "Be brief."},
                                     {"messages", Json::array({{{"role", "user"}, {"content", "a"}, {"x", 1}},
                                                               {{"role", "assistant"}, {"content", "b"}},
                                                               {{"role", "user"}, {"content", "c"}}})},
                                     {"maxTokens", 100},
                                     {"temperature", 0.5},
                                     {"schema", {{"type", "object"}}}}));
    EXPECT_EQ(request.provider, "openai");
    EXPECT_EQ(request.model, "m:1");
    EXPECT_EQ(request.system, "Be brief.");
    // The first message was sent with an extra key "x". It is ignored, not refused, and only role
    // and content reach the record.
    EXPECT_EQ(request.messages, (std::vector<AiMessage>{{"user", "a"}, {"assistant", "b"}, {"user", "c"}}));
    EXPECT_EQ(request.maxTokens, 100);
    EXPECT_EQ(request.temperature, 0.5);
    EXPECT_EQ(request.schema, (Json{{"type", "object"}}));
}

TEST(AiRequestParse, OnlyTheBooleanTrueAsksForJson) {
    EXPECT_TRUE(parsed(ask({{"json", true}})).json);
    // These values are tolerated, not refused: parsed would report a refusal as a failure. A
    // number 1 or the text "true" leaves the flag off, as does an absent key.
    for (const Json& value : {Json(false), Json(1), Json("true"), Json(nullptr)})
        EXPECT_FALSE(parsed(ask({{"json", value}})).json) << value.dump();
    EXPECT_FALSE(parsed(ask()).json);
}

TEST(AnswerInstructions, JoinSystemTextAndTheJsonRules) {
    const std::string jsonOnly =
        "Answer with one JSON value only: no Markdown fences, no text before or after it.";
    EXPECT_EQ(answerInstructions(parsed(ask())), std::nullopt);
    // An empty system text counts as none, so the result is no instructions and not an empty
    // string.
    EXPECT_EQ(answerInstructions(parsed(ask({{"system", ""}}))), std::nullopt);
    EXPECT_EQ(answerInstructions(parsed(ask({{"system", "Be brief."}}))), "Be brief.");
    EXPECT_EQ(answerInstructions(parsed(ask({{"json", true}}))), jsonOnly);
    EXPECT_EQ(answerInstructions(parsed(ask({{"system", "Be brief."}, {"json", true}}))),
              "Be brief.\n\n" + jsonOnly);
    // A schema alone turns on the JSON rule, although "json" was not set. The parts keep a fixed
    // order, system text, JSON rule, then schema, with a blank line between them, and the schema
    // is written compactly.
    EXPECT_EQ(answerInstructions(parsed(ask({{"system", "S"}, {"schema", {{"type", "array"}}}}))),
              "S\n\n" + jsonOnly + "\n\nThe JSON follows this JSON Schema:\n{\"type\":\"array\"}");
}

TEST(AiResultReply, CarriesErrorKeysOnlyWhenPresent) {
    // The four values are text, stop reason, error and error code, by position. An absent error or
    // code leaves its key out of the reply, where a null would make the comparison fail.
    EXPECT_EQ(aiResultReply({"hello", "end", std::nullopt, std::nullopt}),
              (Json{{"text", "hello"}, {"stopReason", "end"}}));
    EXPECT_EQ(aiResultReply({"", "error", "Bad.", "invalid"}),
              (Json{{"text", ""}, {"stopReason", "error"}, {"error", "Bad."}, {"errorCode", "invalid"}}));
    // The two error keys are independent: an error without a code is still sent.
    EXPECT_EQ(aiResultReply({"", "error", "Stopped.", std::nullopt}),
              (Json{{"text", ""}, {"stopReason", "error"}, {"error", "Stopped."}}));
}

} // namespace
