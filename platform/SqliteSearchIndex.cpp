/*
 * Keeps a full-text index of items in one FTS5 table of a private SQLite file. Each public
 * coroutine hands a matching Now method to the queue and resumes through the run loop with its
 * result. The Now methods share one connection, which database() opens at first use, so they and
 * the destructor's close touch it on the queue alone. Changes of several rows run inside a
 * Transaction, and the Statement and Transaction objects clean up when an exception leaves a
 * method.
 */
#include "platform/SqliteSearchIndex.hpp"

#include "platform/Awaitables.hpp"
#include "platform/Files.hpp"
#include "platform/Json.hpp"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <stdexcept>

namespace quorin {
namespace {

// UNINDEXED columns are stored but not searched, so a query cannot match an id or a domain.
// Diacritics are dropped, so "cafe" finds "café". An existing table is left as it is, so a change
// of columns here does not reach files already made.
constexpr const char* schema =
    "CREATE VIRTUAL TABLE IF NOT EXISTS items USING fts5("
    "id UNINDEXED, domain UNINDEXED, content_type UNINDEXED, title, display_name, description, text, "
    "container_title, container_display_name, keywords, modified UNINDEXED, "
    "tokenize = 'unicode61 remove_diacritics 2')";

// Reads the connection's latest error, so it has to be called before another SQLite call replaces
// that.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

// One prepared statement, finalised when it goes.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db(db) {
        // When prepare fails SQLite leaves the statement null, so nothing leaks although the
        // destructor does not run after a throwing constructor.
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) fail(db, "prepare");
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLite takes its own copy (SQLITE_TRANSIENT), so a temporary such as the result of
    // keywordsText may be bound. Parameters count from 1, while the columns read below count from
    // 0.
    void bind(int index, const std::string& text) {
        if (sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            fail(db, "bind");
    }
    // An empty optional is stored as NULL, which number() turns back into an empty optional.
    void bind(int index, std::optional<double> number) {
        const int result =
            number ? sqlite3_bind_double(statement, index, *number) : sqlite3_bind_null(statement, index);
        if (result != SQLITE_OK) fail(db, "bind");
    }
    void bind(int index, std::int64_t number) {
        if (sqlite3_bind_int64(statement, index, number) != SQLITE_OK) fail(db, "bind");
    }
    // True while a row is there.
    bool step() {
        const int result = sqlite3_step(statement);
        if (result == SQLITE_ROW) return true;
        if (result == SQLITE_DONE) return false;
        fail(db, "step");
    }
    void run() {
        while (step()) {
        }
    }
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so this goes
    // between two uses of one statement.
    void reset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    std::string text(int column) const {
        // The text is fetched before its length, since the fetch may convert the value and change
        // its size. NULL becomes an empty string.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                    : std::string();
    }
    std::optional<double> number(int column) const {
        if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::nullopt;
        return sqlite3_column_double(statement, column);
    }

  private:
    sqlite3* db;
    sqlite3_stmt* statement = nullptr;
};

void execute(sqlite3* db, const char* sql) {
    Statement statement(db, sql);
    statement.run();
}

// Every change of one request is kept, or none.
class Transaction {
  public:
    // IMMEDIATE takes the write lock at the start, so a conflict with another writer shows before
    // any row has changed.
    explicit Transaction(sqlite3* db) : db(db) { execute(db, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        // Uses sqlite3_exec and ignores its result, because execute() throws and a destructor must
        // not.
        if (!committed) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        execute(db, "COMMIT");
        // Reached only if COMMIT succeeded; a failed one is still rolled back.
        committed = true;
    }

  private:
    sqlite3* db;
    bool committed = false;
};

// The file exists and is the user's alone before SQLite opens it; its journal takes its mode.
void preparePrivateFile(const std::filesystem::path& file) {
    files::createFolders(file.parent_path());
    // O_NOFOLLOW makes the open fail when the file itself is a symbolic link.
    files::Fd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, files::privateFileMode));
    if (!fd) files::throwErrno("open the search index");
    // The mode given to open counts only for a new file; this also narrows one that already
    // exists.
    if (::fchmod(fd.get(), files::privateFileMode) != 0) files::throwErrno("protect the search index");
}

