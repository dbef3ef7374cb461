/*
 * Checks a page's AI request and turns it into an AiRequest, and builds the instruction text and
 * the reply around it. parseAiRequest tests the fields in a fixed order and returns the sentence
 * for the first one that fails, so a caller gets either a complete request or one message to show.
 * answerInstructions then works from the checked request, and aiResultReply and failedResult shape
 * what goes back.
 */
#include "shell/ai/AiRequest.hpp"

#include <cmath>

namespace quorin::ai {
namespace {

using json::Json;

const std::string notARequest = "Not a request Vesk AI can send.";

// ASCII letters and digits and four signs; a space, "/" or a non-ASCII byte makes the name
// invalid.
bool isModelCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == ':' || c == '-';
}

// The compact form of a schema; nothing when it is no object or array, or cannot be written.
std::optional<std::string> serialisedSchema(const Json& schema) {
    if (!schema.is_object() && !schema.is_array()) return std::nullopt;
    try {
        // dump throws for a string that isn't valid UTF-8.
        return schema.dump();
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

// Null when the key is absent, and also when the value isn't an object, so a request that is a
// list fails on its missing provider. A key set to JSON null is present: "model": null is refused.
// The pointer is valid as long as the object is.
const Json* member(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

} // namespace

bool isProviderName(const std::string& provider) {
    return provider == "on-device" || provider == "openai" || provider == "anthropic" || provider == "google";
}

bool isModelName(const std::string& model) {
    // The size counts bytes, and 80 still passes. "a.b" is accepted, ".a" is not.
    if (model.empty() || model.size() > 80 || model.front() == '.') return false;
    for (const char c : model)
        if (!isModelCharacter(c)) return false;
    return true;
}

std::variant<AiRequest, std::string> parseAiRequest(const Json& object) {
    AiRequest request;
    const auto* provider = member(object, "provider");
    if (!provider || !provider->is_string() || !isProviderName(provider->get<std::string>()))
        return std::string("Vesk AI can't use that provider.");
    request.provider = provider->get<std::string>();

    if (const auto* model = member(object, "model")) {
        if (!model->is_string() || !isModelName(model->get<std::string>()))
            return std::string("That isn't a model name Vesk AI can use.");
        request.model = model->get<std::string>();
    }
    if (const auto* system = member(object, "system")) {
        if (!system->is_string()) return notARequest;
        request.system = system->get<std::string>();
    }

    const auto* messages = member(object, "messages");
    bool listOfObjects = messages && messages->is_array();
    // One entry that isn't an object turns the flag false for good.
    if (listOfObjects)
        for (const auto& message : *messages)
            listOfObjects = listOfObjects && message.is_object();
    // The flag is tested first because messages may be null here; the later tests read through it.
    if (!listOfObjects || messages->empty() || messages->size() > maxMessages)
        return "A request has between 1 and " + std::to_string(maxMessages) + " messages.";
    for (const auto& message : *messages) {
        const auto* role = member(message, "role");
        const auto* content = member(message, "content");
        if (!role || !role->is_string() || !content || !content->is_string()) return notARequest;
        auto roleText = role->get<std::string>();
        if (roleText != "user" && roleText != "assistant") return notARequest;
        request.messages.push_back({std::move(roleText), content->get<std::string>()});
    }
    // back() needs a non-empty list, which the count check above ensures.
    if (request.messages.back().role != "user")
        return std::string("The last message of a request is the person's.");

    if (const auto* maxTokens = member(object, "maxTokens")) {
        // Takes 5 and 5.0 but not 5.5. The range is checked before the cast, so the value fits an
        // int. The refusal spells out 32768, so it has to change together with maxTokensLimit.
        const bool whole =
            json::isNumber(*maxTokens) && std::floor(maxTokens->get<double>()) == maxTokens->get<double>();
        if (!whole || maxTokens->get<double>() < 1 || maxTokens->get<double>() > maxTokensLimit)
            return std::string("maxTokens is between 1 and 32768.");
        request.maxTokens = static_cast<int>(maxTokens->get<double>());
    }
    if (const auto* temperature = member(object, "temperature")) {
        // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
        if (!json::isNumber(*temperature) ||
            !(temperature->get<double>() >= 0 && temperature->get<double>() <= 2))
            return std::string("temperature is between 0 and 2.");
        request.temperature = temperature->get<double>();
    }

    std::size_t schemaBytes = 0;
    // A null schema counts as none. The text form is made here to prove it can be written and to
    // measure it; the request keeps the JSON value itself.
    if (const auto* schema = member(object, "schema"); schema && !schema->is_null()) {
        const auto serialised = serialisedSchema(*schema);
        if (!serialised) return std::string("The answer's schema isn't JSON.");
        if (serialised->size() > maxSchemaBytes) return std::string("The answer's schema is too long.");
        schemaBytes = serialised->size();
        request.schema = *schema;
    }

    // Counts bytes of the schema, the system text and the message contents, not the roles. A
    // schema of 50, a system text of 100 and messages of 20 and 30 make 200.
    std::size_t size = schemaBytes + (request.system ? request.system->size() : 0);
    for (const auto& message : request.messages)
        size += message.content.size();
    if (size > maxRequestBytes) return std::string("This is too long for Vesk AI to send in one request.");

    const auto* wantsJson = member(object, "json");
    // Anything but true, such as "yes" or 1, means false and isn't an error.
    request.json = wantsJson && wantsJson->is_boolean() && wantsJson->get<bool>();
    return request;
}

// The caller's own system text comes first, then the JSON rule, then the schema, with a blank line
// between parts. A schema brings in the JSON rule even when json is false. None when there is
// nothing to say, so an empty system text adds no part.
std::optional<std::string> answerInstructions(const AiRequest& request) {
    std::vector<std::string> parts;
    if (request.system && !request.system->empty()) parts.push_back(*request.system);
    if (request.json || request.schema)
        parts.emplace_back(
            "Answer with one JSON value only: no Markdown fences, no text before or after it.");
    // A schema that can't be written is left out, while the JSON rule stays.
    if (request.schema)
        if (const auto serialised = serialisedSchema(*request.schema))
            parts.push_back("The JSON follows this JSON Schema:\n" + *serialised);
    if (parts.empty()) return std::nullopt;
    std::string joined = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i)
        joined += "\n\n" + parts[i];
    return joined;
}

// The error keys appear only when set, so a page can test for their presence.
Json aiResultReply(const AiResult& result) {
    Json reply{{"text", result.text}, {"stopReason", result.stopReason}};
    if (result.error) reply["error"] = *result.error;
    if (result.errorCode) reply["errorCode"] = *result.errorCode;
    return reply;
}

// Gives a failure the same form as an answer, with empty text and the stop reason "error".
AiResult failedResult(std::string sentence, std::optional<std::string> code) {
    return AiResult{"", "error", std::move(sentence), std::move(code)};
}

} // namespace quorin::ai
