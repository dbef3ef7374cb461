/*
 * Answers spelling questions from sets and maps the test fills; learn adds to the same set that
 * knows looks in first.
 */
#include "platform/testing/ScriptedSpelling.hpp"

#include <algorithm>
#include <cctype>

namespace quorin {
namespace {

std::string lower(std::string word) {
    // Taking unsigned char keeps tolower defined for bytes above 127.
    std::ranges::transform(word, word.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return word;
}

} // namespace

bool ScriptedSpelling::knows(const std::string& word, const std::string& language) {
    checked.push_back(word);
    if (known.contains(lower(word))) return true;
    const auto found = knownIn.find(language);
    return found != knownIn.end() && found->second.contains(lower(word));
}

std::vector<std::string> ScriptedSpelling::guesses(const std::string& word, const std::string& language) {
    // A language's own entry wins even when its list is empty. Unlike in knows, the word must
    // match in case.
    if (const auto inLanguage = suggestionsIn.find(language); inLanguage != suggestionsIn.end())
        if (const auto found = inLanguage->second.find(word); found != inLanguage->second.end())
            return found->second;
    const auto found = suggestions.find(word);
    return found == suggestions.end() ? std::vector<std::string>{} : found->second;
}

void ScriptedSpelling::learn(const std::string& word) {
    learned.push_back(word);
    // Known in every language from here on: after learn("Quorin"), knows accepts "QUORIN" too.
    known.insert(lower(word));
}

} // namespace quorin