// Tells whether a term has anything to search for: "--" does not, "c++" does. Bytes from 0x80 up
// belong to non-ASCII UTF-8 characters and count as word characters.
bool holdsWord(const std::string& term) {
    for (const unsigned char c : term)
        if (c >= 0x80 || std::isalnum(c)) return true;
    return false;
}

// Stores the list as JSON, such as ["red","blue sky"], in a searched column, where the tokenizer
// skips the brackets and quotes. Non-ASCII characters are not escaped, so they stay searchable,
// and invalid UTF-8 is replaced instead of throwing.
std::string keywordsText(const std::vector<std::string>& keywords) {
    return json::Json(keywords).dump(-1, ' ', false, json::Json::error_handler_t::replace);
}

std::vector<std::string> keywordsOf(const std::string& text) {
    // With exceptions off, text that is not JSON gives a discarded value, which is no array and so
    // yields an empty list.
    auto parsed = json::Json::parse(text, nullptr, false);
    std::vector<std::string> keywords;
    if (!parsed.is_array()) return keywords;
    for (const auto& each : parsed)
        if (each.is_string()) keywords.push_back(each.get<std::string>());
    return keywords;
}

} // namespace

// Turns each term into a quoted prefix phrase, and FTS5 requires all of them to match. Quoting
// keeps words such as OR from acting as operators, and a quote inside a term is doubled: foo, --
// and a"b give "foo"* "a""b"*. The result is empty when no term holds a word.
std::string fullTextQuery(const std::vector<std::string>& terms) {
    std::string query;
    for (const auto& term : terms) {
        if (!holdsWord(term)) continue;
        if (!query.empty()) query += ' ';
        query += '"';
        for (const char c : term) {
            query += c;
            if (c == '"') query += '"';
        }
        query += "\"*";
    }
    return query;
}

SqliteSearchIndex::SqliteSearchIndex(RunLoop& loop, std::filesystem::path file)
    : loop(loop), file(std::move(file)) {}

SqliteSearchIndex::~SqliteSearchIndex() {
    // Waits on the queue, so the connection is not closed under work running there. Closing null,
    // when nothing was ever opened, does nothing.
    queue.sync([this] {
        sqlite3_close_v2(db);
        db = nullptr;
    });
}

// Opens the file and creates the table at first use. The member is set only once both have worked,
// so after a failure the next call starts again.
sqlite3* SqliteSearchIndex::database() {
    if (db) return db;
    preparePrivateFile(file);
    sqlite3* opened = nullptr;
    // No SQLITE_OPEN_CREATE is needed, since preparePrivateFile has already made the file with its
    // mode.
    if (sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
        SQLITE_OK) {
        // A failed open usually still gives a handle, which carries the message and has to be
        // closed.
        const std::string message = opened ? sqlite3_errmsg(opened) : "out of memory";
        sqlite3_close_v2(opened);
        throw std::runtime_error("open the search index: " + message);
    }
    try {
        execute(opened, schema);
    } catch (...) {
        sqlite3_close_v2(opened);
        throw;
    }
    db = opened;
    return db;
}

