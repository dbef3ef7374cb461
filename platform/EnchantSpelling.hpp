#pragma once
// Spelling through Enchant, with a dictionary for each of the person's languages that has one
// installed (English when none matches). Learned words go to Enchant's personal word list of
// every one of them.
#include "platform/Spelling.hpp"

#include <string>
#include <utility>
#include <vector>

typedef struct str_enchant_broker EnchantBroker;
typedef struct str_enchant_dict EnchantDict;

namespace quorin {

class EnchantSpelling final : public Spelling {
  public:
    EnchantSpelling();
    ~EnchantSpelling() override;
    EnchantSpelling(const EnchantSpelling&) = delete;
    EnchantSpelling& operator=(const EnchantSpelling&) = delete;

    std::vector<std::string> languages() override;
    bool knows(const std::string& word, const std::string& language) override;
    std::vector<std::string> guesses(const std::string& word, const std::string& language) override;
    void learn(const std::string& word) override;

  private:
    EnchantDict* dictionaryOf(const std::string& language) const;

    EnchantBroker* broker;
    // By language tag, preferred first.
    std::vector<std::pair<std::string, EnchantDict*>> dictionaries;
};

} // namespace quorin
