#pragma once
// What one server-sent event of a provider's stream adds to the answer: new text, and maybe
// how the answer stopped.
#include "platform/Json.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quorin::ai {

// The answer as it is being put together; the stop reason is unset until an event sets it.
struct AnswerSoFar {
    std::string text;
    std::optional<std::string> stopReason;
    std::optional<std::string> error;
    std::optional<std::string> errorCode;
};

// The event's new text, possibly empty; sets the stop reason, error and code as the event says.
// Data that is not a JSON object gives nothing and changes nothing.
std::string providerEventText(const std::string& provider, const std::string& eventName,
                              const std::string& data, AnswerSoFar& answer);

// One text per part of a Google candidate; thinking parts and parts without text give "".
std::vector<std::string> googlePartsText(const json::Json& parts);

} // namespace quorin::ai
