#pragma once
// The spelling dictionaries of the person's languages: whether a word is spelled right in one
// of them, what it might have meant, and words the person taught them, kept across runs. Main
// thread only.
#include <string>
#include <vector>

namespace quorin {

class Spelling {
  public:
    virtual ~Spelling() = default;

    // The languages that have a dictionary, the person's preferred first; none when no
    // dictionary is installed.
    virtual std::vector<std::string> languages() = 0;
    // Words of any case that the language's dictionary or the person knows.
    virtual bool knows(const std::string& word, const std::string& language) = 0;
    // Likely meant words in the language, best first.
    virtual std::vector<std::string> guesses(const std::string& word, const std::string& language) = 0;
    // Known in every language from now on, in this run and later ones.
    virtual void learn(const std::string& word) = 0;
};

} // namespace quorin
