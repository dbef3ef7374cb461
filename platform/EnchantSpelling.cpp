/*
 * Builds a list of Enchant dictionaries once, in the constructor, and answers later calls from it.
 * The locale's language names are tried in order of preference, and at most one dictionary is kept
 * per base language. Lookups go by the exact tag that languages() returns, so callers need to pass
 * those tags back. Without a broker or a dictionary the list stays empty, words count as known and
 * there are no guesses.
 */
#include "platform/EnchantSpelling.hpp"

#include <enchant.h>
#include <glib.h>

#include <algorithm>

namespace quorin {
namespace {

// "en_US.UTF-8" and "en_US@euro" name the dictionary "en_US".
std::string dictionaryTag(const char* locale) {
    std::string tag = locale;
    const auto end = tag.find_first_of(".@");
    return end == std::string::npos ? tag : tag.substr(0, end);
}

// "en_US" and "en" are one language: the locale list names both.
std::string baseLanguage(const std::string& tag) {
    return tag.substr(0, tag.find_first_of("_-"));
}

} // namespace

EnchantSpelling::EnchantSpelling() : broker(enchant_broker_init()) {
    if (!broker) return;
    auto take = [this](const std::string& tag) {
        // Only languages already added block a tag. With en_US installed, a later en or en_GB is
        // skipped; if en_US has no dictionary, en still gets its turn.
        if (std::ranges::any_of(dictionaries, [&](const auto& entry) {
                return baseLanguage(entry.first) == baseLanguage(tag);
            }))
            return;
        if (!enchant_broker_dict_exists(broker, tag.c_str())) return;
        if (auto* dictionary = enchant_broker_request_dict(broker, tag.c_str()))
            dictionaries.emplace_back(tag, dictionary);
    };
    for (const auto* const* name = g_get_language_names(); *name; ++name) {
        const auto candidate = dictionaryTag(*name);
        if (candidate.empty() || candidate == "C" || candidate == "POSIX") continue;
        take(candidate);
    }
    if (dictionaries.empty())
        for (const auto* fallback : {"en_US", "en"})
            take(fallback);
}

EnchantSpelling::~EnchantSpelling() {
    // Dictionaries go back before the broker that issued them is freed. Without a broker the list
    // is empty, so the loop never passes a null one.
    for (const auto& [tag, dictionary] : dictionaries)
        enchant_broker_free_dict(broker, dictionary);
    if (broker) enchant_broker_free(broker);
}

EnchantDict* EnchantSpelling::dictionaryOf(const std::string& language) const {
    const auto found =
        std::ranges::find_if(dictionaries, [&](const auto& entry) { return entry.first == language; });
    return found == dictionaries.end() ? nullptr : found->second;
}

std::vector<std::string> EnchantSpelling::languages() {
    std::vector<std::string> tags;
    for (const auto& [tag, dictionary] : dictionaries)
        tags.push_back(tag);
    return tags;
}

bool EnchantSpelling::knows(const std::string& word, const std::string& language) {
    auto* dictionary = dictionaryOf(language);
    if (!dictionary) return true;
    // Enchant returns 0 for a word it finds, a positive number for one it doesn't and a negative
    // one on error, so an error reads as an unknown word.
    return enchant_dict_check(dictionary, word.c_str(), static_cast<ssize_t>(word.size())) == 0;
}

std::vector<std::string> EnchantSpelling::guesses(const std::string& word, const std::string& language) {
    std::vector<std::string> found;
    auto* dictionary = dictionaryOf(language);
    if (!dictionary) return found;
    std::size_t count = 0;
    char** suggestions =
        enchant_dict_suggest(dictionary, word.c_str(), static_cast<ssize_t>(word.size()), &count);
    for (std::size_t i = 0; i < count; ++i)
        found.emplace_back(suggestions[i]);
    if (suggestions) enchant_dict_free_string_list(dictionary, suggestions);
    return found;
}

void EnchantSpelling::learn(const std::string& word) {
    for (const auto& [tag, dictionary] : dictionaries)
        enchant_dict_add(dictionary, word.c_str(), static_cast<ssize_t>(word.size()));
}

} // namespace quorin
