#pragma once
// The pages' spelling questions. A word is trimmed of white space and punctuation first; an
// empty one, a long one (over 64 characters) or one with a space inside is never misspelled.
// Where the text around the word is given, the word is checked in the language of that text
// (of the person's languages, the one that knows most of its words); otherwise it is misspelled
// when none of the person's languages knows it. At most 8 guesses are given.
// Learned words hold for every page; ignored words only for the view that ignored them, and
// they are forgotten with it. Main thread only.
#include "platform/Spelling.hpp"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

class QuorinWebView;

struct SpellAnswer {
    bool misspelled = false;
    std::vector<std::string> guesses;

    bool operator==(const SpellAnswer&) const = default;
};

// The word as it is checked, or none when it is not checked at all.
std::optional<std::string> spellingWord(std::string_view word);

class SpellChecker {
  public:
    explicit SpellChecker(Spelling& spelling) : spelling(spelling) {}

    // The view may be none: then no ignored words apply. `context` is the text around the word.
    SpellAnswer check(std::string_view word, std::string_view context,
                      const std::shared_ptr<QuorinWebView>& view);
    // Both answer the word as it was taken, or none when it was not.
    std::optional<std::string> learn(std::string_view word);
    std::optional<std::string> ignore(std::string_view word, const std::shared_ptr<QuorinWebView>& view);

  private:
    struct Ignored {
        std::weak_ptr<QuorinWebView> view;
        std::set<std::string> words;
    };

    // The language of the context when the context holds the word; none otherwise.
    std::optional<std::string> contextLanguage(const std::string& word, std::string_view context,
                                               const std::vector<std::string>& languages);

    // The views' ignored words; a view that is gone loses its entry.
    std::set<std::string>* ignoredOf(const std::shared_ptr<QuorinWebView>& view, bool make);

    Spelling& spelling;
    std::map<const QuorinWebView*, Ignored> ignoredWords;
};

} // namespace quorin
