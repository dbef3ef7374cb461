/*
 * Checks what one streamed event from OpenAI, Anthropic or Google does to an answer in progress.
 * The helper interpret prepares an AnswerSoFar, hands it with the event to providerEventText, and
 * folds the returned text and the answer's fields into one Seen, so a table row can state the
 * whole outcome. Rows share no state: one that depends on earlier events brings their stop reason
 * along. The last test covers googlePartsText by itself, because it yields one text per part
 * instead of joined text.
 */
#include "shell/ai/ProviderEvents.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace quorin;
using namespace quorin::ai;
using json::Json;

namespace {

// The rows fill this by position, so the field order matters: {"", "end"} means no text and a stop
// reason, and a third value is the error sentence. Moving a field would silently change what the
// rows expect.
struct Seen {
    std::string delta;
    std::optional<std::string> stopReason = std::nullopt;
    std::optional<std::string> error = std::nullopt;
    std::optional<std::string> errorCode = std::nullopt;
    // Unset fields are compared too. A row that expects just {"Hel"} also demands that the event
    // left no stop reason, error or error code behind.
    bool operator==(const Seen&) const = default;
};

// GoogleTest prints both sides of a failed comparison through this operator. An unset optional
// shows as "-", which keeps it apart from one holding an empty string.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << "delta=" << seen.delta << " stop=" << seen.stopReason.value_or("-")
               << " error=" << seen.error.value_or("-") << " code=" << seen.errorCode.value_or("-");
}

// Interprets a single event against a fresh answer, so nothing leaks from one row to the next.
// stopBefore stands for a stop reason that an earlier event of the same stream had set.
Seen interpret(const std::string& provider, const std::string& name, const std::string& data,
               std::optional<std::string> stopBefore = std::nullopt) {
    AnswerSoFar answer;
    answer.stopReason = std::move(stopBefore);
    // The call has two outputs: the text to append is returned, while stop reason and errors are
    // written into answer. That is why answer is read after this line.
    auto delta = providerEventText(provider, name, data, answer);
    return {std::move(delta), answer.stopReason, answer.error, answer.errorCode};
}

const auto none = std::nullopt;

TEST(ProviderEvents, OpenAi) {
    struct Case {
        const char* what;
        std::string name;
        std::string data;
        // The stop reason already in the answer when the event arrives. It shows whether the event
        // overwrites, keeps or fills it.
        std::optional<std::string> before;
        Seen expected;
    };
    // The event type comes from the data's "type", or from the event name when the data has none,
    // as the second row shows. A completed response fills in "end" if no reason is set, so an
    // earlier "length" survives. Failures set the stop reason to "error" along with a sentence.
    // The message "input too long" gets no "context" code here, although soundsLikeContextLength
    // accepts similar words: the rule for streamed errors is narrower. Data that is not a JSON
    // object changes nothing.
    const std::vector<Case> cases = {
        {"delta", "message", R"({"type":"response.output_text.delta","delta":"Hel"})", none, {"Hel"}},
        {"delta named by the event", "response.output_text.delta", R"({"delta":"lo"})", none, {"lo"}},
        {"delta without text", "message", R"({"type":"response.output_text.delta"})", none, {""}},
        {"completed", "message", R"({"type":"response.completed"})", none, {"", "end"}},
        {"completed keeps an earlier stop",
         "message",
         R"({"type":"response.completed"})",
         "length",
         {"", "length"}},
        {"incomplete",
         "message",
         R"({"type":"response.incomplete","response":{"incomplete_details":{"reason":"max_output_tokens"}}})",
         none,
         {"", "length"}},
        {"content filter",
         "message",
         R"({"type":"response.incomplete","response":{"incomplete_details":{"reason":"content_filter"}}})",
         none,
         {"", "error", "OpenAI stopped this answer (its content filter)."}},
        {"error context code",
         "error",
         R"({"error":{"code":"context_length_exceeded","message":"m"}})",
         none,
         {"", "error", "This is too long for OpenAI's model.", "context"}},
        {"error context message without code",
         "message",
         R"({"type":"error","message":"Your input exceeds the context window"})",
         none,
         {"", "error", "This is too long for OpenAI's model.", "context"}},
        {"too long without the word context",
         "message",
         R"({"type":"error","message":"input too long"})",
         none,
         {"", "error", "OpenAI: input too long"}},
        {"rate",
         "message",
         R"({"type":"response.failed","response":{"error":{"code":"rate_limit_exceeded"}}})",
         none,
         {"", "error", "OpenAI asked Vesk AI to slow down. Try again in a moment.", "rate"}},
        {"failed with a message",
         "message",
         R"({"type":"response.failed","response":{"error":{"code":"server_error","message":"boom"}}})",
         none,
         {"", "error", "OpenAI: boom"}},
        {"failed without anything",
         "message",
         R"({"type":"response.failed"})",
         none,
         {"", "error", "OpenAI couldn't answer."}},
        {"other types", "message", R"({"type":"response.created"})", none, {""}},
        {"not JSON", "message", "[DONE]", none, {""}},
        {"not an object", "message", "[1]", none, {""}},
    };
    // A mismatch is recorded and the loop goes on, so one run lists all the failing rows, with
    // their label from the first column.
    for (const auto& test : cases)
        EXPECT_EQ(interpret("openai", test.name, test.data, test.before), test.expected) << test.what;
}

