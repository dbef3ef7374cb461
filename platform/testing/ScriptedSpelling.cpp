#include "platform/testing/ScriptedSpelling.hpp"

#include <algorithm>
#include <cctype>

namespace quorin {
namespace {

std::string lower(std::string word) {
    std::ranges::transform(word, word.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return word;
}

} // namespace

bool ScriptedSpelling::knows(const std::string& word) {
    checked.push_back(word);
    return known.contains(lower(word));
}

std::vector<std::string> ScriptedSpelling::guesses(const std::string& word) {
    const auto found = suggestions.find(word);
    return found == suggestions.end() ? std::vector<std::string>{} : found->second;
}

void ScriptedSpelling::learn(const std::string& word) {
    learned.push_back(word);
    known.insert(lower(word));
}

} // namespace quorin
