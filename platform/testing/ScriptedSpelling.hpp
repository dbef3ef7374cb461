#pragma once
// Spelling dictionaries for tests: fixed lists of known words (compared without case), for every
// language and per language, and fixed guesses; it records what it checked and learned.
#include "platform/Spelling.hpp"

#include <map>
#include <set>

namespace quorin {

class ScriptedSpelling final : public Spelling {
  public:
    std::vector<std::string> languages() override { return languageList; }
    bool knows(const std::string& word, const std::string& language) override;
    std::vector<std::string> guesses(const std::string& word, const std::string& language) override;
    void learn(const std::string& word) override;

    std::vector<std::string> languageList{"en_US"};
    // Lower case: known in every language, and in one language.
    std::set<std::string> known;
    std::map<std::string, std::set<std::string>> knownIn;
    // By word: in every language, and by language, then word, before those.
    std::map<std::string, std::vector<std::string>> suggestions;
    std::map<std::string, std::map<std::string, std::vector<std::string>>> suggestionsIn;
    // Every word learned, in order.
    std::vector<std::string> learned;
    // Every word checked, in order.
    std::vector<std::string> checked;
};

} // namespace quorin
