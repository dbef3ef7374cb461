#include "shell/SpellChecker.hpp"

#include "platform/Unicode.hpp"

#include <glib.h>

namespace quorin {
namespace {

constexpr std::size_t longestWord = 64;

bool isTrimmed(gunichar c) {
    return g_unichar_isspace(c) || g_unichar_ispunct(c);
}

} // namespace

std::optional<std::string> spellingWord(std::string_view word) {
    if (!g_utf8_validate(word.data(), static_cast<gssize>(word.size()), nullptr)) return std::nullopt;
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
    for (const char* at = trimmed.c_str(); *at; at = g_utf8_next_char(at))
        if (g_unichar_isspace(g_utf8_get_char(at))) return std::nullopt;
    const auto count = unicode::graphemeCount(trimmed);
    if (!count || *count > longestWord) return std::nullopt;
    return trimmed;
}

std::set<std::string>* SpellChecker::ignoredOf(const std::shared_ptr<QuorinWebView>& view, bool make) {
    std::erase_if(ignoredWords, [](const auto& entry) { return entry.second.view.expired(); });
    if (!view) return nullptr;
    auto found = ignoredWords.find(view.get());
    if (found == ignoredWords.end()) {
        if (!make) return nullptr;
        found = ignoredWords.emplace(view.get(), Ignored{view, {}}).first;
    }
    return &found->second.words;
}

SpellAnswer SpellChecker::check(std::string_view word, const std::shared_ptr<QuorinWebView>& view) {
    const auto checked = spellingWord(word);
    if (!checked) return {};
    if (const auto* ignored = ignoredOf(view, false); ignored && ignored->contains(*checked)) return {};
    if (spelling.knows(*checked)) return {};
    return {true, spelling.guesses(*checked)};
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
