#pragma once
// A provider's error answer in the product's voice, and the redaction of keys from every
// sentence that may echo provider text.
#include <optional>
#include <string>

namespace quorin::ai {

struct ProviderFailure {
    std::string sentence;
    std::optional<std::string> code;
    bool operator==(const ProviderFailure&) const = default;
};

// body: the error answer's text, empty when it was not UTF-8; model: the model the request used.
ProviderFailure providerFailure(const std::string& provider, int status, const std::string& body,
                                const std::string& model);

// Whether a text reads as a complaint about length, in any letter case.
bool soundsLikeContextLength(const std::string& text);

// The key wherever it appears, and anything shaped like an OpenAI or Google key, become "[key]".
std::string redactKeys(const std::string& text, const std::string& key);

} // namespace quorin::ai
