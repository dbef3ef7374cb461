#pragma once
// Spelling through Enchant, with the dictionary of the first of the person's languages that
// has one installed (English when none matches). Learned words go to Enchant's personal word
// list of that language.
#include "platform/Spelling.hpp"

#include <string>

typedef struct str_enchant_broker EnchantBroker;
typedef struct str_enchant_dict EnchantDict;

namespace quorin {

class EnchantSpelling final : public Spelling {
  public:
    EnchantSpelling();
    ~EnchantSpelling() override;
    EnchantSpelling(const EnchantSpelling&) = delete;
    EnchantSpelling& operator=(const EnchantSpelling&) = delete;

    bool knows(const std::string& word) override;
    std::vector<std::string> guesses(const std::string& word) override;
    void learn(const std::string& word) override;

    // The language of the dictionary in use; empty when none is installed.
    const std::string& language() const { return tag; }

  private:
    EnchantBroker* broker;
    EnchantDict* dictionary = nullptr;
    std::string tag;
};

} // namespace quorin
