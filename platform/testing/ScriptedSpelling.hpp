#pragma once
// A spelling dictionary for tests: a fixed list of known words (compared without case) and
// fixed guesses; it records what it learned.
#include "platform/Spelling.hpp"

#include <map>
#include <set>

namespace quorin {

class ScriptedSpelling final : public Spelling {
  public:
    bool knows(const std::string& word) override;
    std::vector<std::string> guesses(const std::string& word) override;
    void learn(const std::string& word) override;

    // Lower case.
    std::set<std::string> known;
    std::map<std::string, std::vector<std::string>> suggestions;
    // Every word learned, in order.
    std::vector<std::string> learned;
    // Every word checked, in order.
    std::vector<std::string> checked;
};

} // namespace quorin
