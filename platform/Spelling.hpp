#pragma once
// A spelling dictionary of the person's language: whether a word is spelled right, what it
// might have meant, and words the person taught it, kept across runs. Main thread only.
#include <string>
#include <vector>

namespace quorin {

class Spelling {
  public:
    virtual ~Spelling() = default;

    // Words of any case the dictionary or the person knows. Without a dictionary every word is
    // known.
    virtual bool knows(const std::string& word) = 0;
    // Likely meant words, best first.
    virtual std::vector<std::string> guesses(const std::string& word) = 0;
    // Known from now on, in this run and later ones.
    virtual void learn(const std::string& word) = 0;
};

} // namespace quorin
