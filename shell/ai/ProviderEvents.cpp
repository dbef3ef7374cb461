/*
 * Turns one streamed provider event into the text it adds, and records in the caller's AnswerSoFar
 * why the answer ended. Each provider has its own reader, chosen by name, and that record is the
 * only state carried from event to event; adding the returned text to it is left to the caller.
 * Members that are absent or of the wrong type read as empty, so an unfamiliar event adds nothing
 * and ends nothing.
 */
#include "shell/ai/ProviderEvents.hpp"

#include "shell/ai/ProviderFailures.hpp"

#include <algorithm>
#include <cctype>

namespace quorin::ai {
namespace {

using json::Json;

// Static, so the references objectMember() returns stay valid after the call. It also lets lookups
// be nested unchecked: without "response", the inner lookup searches this empty object and finds
// nothing.
const Json& emptyObject() {
    static const Json empty = Json::object();
    return empty;
}

// The member when it is an object, else an empty object.
const Json& objectMember(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_object() ? *found : emptyObject();
}

std::string stringMember(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The type inside the data wins; the event's name is used only when the data has none.
std::string eventType(const Json& object, const std::string& eventName) {
    const auto found = object.find("type");
    return found != object.end() && found->is_string() ? found->get<std::string>() : eventName;
}

std::string lowerCase(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of non-ASCII text can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Replaces whatever reason, error and code an earlier event left; without a code argument the old
// code is cleared.
void stopWith(AnswerSoFar& answer, std::string error, std::optional<std::string> code = std::nullopt) {
    answer.stopReason = "error";
    answer.error = std::move(error);
    answer.errorCode = std::move(code);
}

std::string openAiText(const std::string& type, const Json& object, AnswerSoFar& answer) {
    if (type == "response.output_text.delta") return stringMember(object, "delta");
    if (type == "response.completed") {
        // Fills in a reason only when none is set, so an earlier "length" or "error" is not turned
        // into a normal end.
        if (!answer.stopReason) answer.stopReason = "end";
    } else if (type == "response.incomplete") {
        const auto& details = objectMember(objectMember(object, "response"), "incomplete_details");
        // Only the content filter counts as an error; any other reason, even a missing one, is
        // taken as running out of length.
        if (stringMember(details, "reason") == "content_filter")
            stopWith(answer, "OpenAI stopped this answer (its content filter).");
        else
            answer.stopReason = "length";
    } else if (type == "response.failed" || type == "error") {
        // An "error" event may hold its fields in a nested "error" object or directly on itself; a
        // failed response keeps them under "response".
        const Json& error =
            type == "error"
                ? (object.contains("error") && object.at("error").is_object() ? object.at("error") : object)
                : objectMember(objectMember(object, "response"), "error");
        const auto code = stringMember(error, "code");
        const auto message = stringMember(error, "message");
        // The message is consulted only when there is no code, and must then also contain
        // "context". An error with some other code stays a general failure even if its message
        // speaks of context length.
        if (code == "context_length_exceeded" || (code.empty() && soundsLikeContextLength(message) &&
                                                  lowerCase(message).find("context") != std::string::npos))
            stopWith(answer, "This is too long for OpenAI's model.", "context");
        else if (code == "rate_limit_exceeded")
            stopWith(answer, "OpenAI asked Vesk AI to slow down. Try again in a moment.", "rate");
        else
            stopWith(answer, message.empty() ? "OpenAI couldn't answer." : "OpenAI: " + message);
    }
    return "";
}

std::string anthropicText(const std::string& type, const Json& object, AnswerSoFar& answer) {
    if (type == "content_block_delta") {
        const auto& delta = objectMember(object, "delta");
        // Deltas of other types add no text, so they never reach the page.
        return stringMember(delta, "type") == "text_delta" ? stringMember(delta, "text") : "";
    }
    if (type == "message_delta") {
        const auto reason = stringMember(objectMember(object, "delta"), "stop_reason");
        // This reason is set ahead of "message_stop", which only fills a gap: "max_tokens" here
        // stays "length" at the end. A reason not listed counts as a normal end, and an empty one
        // changes nothing.
        if (reason == "max_tokens" || reason == "model_context_window_exceeded")
            answer.stopReason = "length";
        else if (reason == "refusal")
            stopWith(answer, "Claude declined to answer this.");
        else if (!reason.empty())
            answer.stopReason = "end";
    } else if (type == "message_stop") {
        if (!answer.stopReason) answer.stopReason = "end";
    } else if (type == "error") {
        const auto& error = objectMember(object, "error");
        const auto kind = stringMember(error, "type");
        const auto message = stringMember(error, "message");
        if (kind == "rate_limit_error" || kind == "overloaded_error")
            stopWith(answer, "Anthropic asked Vesk AI to slow down. Try again in a moment.", "rate");
        else
            stopWith(answer, message.empty() ? "Anthropic couldn't answer." : "Anthropic: " + message);
    }
    return "";
}

// An error or a blocked prompt returns at once without text. Otherwise the text is gathered before
// the finish reason is read, because one object can carry both, and the last piece is returned
// even when the reason is a failure.
std::string googleText(const Json& object, AnswerSoFar& answer) {
    if (const auto error = object.find("error"); error != object.end() && error->is_object()) {
        const auto message = error->find("message");
        stopWith(answer, message != error->end() && message->is_string()
                             ? "Google: " + message->get<std::string>()
                             : "Google couldn't answer.");
        return "";
    }
    if (const auto blocked = stringMember(objectMember(object, "promptFeedback"), "blockReason");
        !blocked.empty()) {
        stopWith(answer, "Google didn't answer this (" + lowerCase(blocked) + ").");
        return "";
    }
    // Starts at the empty object, so an event without candidates passes through the lookups below
    // and yields "". Only the first candidate is read.
    const Json* candidate = &emptyObject();
    if (const auto candidates = object.find("candidates");
        candidates != object.end() && candidates->is_array() && !candidates->empty())
        candidate = &candidates->front();
    std::string delta;
    const auto& content = objectMember(*candidate, "content");
    if (const auto parts = content.find("parts"); parts != content.end())
        for (const auto& text : googlePartsText(*parts))
            delta += text;
    const auto reason = stringMember(*candidate, "finishReason");
    if (reason == "MAX_TOKENS") {
        answer.stopReason = "length";
    } else if (reason == "STOP") {
        answer.stopReason = "end";
    } else if (!reason.empty() && reason != "FINISH_REASON_UNSPECIFIED") {
        // "PROHIBITED_CONTENT", for example, is shown as "prohibited content".
        auto written = lowerCase(reason);
        std::replace(written.begin(), written.end(), '_', ' ');
        stopWith(answer, "Google stopped this answer (" + written + ").");
    }
    return delta;
}

} // namespace

// Gives one entry for each part, with "" for a thought or a part without text, so positions match
// the input: a thought followed by "Hi" gives "" and "Hi".
std::vector<std::string> googlePartsText(const Json& parts) {
    std::vector<std::string> texts;
    if (!parts.is_array()) return texts;
    for (const auto& part : parts) {
        const bool thought = part.is_object() && part.contains("thought") && part.at("thought") == true;
        texts.push_back(!thought && part.is_object() ? stringMember(part, "text") : std::string());
    }
    return texts;
}

std::string providerEventText(const std::string& provider, const std::string& eventName,
                              const std::string& data, AnswerSoFar& answer) {
    Json object;
    try {
        object = json::parse(data);
    } catch (const json::JsonError&) {
        // Data that is not JSON, such as a closing "[DONE]", is passed over without ending the
        // answer.
        return "";
    }
    if (!object.is_object()) return "";
    if (provider == "openai") return openAiText(eventType(object, eventName), object, answer);
    if (provider == "anthropic") return anthropicText(eventType(object, eventName), object, answer);
    // Every name but the two above is read as Google's format, so the caller must have checked the
    // provider first.
    return googleText(object, answer);
}

} // namespace quorin::ai
