/*
 * Turns a provider's HTTP error into one sentence for the user and a short code, and blanks keys
 * out of text. providerFailure has readErrorBody reduce the body to a code and a message, then
 * walks an ordered chain of tests on the status and on words in those two strings; the first match
 * decides. It quotes the provider's message as it came, so redactKeys is a separate step that has
 * to follow it.
 */
#include "shell/ai/ProviderFailures.hpp"

#include "platform/Json.hpp"
#include "shell/ai/Providers.hpp"

#include <glib.h>

namespace quorin::ai {
namespace {

using json::Json;

// Made once and kept for the life of the process. Raw: the patterns are ASCII and the texts
// may hold any bytes.
GRegex* pattern(const char* source) {
    return g_regex_new(source,
                       static_cast<GRegexCompileFlags>(G_REGEX_CASELESS | G_REGEX_OPTIMIZE | G_REGEX_RAW),
                       static_cast<GRegexMatchFlags>(0), nullptr);
}

bool found(GRegex* regex, const std::string& text) {
    return g_regex_match_full(regex, text.data(), static_cast<gssize>(text.size()), 0,
                              static_cast<GRegexMatchFlags>(0), nullptr, nullptr);
}

// The dots in the pattern match any one character, so "invalid_api_key" and "invalid api key" both
// count.
bool keyRefused(const std::string& text) {
    static GRegex* const regex =
        pattern("API_KEY_INVALID|API key not valid|invalid.api.key|authentication_error");
    return found(regex, text);
}

// Words as broad as "credit" are enough here because providerFailure asks this only after a 429.
bool outOfQuota(const std::string& text) {
    static GRegex* const regex = pattern("insufficient_quota|quota|billing|credit");
    return found(regex, text);
}

std::string stringMember(const Json& object, const char* key) {
    const auto value = object.find(key);
    return value != object.end() && value->is_string() ? value->get<std::string>() : std::string();
}

bool hasString(const Json& object, const char* key) {
    const auto value = object.find(key);
    return value != object.end() && value->is_string();
}

// The first count code points of a text.
std::string prefixOf(const std::string& text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t taken = 0; at < text.size() && taken < count; ++taken) {
        ++at;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so valid text is not cut inside
        // one: two code points of "aéb" are three bytes.
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return text.substr(0, at);
}

struct ErrorBody {
    std::string code;
    std::string message;
};

// A body that is not JSON, or is JSON but no object, gives two empty strings, which leaves
// providerFailure to judge by the status alone.
ErrorBody readErrorBody(const std::string& body) {
    Json parsed;
    try {
        parsed = json::parse(body);
    } catch (const json::JsonError&) {
        return {};
    }
    if (!parsed.is_object()) return {};
    const auto error = parsed.find("error");
    const Json inner = error != parsed.end() && error->is_object() ? *error : Json::object();
    ErrorBody read;
    read.message =
        hasString(inner, "message") ? stringMember(inner, "message") : stringMember(parsed, "message");
    // The first of the three that is a string wins. With {"code": 400, "status":
    // "INVALID_ARGUMENT"} the number is passed over and the code becomes "INVALID_ARGUMENT".
    for (const char* key : {"code", "type", "status"})
        if (hasString(inner, key)) {
            read.code = stringMember(inner, key);
            break;
        }
    const auto details = inner.find("details");
    if (details != inner.end() && details->is_array()) {
        bool allObjects = true;
        for (const auto& detail : *details)
            allObjects = allObjects && detail.is_object();
        // Reasons join the code so that the word tests see them: "INVALID_ARGUMENT" with the
        // reason "API_KEY_INVALID" becomes "INVALID_ARGUMENT API_KEY_INVALID", which keyRefused
        // finds. One entry that is no object makes the whole list ignored.
        if (allObjects) {
            std::string reasons;
            for (const auto& detail : *details)
                if (hasString(detail, "reason"))
                    reasons += (reasons.empty() ? "" : " ") + stringMember(detail, "reason");
            read.code += " " + reasons;
        }
    }
    return read;
}

} // namespace

bool soundsLikeContextLength(const std::string& text) {
    static GRegex* const regex =
        pattern("context|too long|too many tokens|maximum.*tokens|token.*limit|exceeds");
    return found(regex, text);
}

ProviderFailure providerFailure(const std::string& provider, int status, const std::string& body,
                                const std::string& model) {
    const auto* info = providerInfo(provider);
    const std::string name = info ? info->displayName : provider;
    const auto read = readErrorBody(body);
    const auto haystack = read.code + " " + read.message;

    // Stands first and reads the words under any status, so a 400 that says API_KEY_INVALID is
    // reported as a key problem and not as a bad request.
    if (status == 401 || status == 403 || keyRefused(haystack))
        return {"The " + name + " key was refused. Check it in Settings > Vesk AI.", "auth"};
    // Has to come before the plain 429 below, which would otherwise take these cases too.
    if (status == 429 && outOfQuota(haystack))
        return {"The " + name + " account is out of credit or over its quota.", "rate"};
    if (status == 429) return {name + " asked Vesk AI to slow down. Try again in a moment.", "rate"};
    if ((status == 400 || status == 413) && (read.code.find("context_length_exceeded") != std::string::npos ||
                                             soundsLikeContextLength(read.message)))
        return {"This is too long for " + name + "'s model.", "context"};
    if (status == 404) return {name + " doesn't offer the model \"" + model + "\" to this key.", "invalid"};
    if (status >= 500) return {name + " isn't answering right now. Try again later.", "unavailable"};
    // What no test claimed keeps its status in the sentence: a 422 with the message "Bad input"
    // from OpenAI reads "OpenAI refused the request (422): Bad input" and carries no code.
    auto sentence = name + " refused the request (" + std::to_string(status) + ")";
    if (!read.message.empty()) sentence += ": " + prefixOf(read.message, 300);
    return {sentence, status == 400 ? std::optional<std::string>("invalid") : std::nullopt};
}

std::string redactKeys(const std::string& text, const std::string& key) {
    std::string redacted = text;
    // The search resumes 5 characters on, the length of "[key]", so the replacement is not
    // searched again; a key such as "key" would otherwise match inside it without end. An empty
    // key is skipped because it would be found at every position.
    if (!key.empty())
        for (auto at = redacted.find(key); at != std::string::npos; at = redacted.find(key, at + 5))
            redacted.replace(at, key.size(), "[key]");
    static GRegex* const shape = g_regex_new("\\b(?:sk-[A-Za-z0-9_-]{8,}|AIza[A-Za-z0-9_-]{20,})",
                                             static_cast<GRegexCompileFlags>(G_REGEX_OPTIMIZE | G_REGEX_RAW),
                                             static_cast<GRegexMatchFlags>(0), nullptr);
    gchar* replaced = g_regex_replace_literal(shape, redacted.c_str(), static_cast<gssize>(redacted.size()),
                                              0, "[key]", static_cast<GRegexMatchFlags>(0), nullptr);
    if (!replaced) return redacted;
    std::string result(replaced);
    g_free(replaced);
    return result;
}

} // namespace quorin::ai
