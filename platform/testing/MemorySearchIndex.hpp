#pragma once
// A search index in memory for tests: it keeps the items in the order they were first added,
// records every request, and fails the requests a test asks it to fail. Search matches a term
// at the start of any word of the item's texts, ignoring ASCII case.
#include "platform/SearchIndex.hpp"

#include <map>
#include <string>
#include <vector>

namespace quorin {

class MemorySearchIndex final : public SearchIndex {
  public:
    Task<void> add(std::vector<SearchItem> items) override;
    Task<void> remove(std::vector<std::string> ids) override;
    Task<void> removeDomain(std::string domain) override;
    Task<std::vector<std::string>> search(std::vector<std::string> terms, std::size_t limit) override;
    Task<std::vector<SearchItem>> items(std::vector<std::string> ids) override;

    const SearchItem* find(const std::string& id) const;
    std::vector<std::string> ids() const;

    std::vector<SearchItem> stored;
    // Each request in order: "add", "remove" or "removeDomain", with the identifiers or domain.
    struct Request {
        std::string kind;
        std::vector<std::string> names;
        bool operator==(const Request&) const = default;
    };
    std::vector<Request> requests;
    // Requests of these kinds throw, after being recorded.
    bool failAdd = false;
    bool failRemove = false;
    bool failRemoveDomain = false;
};

} // namespace quorin