void SqliteSearchIndex::addNow(const std::vector<SearchItem>& items) {
    auto* handle = database();
    // Declared before the statements, so on an exception they are finalised before the rollback
    // runs.
    Transaction transaction(handle);
    Statement drop(handle, "DELETE FROM items WHERE id = ?1");
    Statement insert(handle, "INSERT INTO items (id, domain, content_type, title, display_name, description, "
                             "text, container_title, container_display_name, keywords, modified) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    // An FTS5 table has no unique key, so an item is replaced by deleting its id and inserting it
    // anew. If an id comes twice in one call, the later item stays.
    for (const auto& item : items) {
        drop.bind(1, item.id);
        drop.run();
        drop.reset();
        insert.bind(1, item.id);
        insert.bind(2, item.domain);
        insert.bind(3, item.contentType);
        insert.bind(4, item.title);
        insert.bind(5, item.displayName);
        insert.bind(6, item.description);
        insert.bind(7, item.text);
        insert.bind(8, item.containerTitle);
        insert.bind(9, item.containerDisplayName);
        insert.bind(10, keywordsText(item.keywords));
        insert.bind(11, item.modified);
        insert.run();
        insert.reset();
    }
    transaction.commit();
}

void SqliteSearchIndex::removeNow(const std::vector<std::string>& ids) {
    auto* handle = database();
    Transaction transaction(handle);
    Statement drop(handle, "DELETE FROM items WHERE id = ?1");
    for (const auto& id : ids) {
        drop.bind(1, id);
        drop.run();
        drop.reset();
    }
    transaction.commit();
}

void SqliteSearchIndex::removeDomainNow(const std::string& domain) {
    // A single statement is atomic by itself, so it needs no Transaction.
    Statement drop(database(), "DELETE FROM items WHERE domain = ?1");
    drop.bind(1, domain);
    drop.run();
}

std::vector<std::string> SqliteSearchIndex::searchNow(const std::vector<std::string>& terms,
                                                      std::size_t limit) {
    std::vector<std::string> found;
    const auto query = fullTextQuery(terms);
    // An empty MATCH text is an error in FTS5, so a search without words ends here, before the
    // file is even opened.
    if (query.empty() || limit == 0) return found;
    // FTS5 gives better matches a lower rank, so ascending order puts the best first.
    Statement select(database(), "SELECT id FROM items WHERE items MATCH ?1 ORDER BY rank LIMIT ?2");
    select.bind(1, query);
    select.bind(2, static_cast<std::int64_t>(limit));
    while (select.step())
        found.push_back(select.text(0));
    return found;
}

// Returns items in the order of the ids asked for. Unknown ids are left out, so the result can be
// shorter than the list and must not be paired with it by position.
std::vector<SearchItem> SqliteSearchIndex::itemsNow(const std::vector<std::string>& ids) {
    std::vector<SearchItem> found;
    Statement select(database(), "SELECT id, domain, content_type, title, display_name, description, text, "
                                 "container_title, container_display_name, keywords, modified "
                                 "FROM items WHERE id = ?1 LIMIT 1");
    for (const auto& id : ids) {
        select.bind(1, id);
        if (select.step())
            found.push_back({
                .id = select.text(0),
                .domain = select.text(1),
                .contentType = select.text(2),
                .title = select.text(3),
                .displayName = select.text(4),
                .description = select.text(5),
                .text = select.text(6),
                .containerTitle = select.text(7),
                .containerDisplayName = select.text(8),
                .keywords = keywordsOf(select.text(9)),
                .modified = select.number(10),
            });
        // Needed whether or not a row was found, as the statement has been stepped and is bound
        // again for the next id.
        select.reset();
    }
    return found;
}

// The coroutine's frame owns items, so the work can refer to them while the coroutine is
// suspended.
Task<void> SqliteSearchIndex::add(std::vector<SearchItem> items) {
    auto work = [this, &items] { addNow(items); };
    co_await onQueue(queue, loop, work);
}

Task<void> SqliteSearchIndex::remove(std::vector<std::string> ids) {
    auto work = [this, &ids] { removeNow(ids); };
    co_await onQueue(queue, loop, work);
}

Task<void> SqliteSearchIndex::removeDomain(std::string domain) {
    auto work = [this, &domain] { removeDomainNow(domain); };
    co_await onQueue(queue, loop, work);
}

Task<std::vector<std::string>> SqliteSearchIndex::search(std::vector<std::string> terms, std::size_t limit) {
    auto work = [this, &terms, limit] { return searchNow(terms, limit); };
    co_return co_await onQueue(queue, loop, work);
}

Task<std::vector<SearchItem>> SqliteSearchIndex::items(std::vector<std::string> ids) {
    auto work = [this, &ids] { return itemsNow(ids); };
    co_return co_await onQueue(queue, loop, work);
}

} // namespace quorin
