/*
 * Exercises the on-disk search index through its asynchronous requests, plus the helper that turns
 * search terms into a query string. A fixture supplies a fresh temporary folder, a hand-driven
 * loop and an index on a file in that folder. Requests return tasks, so await spawns them on the
 * loop and pumps it until a result or an exception has arrived, which lets the tests read as
 * straight-line code. Searches go through find, which uses the same path and yields item
 * identifiers.
 */
#include "platform/SqliteSearchIndex.hpp"
#include "platform/testing/ManualRunLoop.hpp"
#include "tests/platform/TaskTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace quorin {
namespace {

using testing::Outcome;

// Items share the container and keywords, so "projects" matches any note made here, while title
// and text tell notes apart. The title is copied, not moved, because it fills two fields.
SearchItem note(std::string id, std::string domain, std::string title, std::string text) {
    return {
        .id = std::move(id),
        .domain = std::move(domain),
        .contentType = "text/plain",
        .title = title,
        .displayName = title,
        .description = "",
        .text = std::move(text),
        .containerTitle = "Projects",
        .containerDisplayName = "Projects",
        .keywords = {"Projects", "bookmarked"},
        .modified = 1'700'000'000.0,
    };
}

// Declaration order matters: file is built from folder, and index from loop and file. Destruction
// runs in reverse, so the index goes before the loop it was given, and the folder goes last.
struct SqliteSearchIndexTest : ::testing::Test {
    testing::TempFolder folder;
    ManualRunLoop loop;
    std::filesystem::path file = folder.path / "Search" / "notes.sqlite";
    std::unique_ptr<SqliteSearchIndex> index = std::make_unique<SqliteSearchIndex>(loop, file);

