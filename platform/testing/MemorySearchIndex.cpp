/*
 * A search index held in a plain list and scanned from the front, with no ranking. add() and the
 * two removals first record the request, then throw if the matching fail flag is set, and only
 * then change the list, so a refused request is visible but has no effect. Searches and look-ups
 * read the list and are not recorded.
 */
#include "platform/testing/MemorySearchIndex.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace quorin {
namespace {

std::string lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF. Letters are changed byte by byte, not by UTF-8 character.
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Tries each occurrence until one begins a word: "art" in "smart art" is passed over at 2, after
// the m, and accepted at 6, after the space.
bool startsWord(const std::string& text, const std::string& term) {
    for (std::size_t at = text.find(term); at != std::string::npos; at = text.find(term, at + 1))
        if (at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]))) return true;
    return false;
}

bool holds(const SearchItem& item, const std::string& term) {
    // The spaces between fields keep the last word of one from running into the first of the next,
    // which would hide that word's start.
    std::string texts = item.title + " " + item.displayName + " " + item.description + " " + item.text + " " +
                        item.containerTitle + " " + item.containerDisplayName;
    for (const auto& keyword : item.keywords)
        texts += " " + keyword;
    return startsWord(lower(texts), lower(term));
}

} // namespace

Task<void> MemorySearchIndex::add(std::vector<SearchItem> items) {
    // The ids are copied before the loop below moves the items away.
    std::vector<std::string> names;
    for (const auto& item : items)
        names.push_back(item.id);
    requests.push_back({"add", names});
    if (failAdd) throw std::runtime_error("the index refused the items");
    for (auto& item : items) {
        // A known id is overwritten in place and keeps its position, which search() and ids()
        // follow; if the same id comes twice in one call, the later item wins.
        const auto found = std::ranges::find(stored, item.id, &SearchItem::id);
        if (found == stored.end())
            stored.push_back(std::move(item));
        else
            *found = std::move(item);
    }
    co_return;
}

Task<void> MemorySearchIndex::remove(std::vector<std::string> ids) {
    requests.push_back({"remove", ids});
    if (failRemove) throw std::runtime_error("the index refused the deletion");
    // Ids that are not stored are ignored.
    std::erase_if(stored,
                  [&](const SearchItem& item) { return std::ranges::find(ids, item.id) != ids.end(); });
    co_return;
}

Task<void> MemorySearchIndex::removeDomain(std::string domain) {
    requests.push_back({"removeDomain", {domain}});
    if (failRemoveDomain) throw std::runtime_error("the index refused the deletion");
    std::erase_if(stored, [&](const SearchItem& item) { return item.domain == domain; });
    co_return;
}

Task<std::vector<std::string>> MemorySearchIndex::search(std::vector<std::string> terms, std::size_t limit) {
    std::vector<std::string> found;
    // An empty term would match almost anything. If none remain, the search finds nothing, whereas
    // all_of over no terms would accept every item.
    std::erase_if(terms, [](const std::string& term) { return term.empty(); });
    if (terms.empty()) co_return found;
    for (const auto& item : stored) {
        // Tested before each item, so a limit of 0 yields nothing.
        if (found.size() >= limit) break;
        if (std::ranges::all_of(terms, [&](const std::string& term) { return holds(item, term); }))
            found.push_back(item.id);
    }
    co_return found;
}

Task<std::vector<SearchItem>> MemorySearchIndex::items(std::vector<std::string> ids) {
    std::vector<SearchItem> found;
    // Results follow the order of the ids asked for; unknown ids are skipped, and a repeated id
    // gives its item again.
    for (const auto& id : ids)
        if (const auto* item = find(id)) found.push_back(*item);
    co_return found;
}

// The pointer leads into the stored list, so a later add or removal may invalidate it.
const SearchItem* MemorySearchIndex::find(const std::string& id) const {
    const auto found = std::ranges::find(stored, id, &SearchItem::id);
    return found == stored.end() ? nullptr : &*found;
}

std::vector<std::string> MemorySearchIndex::ids() const {
    std::vector<std::string> all;
    for (const auto& item : stored)
        all.push_back(item.id);
    return all;
}

} // namespace quorin
