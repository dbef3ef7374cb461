#include "platform/EnchantSpelling.hpp"

#include <enchant.h>
#include <glib.h>

namespace quorin {
namespace {

// "en_US.UTF-8" and "en_US@euro" name the dictionary "en_US".
std::string dictionaryTag(const char* locale) {
    std::string tag = locale;
    const auto end = tag.find_first_of(".@");
    return end == std::string::npos ? tag : tag.substr(0, end);
}

} // namespace

EnchantSpelling::EnchantSpelling() : broker(enchant_broker_init()) {
    if (!broker) return;
    for (const auto* const* name = g_get_language_names(); *name; ++name) {
        const auto candidate = dictionaryTag(*name);
        if (candidate.empty() || candidate == "C" || candidate == "POSIX") continue;
        if (enchant_broker_dict_exists(broker, candidate.c_str())) {
            tag = candidate;
            break;
        }
    }
    if (tag.empty())
        for (const auto* fallback : {"en_US", "en"})
            if (enchant_broker_dict_exists(broker, fallback)) {
                tag = fallback;
                break;
            }
    if (!tag.empty()) dictionary = enchant_broker_request_dict(broker, tag.c_str());
    if (!dictionary) tag.clear();
}

EnchantSpelling::~EnchantSpelling() {
    if (dictionary) enchant_broker_free_dict(broker, dictionary);
    if (broker) enchant_broker_free(broker);
}

bool EnchantSpelling::knows(const std::string& word) {
    if (!dictionary) return true;
    return enchant_dict_check(dictionary, word.c_str(), static_cast<ssize_t>(word.size())) == 0;
}

std::vector<std::string> EnchantSpelling::guesses(const std::string& word) {
    std::vector<std::string> found;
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
    if (dictionary) enchant_dict_add(dictionary, word.c_str(), static_cast<ssize_t>(word.size()));
}

} // namespace quorin