    template <class T> T await(Task<T> task) {
        Outcome<T> outcome;
        spawn(loop, testing::capture(std::move(task), outcome));
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Sleeps briefly when the loop had nothing to run, giving work on other threads time to
        // post its result. The 30-second limit keeps a lost result from hanging the test run.
        while (!outcome.done && std::chrono::steady_clock::now() < giveUp)
            if (loop.runUntilIdle() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        EXPECT_TRUE(outcome.done);
        // Rethrown here so that a failed request surfaces at the call, where EXPECT_THROW can see
        // it.
        if (outcome.error) std::rethrow_exception(outcome.error);
        if constexpr (!std::is_void_v<T>) return std::move(*outcome.value);
    }

    std::vector<std::string> find(std::vector<std::string> terms) {
        return await(index->search(std::move(terms), 50));
    }
};

TEST_F(SqliteSearchIndexTest, ItemsComeBackWholeAndAreFoundByTheirWords) {
    // The literal is split because a hex escape takes in every hex digit that follows: "\x1fa1"
    // would be one escape, not the separator and then "a1".
    const auto first = note("library\x1f"
                            "a1",
                            "com.quorin.notes.library", "Team meeting", "Budget for the café");
    const auto second = note("library\x1f"
                             "b2",
                             "com.quorin.notes.library", "Groceries", "apples and pears");
    await(index->add({first, second}));

    // Results follow the order of the request, not of insertion, and an unknown identifier is left
    // out without an error.
    EXPECT_EQ(await(index->items({"library\x1f"
                                  "b2",
                                  "unknown",
                                  "library\x1f"
                                  "a1"})),
              (std::vector<SearchItem>{second, first}));
    // "MEET" finds "Team meeting" by prefix and regardless of case, and "cafe" finds "café".
    // "budget" and "apples" occur in different items, so together they find nothing: an item must
    // match both.
    const struct {
        std::vector<std::string> terms;
        std::vector<std::string> found;
    } cases[] = {
        {{"meeting"},
         {"library\x1f"
          "a1"}},
        {{"MEET"},
         {"library\x1f"
          "a1"}},
        {{"cafe"},
         {"library\x1f"
          "a1"}},
        {{"budget", "apples"}, {}},
        {{"projects"},
         {"library\x1f"
          "a1",
          "library\x1f"
          "b2"}},
        {{"pears"},
         {"library\x1f"
          "b2"}},
        // Query syntax in a term is only text.
        {{"pears\" OR \"budget"}, {}},
        {{"NEAR(apples"}, {}},
        {{"*"}, {}},
        {{}, {}},
    };
    for (const auto& row : cases) {
        auto found = find(row.terms);
        // Sorted because the order of hits is not under test; the expected lists are written in
        // sorted order.
        std::ranges::sort(found);
        EXPECT_EQ(found, row.found) << (row.terms.empty() ? "" : row.terms.front());
    }
}

// "words" occurs in both versions, so a single hit shows that the second add left no duplicate,
// and "first" finding nothing shows that the old text left the index too.
TEST_F(SqliteSearchIndexTest, AddingAnItemAgainReplacesIt) {
    await(index->add({note("library\x1f"
                           "a1",
                           "com.quorin.notes.library", "Old", "first words")}));
    await(index->add({note("library\x1f"
                           "a1",
                           "com.quorin.notes.library", "New", "second words")}));
    EXPECT_EQ(find({"first"}), std::vector<std::string>{});
    EXPECT_EQ(find({"words"}), std::vector<std::string>{"library\x1f"
                                                        "a1"});
    EXPECT_EQ(await(index->items({"library\x1f"
                                  "a1"}))
                  .at(0)
                  .title,
              "New");
}

TEST_F(SqliteSearchIndexTest, ItemsGoByIdentifierAndByDomain) {
    await(index->add({note("library\x1f"
                           "a1",
                           "com.quorin.notes.library", "One", "shared word"),
                      note("library\x1f"
                           "b2",
                           "com.quorin.notes.library", "Two", "shared word"),
                      note("acct:u1\x1f"
                           "c3",
                           "com.quorin.notes.acct:u1", "Three", "shared word")}));
    // An identifier that is not in the index is ignored and does not stop the others from being
    // removed.
    await(index->remove({"library\x1f"
                         "a1",
                         "never there"}));
    auto found = find({"shared"});
    std::ranges::sort(found);
    EXPECT_EQ(found, (std::vector<std::string>{"acct:u1\x1f"
                                               "c3",
                                               "library\x1f"
                                               "b2"}));
    await(index->removeDomain("com.quorin.notes.library"));
    EXPECT_EQ(find({"shared"}), std::vector<std::string>{"acct:u1\x1f"
                                                         "c3"});
    // A domain's name is only a value, never part of the statement.
    await(index->removeDomain("x' OR '1'='1"));
    EXPECT_EQ(find({"shared"}), std::vector<std::string>{"acct:u1\x1f"
                                                         "c3"});
}

TEST_F(SqliteSearchIndexTest, TheFileIsTheUsersAloneAndKeepsItsItems) {
    await(index->add({note("library\x1f"
                           "a1",
                           "com.quorin.notes.library", "Kept", "durable")}));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The old index is destroyed before the new one is built. Assigning directly would construct
    // the second while the first still had the file.
    index.reset();
    index = std::make_unique<SqliteSearchIndex>(loop, file);
    EXPECT_EQ(find({"durable"}), std::vector<std::string>{"library\x1f"
                                                          "a1"});
}

// The text is written after the fixture has constructed the index, so the failure has to come from
// the requests, not from the constructor. The second request must fail as the first did.
TEST_F(SqliteSearchIndexTest, AFileThatIsNoDatabaseFailsEveryRequest) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "not a database, only text long enough to fill a header of one";
    EXPECT_THROW(await(index->add({note("library\x1f"
                                        "a1",
                                        "d", "t", "x")})),
                 std::runtime_error);
    EXPECT_THROW(find({"x"}), std::runtime_error);
}

// Quotes inside a term are doubled, the term is wrapped in quotes, and a star after it makes it a
// prefix. The empty term and "-" are dropped, so {"", "-", "é"} leaves just "é"*.
TEST(FullTextQuery, QuotesEveryTermAsTheStartOfAWord) {
    const struct {
        std::vector<std::string> terms;
        std::string query;
    } cases[] = {
        {{"meet"}, "\"meet\"*"},
        {{"say \"hi\"", "x"}, "\"say \"\"hi\"\"\"* \"x\"*"},
        {{"", "-", "é"}, "\"é\"*"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(fullTextQuery(row.terms), row.query);
}

} // namespace
} // namespace quorin
