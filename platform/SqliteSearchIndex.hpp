#pragma once
// The search index as an SQLite full-text (FTS5) table in one file of the data folder. The
// file holds the items' texts as they were given, readable only by the user (0600). All
// statements run with bound values on a queue of the index's own; requests resume on the loop.
#include "platform/RunLoop.hpp"
#include "platform/SearchIndex.hpp"
#include "platform/SerialQueue.hpp"

#include <filesystem>

struct sqlite3;

namespace quorin {

class SqliteSearchIndex final : public SearchIndex {
  public:
    // The file is made (0600) or opened at the first request; a file that cannot be opened
    // fails every request.
    SqliteSearchIndex(RunLoop& loop, std::filesystem::path file);
    ~SqliteSearchIndex() override;
    SqliteSearchIndex(const SqliteSearchIndex&) = delete;
    SqliteSearchIndex& operator=(const SqliteSearchIndex&) = delete;

    Task<void> add(std::vector<SearchItem> items) override;
    Task<void> remove(std::vector<std::string> ids) override;
    Task<void> removeDomain(std::string domain) override;
    Task<std::vector<std::string>> search(std::vector<std::string> terms, std::size_t limit) override;
    Task<std::vector<SearchItem>> items(std::vector<std::string> ids) override;

  private:
    // On the queue.
    sqlite3* database();
    void addNow(const std::vector<SearchItem>& items);
    void removeNow(const std::vector<std::string>& ids);
    void removeDomainNow(const std::string& domain);
    std::vector<std::string> searchNow(const std::vector<std::string>& terms, std::size_t limit);
    std::vector<SearchItem> itemsNow(const std::vector<std::string>& ids);

    RunLoop& loop;
    std::filesystem::path file;
    sqlite3* db = nullptr;
    SerialQueue queue{"com.quorin.search-index"};
};

// The FTS5 query for the terms: each one quoted as a phrase that may be the start of a word,
// so no term is read as query syntax; empty when no term holds a word character.
std::string fullTextQuery(const std::vector<std::string>& terms);

} // namespace quorin