TEST(ProviderEvents, Anthropic) {
    struct Case {
        const char* what;
        std::string name;
        std::string data;
        // Matters more here than for OpenAI, because two Anthropic events report the end of an
        // answer and treat an earlier reason differently.
        std::optional<std::string> before;
        Seen expected;
    };
    // A message_delta with a stop_reason replaces what was there: "length" followed by end_turn
    // gives "end". A message_stop merely fills a gap: after max_tokens has set "length", the
    // closing message_stop leaves "length" in place, so a cut answer still counts as cut. An empty
    // delta object changes nothing. Thinking deltas yield no text, which keeps the model's
    // reasoning out of the answer.
    const std::vector<Case> cases = {
        {"text delta",
         "content_block_delta",
         R"({"type":"content_block_delta","delta":{"type":"text_delta","text":"Hi"}})",
         none,
         {"Hi"}},
        {"thinking delta",
         "content_block_delta",
         R"({"type":"content_block_delta","delta":{"type":"thinking_delta","thinking":"hmm"}})",
         none,
         {""}},
        {"type from the event name",
         "content_block_delta",
         R"({"delta":{"type":"text_delta","text":"x"}})",
         none,
         {"x"}},
        {"end of turn",
         "message_delta",
         R"({"type":"message_delta","delta":{"stop_reason":"end_turn"}})",
         none,
         {"", "end"}},
        {"end replaces an earlier stop",
         "message_delta",
         R"({"type":"message_delta","delta":{"stop_reason":"end_turn"}})",
         "length",
         {"", "end"}},
        {"max tokens",
         "message_delta",
         R"({"type":"message_delta","delta":{"stop_reason":"max_tokens"}})",
         none,
         {"", "length"}},
        {"context window",
         "message_delta",
         R"({"type":"message_delta","delta":{"stop_reason":"model_context_window_exceeded"}})",
         none,
         {"", "length"}},
        {"refusal",
         "message_delta",
         R"({"type":"message_delta","delta":{"stop_reason":"refusal"}})",
         none,
         {"", "error", "Claude declined to answer this."}},
        {"no reason", "message_delta", R"({"type":"message_delta","delta":{}})", "length", {"", "length"}},
        {"stop", "message_stop", R"({"type":"message_stop"})", none, {"", "end"}},
        {"stop keeps length", "message_stop", R"({"type":"message_stop"})", "length", {"", "length"}},
        {"overloaded",
         "error",
         R"({"type":"error","error":{"type":"overloaded_error","message":"busy"}})",
         none,
         {"", "error", "Anthropic asked Vesk AI to slow down. Try again in a moment.", "rate"}},
        {"other error",
         "error",
         R"({"type":"error","error":{"type":"api_error","message":"boom"}})",
         none,
         {"", "error", "Anthropic: boom"}},
        {"error without message",
         "error",
         R"({"type":"error"})",
         none,
         {"", "error", "Anthropic couldn't answer."}},
        {"ping", "ping", R"({"type":"ping"})", none, {""}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(interpret("anthropic", test.name, test.data, test.before), test.expected) << test.what;
}

TEST(ProviderEvents, Google) {
    // Google rows need no event name and no earlier stop reason: the loop passes "message" for the
    // name and lets stopBefore default to unset.
    struct Case {
        const char* what;
        std::string data;
        Seen expected;
    };
    // An error object wins over candidates in the same event, so the text "x" is dropped. A finish
    // reason that blocks the answer is different: "par" is returned together with the error.
    // Reasons are put into words by lowering the case and turning underscores into spaces, as in
    // PROHIBITED_CONTENT to "prohibited content". FINISH_REASON_UNSPECIFIED is no end at all and
    // leaves the stop reason unset.
    const std::vector<Case> cases = {
        {"parts joined",
         R"({"candidates":[{"content":{"parts":[{"text":"Hel"},{"text":"lo"}]}}]})",
         {"Hello"}},
        {"thinking part left out",
         R"({"candidates":[{"content":{"parts":[{"text":"plan","thought":true},{"text":"A"}]}}]})",
         {"A"}},
        {"only the first candidate",
         R"({"candidates":[{"content":{"parts":[{"text":"1"}]}},{"content":{"parts":[{"text":"2"}]}}]})",
         {"1"}},
        {"stop",
         R"({"candidates":[{"content":{"parts":[{"text":"."}]},"finishReason":"STOP"}]})",
         {".", "end"}},
        {"max tokens", R"({"candidates":[{"finishReason":"MAX_TOKENS"}]})", {"", "length"}},
        {"unspecified", R"({"candidates":[{"finishReason":"FINISH_REASON_UNSPECIFIED"}]})", {""}},
        {"safety keeps its text",
         R"({"candidates":[{"content":{"parts":[{"text":"par"}]},"finishReason":"PROHIBITED_CONTENT"}]})",
         {"par", "error", "Google stopped this answer (prohibited content)."}},
        {"error",
         R"({"error":{"code":400,"message":"bad"},"candidates":[{"content":{"parts":[{"text":"x"}]}}]})",
         {"", "error", "Google: bad"}},
        {"error without message", R"({"error":{}})", {"", "error", "Google couldn't answer."}},
        {"blocked prompt",
         R"({"promptFeedback":{"blockReason":"SAFETY"}})",
         {"", "error", "Google didn't answer this (safety)."}},
        {"no candidates", R"({"usageMetadata":{}})", {""}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(interpret("google", "message", test.data), test.expected) << test.what;
}

TEST(GooglePartsText, OneTextPerPart) {
    // The result has as many entries as the list has parts, so positions keep matching. Five parts
    // give five strings: the thought, the inline data and the bare number 5 become empty strings
    // instead of being skipped. A "thought" of false counts as ordinary text.
    EXPECT_EQ(googlePartsText(Json::array({{{"text", "a"}},
                                           {{"thought", true}, {"text", "b"}},
                                           {{"inlineData", {}}},
                                           {{"thought", false}, {"text", "c"}},
                                           5})),
              (std::vector<std::string>{"a", "", "", "c", ""}));
    // Anything but a list, here an object, gives no entries rather than a failure.
    EXPECT_TRUE(googlePartsText(Json::object()).empty());
}

} // namespace
