#pragma once
// One assistant request as the page sends it, checked rule by rule into a record; the outcome
// of one generation; and the instructions text every model is given.
#include "platform/Json.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quorin::ai {

inline constexpr std::size_t maxMessages = 64;
inline constexpr int maxTokensLimit = 32768;
inline constexpr std::size_t maxSchemaBytes = 32768;
inline constexpr std::size_t maxRequestBytes = 409600;

struct AiMessage {
    std::string role;
    std::string content;
    bool operator==(const AiMessage&) const = default;
};

struct AiRequest {
    std::string provider;
    std::optional<std::string> model;
    std::optional<std::string> system;
    std::vector<AiMessage> messages;
    std::optional<int> maxTokens;
    std::optional<double> temperature;
    bool json = false;
    std::optional<json::Json> schema;
};

struct AiResult {
    std::string text;
    // "end", "length", "cancelled" or "error".
    std::string stopReason;
    std::optional<std::string> error;
    // "auth", "rate", "context", "invalid", "unavailable" or "network".
    std::optional<std::string> errorCode;
    bool operator==(const AiResult&) const = default;
};

// A request that cannot be built in the form asked for; its message is a full sentence.
class AiError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The providers a request may name.
bool isProviderName(const std::string& provider);
// 1 to 80 of letters, digits, ".", "_", ":" and "-", not starting with ".".
bool isModelName(const std::string& model);

// The request, or the sentence of the first rule it breaks.
std::variant<AiRequest, std::string> parseAiRequest(const json::Json& request);
// The request's system text and the rules for a JSON answer; nothing when there are none.
std::optional<std::string> answerInstructions(const AiRequest& request);
// "text" and "stopReason", and "error" and "errorCode" when present.
json::Json aiResultReply(const AiResult& result);
// The answer for a request that never started: nothing came, and the sentence says why.
AiResult failedResult(std::string sentence, std::optional<std::string> code);

} // namespace quorin::ai
