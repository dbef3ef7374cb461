#pragma once
// The program's own index of searchable items for the desktop's search: items are added or
// replaced by identifier, filed under a domain so that a whole group goes with one request,
// and found by the words of their texts. Requests may fail (they throw); they complete on the
// caller's run loop.
#include "platform/Task.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

struct SearchItem {
    std::string id;
    std::string domain;
    // "text/plain" for notes.
    std::string contentType;
    std::string title;
    std::string displayName;
    std::string description;
    std::string text;
    std::string containerTitle;
    std::string containerDisplayName;
    std::vector<std::string> keywords;
    // Seconds since 1970-01-01 00:00 UTC; none when the item has no date.
    std::optional<double> modified;
    bool operator==(const SearchItem&) const = default;
};

class SearchIndex {
  public:
    virtual ~SearchIndex() = default;
    // Adds the items, replacing any with the same identifier.
    virtual Task<void> add(std::vector<SearchItem> items) = 0;
    virtual Task<void> remove(std::vector<std::string> ids) = 0;
    virtual Task<void> removeDomain(std::string domain) = 0;
    // The items that hold every term (as a word or the start of one) in any of their texts,
    // best match first, at most `limit`.
    virtual Task<std::vector<std::string>> search(std::vector<std::string> terms, std::size_t limit) = 0;
    // The stored items of these identifiers, in the order asked; unknown ones are left out.
    virtual Task<std::vector<SearchItem>> items(std::vector<std::string> ids) = 0;
};

} // namespace quorin
