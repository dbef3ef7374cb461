/*
 * Decides whether a word is misspelled and what to suggest, and takes the words that pages learn
 * or ignore. Checking, learning and ignoring all reduce their input with spellingWord first, so
 * words are compared in one form. A check consults the view's ignored words, then the language
 * picked from the surrounding text, and last each language in turn. Learned words go to the
 * Spelling object, while ignored words are kept here per view.
 */
#include "shell/SpellChecker.hpp"

#include "platform/Unicode.hpp"

#include <glib.h>

#include <algorithm>

namespace quorin {
namespace {

// Counted in graphemes, so a letter with combining accents counts once.
constexpr std::size_t longestWord = 64;
constexpr std::size_t mostGuesses = 8;

// The context's words as they would be checked, in order.
std::vector<std::string> wordsOf(std::string_view context) {
    // The context must be valid UTF-8, since the walk steps by whole characters without checking.
    // "The cat, - sat." gives "The", "cat" and "sat"; the lone "-" trims to nothing and is
    // dropped.
    std::vector<std::string> words;
    const char* end = context.data() + context.size();
    const char* at = context.data();
    while (at < end) {
        while (at < end && g_unichar_isspace(g_utf8_get_char(at)))
            at = g_utf8_next_char(at);
        const char* start = at;
        while (at < end && !g_unichar_isspace(g_utf8_get_char(at)))
            at = g_utf8_next_char(at);
        if (at > start)
            if (auto word = spellingWord({start, static_cast<std::size_t>(at - start)}))
                words.push_back(std::move(*word));
    }
    return words;
}

SpellAnswer misspelled(std::vector<std::string> guesses) {
    if (guesses.size() > mostGuesses) guesses.resize(mostGuesses);
    return {true, std::move(guesses)};
}

bool isTrimmed(gunichar c) {
    return g_unichar_isspace(c) || g_unichar_ispunct(c);
}

} // namespace

std::optional<std::string> spellingWord(std::string_view word) {
    if (!g_utf8_validate(word.data(), static_cast<gssize>(word.size()), nullptr)) return std::nullopt;
    // Only the two ends are trimmed, so "(don't)," becomes "don't" and keeps its inner apostrophe.
    const char* start = word.data();
    const char* end = word.data() + word.size();
    while (start < end && isTrimmed(g_utf8_get_char(start)))
        start = g_utf8_next_char(start);
    while (end > start) {
        const char* last = g_utf8_find_prev_char(start, end);
        if (!last || !isTrimmed(g_utf8_get_char(last))) break;
        end = last;
    }
    std::string trimmed(start, end);
    if (trimmed.empty()) return std::nullopt;
    // White space left after trimming is inside the word, as in "ice cream". Stopping at the
    // terminator is enough, because validation with a given length has already refused embedded
    // nulls.
    for (const char* at = trimmed.c_str(); *at; at = g_utf8_next_char(at))
        if (g_unichar_isspace(g_utf8_get_char(at))) return std::nullopt;
    const auto count = unicode::graphemeCount(trimmed);
    if (!count || *count > longestWord) return std::nullopt;
    return trimmed;
}

std::set<std::string>* SpellChecker::ignoredOf(const std::shared_ptr<QuorinWebView>& view, bool make) {
    // The map is keyed by address, and a new view may be created where an old one was. Dropping
    // expired entries before the lookup keeps it from inheriting the old view's words.
    std::erase_if(ignoredWords, [](const auto& entry) { return entry.second.view.expired(); });
    if (!view) return nullptr;
    auto found = ignoredWords.find(view.get());
    if (found == ignoredWords.end()) {
        if (!make) return nullptr;
        found = ignoredWords.emplace(view.get(), Ignored{view, {}}).first;
    }
    return &found->second.words;
}

std::optional<std::string> SpellChecker::contextLanguage(const std::string& word, std::string_view context,
                                                         const std::vector<std::string>& languages) {
    if (context.find(word) == std::string_view::npos ||
        !g_utf8_validate(context.data(), static_cast<gssize>(context.size()), nullptr))
        return std::nullopt;
    const auto words = wordsOf(context);
    // The substring test above also matches "cat" in "catalog"; here the word must be one of the
    // context's whole words.
    if (std::ranges::find(words, word) == words.end()) return std::nullopt;
    if (languages.size() == 1) return languages.front();
    // Ties go to the language the person prefers.
    std::optional<std::string> best;
    // Starting below zero lets the first language win even when it knows none of the words. With
    // counts of 2 and 5 the second language wins; with 3 and 3 the first stays.
    std::ptrdiff_t bestKnown = -1;
    for (const auto& language : languages) {
        const auto known = std::ranges::count_if(
            words, [&](const std::string& each) { return spelling.knows(each, language); });
        if (known > bestKnown) {
            best = language;
            bestKnown = known;
        }
    }
    return best;
}

SpellAnswer SpellChecker::check(std::string_view word, std::string_view context,
                                const std::shared_ptr<QuorinWebView>& view) {
    const auto checked = spellingWord(word);
    if (!checked) return {};
    if (const auto* ignored = ignoredOf(view, false); ignored && ignored->contains(*checked)) return {};
    const auto languages = spelling.languages();
    if (languages.empty()) return {};
    // A word unknown in the context's language is flagged even if another language knows it. One
    // that is known there falls through to the loop, which finds it in that same language and
    // answers not misspelled.
    if (const auto language = contextLanguage(*checked, context, languages))
        if (!spelling.knows(*checked, *language)) return misspelled(spelling.guesses(*checked, *language));
    // Alone, a word is spelled right when any of the person's languages knows it; the guesses
    // come from the first that does not.
    std::optional<std::string> flagging;
    for (const auto& language : languages) {
        if (spelling.knows(*checked, language)) return {};
        if (!flagging) flagging = language;
    }
    // The list of languages is not empty and none knew the word, so the loop has set the flagging
    // language.
    return misspelled(spelling.guesses(*checked, *flagging));
}

std::optional<std::string> SpellChecker::learn(std::string_view word) {
    auto taken = spellingWord(word);
    if (taken) spelling.learn(*taken);
    return taken;
}

std::optional<std::string> SpellChecker::ignore(std::string_view word,
                                                const std::shared_ptr<QuorinWebView>& view) {
    auto taken = spellingWord(word);
    if (!taken) return std::nullopt;
    if (auto* ignored = ignoredOf(view, true)) ignored->insert(*taken);
    return taken;
}

} // namespace quorin
