/*
 * Checks the two tables that carry bodies too large for a bridge message: call bodies, which the
 * page posts under an id it chose, and reply bodies, which get a fresh id when they are put in. A
 * body leaves its table when it is taken or when newer ones push it out, and each table is bounded
 * both by count and by bytes. The first tests use the tables directly; those on the BodiesRoute
 * fixture reach them through the scheme's /_bridge/ paths, where id, method, size and origin are
 * checked as well.
 */
#include "shell/BridgeBodies.hpp"

#include "shell/AppScheme.hpp"
#include "tests/shell/SchemeTesting.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <thread>

using namespace quorin;

namespace {

// An id has 8 to 64 characters, each an ASCII letter, a digit, a hyphen or an underscore. The case
// ending in \xc3\xa9 is nine bytes long, so it is refused for its characters and not for its
// length.
TEST(BridgeBodies, IdRule) {
    const std::pair<std::string, bool> cases[] = {
        {"abcdefgh", true},   {std::string(64, 'Z'), true},  {"A_b-9xyz", true},
        {"abcdefg", false},   {std::string(65, 'a'), false}, {"abcd.efgh", false},
        {"abcd efgh", false}, {"abcdefg\xc3\xa9", false},    {"", false},
        {"abcd/efgh", false},
    };
    for (const auto& [id, valid] : cases)
        EXPECT_EQ(BridgeBodies::isValidId(id), valid) << id;
}

// Storing under a used id replaces the body and leaves the count at one. Taking removes it, so a
// second take finds nothing. An id of five characters is refused and leaves no entry.
TEST(BridgeBodies, ACallBodyIsTakenOnce) {
    BridgeBodies bodies;
    EXPECT_TRUE(bodies.storeCallBody("call-0001", toBytes("first")));
    EXPECT_TRUE(bodies.storeCallBody("call-0001", toBytes("second")));
    EXPECT_EQ(bodies.callCount(), 1u);
    EXPECT_EQ(bodies.takeCallBody("call-0001"), toBytes("second"));
    EXPECT_EQ(bodies.takeCallBody("call-0001"), std::nullopt);
    EXPECT_FALSE(bodies.storeCallBody("short", toBytes("x")));
    EXPECT_EQ(bodies.callCount(), 0u);
}

// The limit itself is still allowed; one byte more is refused, and nothing is kept of it.
TEST(BridgeBodies, CallBodiesUpTo64MiB) {
    BridgeBodies bodies;
    EXPECT_TRUE(bodies.storeCallBody("exactly-64", Bytes(BridgeBodies::maxCallBody, 7)));
    EXPECT_FALSE(bodies.storeCallBody("one-more-byte", Bytes(BridgeBodies::maxCallBody + 1, 7)));
    EXPECT_EQ(bodies.takeCallBody("exactly-64")->size(), BridgeBodies::maxCallBody);
    EXPECT_EQ(bodies.takeCallBody("one-more-byte"), std::nullopt);
}

// A reply id is a random UUID without its hyphens.
TEST(BridgeBodies, ReplyIdsAreFreshUuidsInLowerCaseHex) {
    BridgeBodies bodies;
    std::set<std::string> ids;
    // The groups add up to 32 digits: 12 + 1 + 3 + 1 + 15. The fixed 4 is the UUID's version digit
    // and [89ab] its variant digit.
    const std::regex hex("^[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}$");
    for (int i = 0; i < 20; ++i) {
        auto id = bodies.putReplyBody(toBytes("r"));
        EXPECT_TRUE(std::regex_match(id, hex)) << id;
        EXPECT_TRUE(BridgeBodies::isValidId(id));
        ids.insert(id);
    }
    // The set merges equal ids, so a size of 20 means that no id came twice.
    EXPECT_EQ(ids.size(), 20u);
}

TEST(BridgeBodies, AFullTableDropsItsOldestBodiesOnly) {
    BridgeBodies bodies;
    std::vector<std::string> ids;
    for (int i = 0; i < 34; ++i)
        ids.push_back(bodies.putReplyBody(toBytes(std::to_string(i))));
    // 33 bodies fit; the 34th pushes out the first alone.
    EXPECT_EQ(bodies.replyCount(), 33u);
    EXPECT_EQ(bodies.takeReplyBody(ids[0]), std::nullopt);
    for (int i = 1; i < 34; ++i)
        EXPECT_EQ(bodies.takeReplyBody(ids[i]), toBytes(std::to_string(i))) << i;

    // A body posted for a call that is still on its way survives a burst of other posts.
    EXPECT_TRUE(bodies.storeCallBody("pending-call", toBytes("options")));
    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE(bodies.storeCallBody("other-" + std::to_string(100 + i), toBytes("x")));
    EXPECT_EQ(bodies.callCount(), 33u);
    EXPECT_EQ(bodies.takeCallBody("pending-call"), toBytes("options"));
    // Taking pending-call left 32 bodies. The first of these two posts fills the table to 33
    // again, and the second pushes out other-100, by now the oldest.
    EXPECT_TRUE(bodies.storeCallBody("one-more-1", toBytes("y")));
    EXPECT_TRUE(bodies.storeCallBody("one-more-2", toBytes("y")));
    EXPECT_EQ(bodies.callCount(), 33u);
    EXPECT_EQ(bodies.takeCallBody("other-100"), std::nullopt);
    EXPECT_EQ(bodies.takeCallBody("one-more-2"), toBytes("y"));
}

// The table is full with renewed-0 as its oldest entry. Storing that id again moves it to the
// newest place without raising the count, so the next post pushes out filler-100 instead.
TEST(BridgeBodies, StoringAgainMakesABodyTheNewest) {
    BridgeBodies bodies;
    EXPECT_TRUE(bodies.storeCallBody("renewed-0", toBytes("old")));
    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE(bodies.storeCallBody("filler-" + std::to_string(100 + i), toBytes("x")));
    EXPECT_TRUE(bodies.storeCallBody("renewed-0", toBytes("new")));
    EXPECT_TRUE(bodies.storeCallBody("pushes-one-out", toBytes("z")));
    EXPECT_EQ(bodies.takeCallBody("renewed-0"), toBytes("new"));
    EXPECT_EQ(bodies.takeCallBody("filler-100"), std::nullopt);
}

TEST(BridgeBodies, TablesSharedBetweenThreads) {
    BridgeBodies bodies;
    std::vector<std::thread> threads;
    std::atomic<int> taken = 0;
    // The thread number is captured by value, since the loop changes it while the threads run. It
    // is part of each id, so no two threads use the same one.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const auto id = "thread" + std::to_string(t) + "-" + std::to_string(i);
                bodies.storeCallBody(id, toBytes(id));
                if (bodies.takeCallBody(id) == toBytes(id)) ++taken;
                const auto reply = bodies.putReplyBody(toBytes(id));
                // Taken so that the reply table ends up empty too, as the last check expects.
                bodies.takeReplyBody(reply);
            }
        });
    for (auto& thread : threads)
        thread.join();
    // Each thread keeps at most one of its own bodies in the table at a time, so none is pushed out.
    EXPECT_EQ(taken, 800);
    EXPECT_EQ(bodies.callCount(), 0u);
    EXPECT_EQ(bodies.replyCount(), 0u);
}

// Each table also holds a bounded number of bytes: the oldest bodies go first, as many as the new
// one needs, and the newest always stays.
TEST(BridgeBodies, ATableHoldsABoundedNumberOfBytes) {
    struct Step {
        std::string id;
        std::size_t size;
    };
    // The steps are stored in order; kept lists the ids that must be left afterwards.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> kept;
    };
    std::vector<Step> many;
    for (int i = 0; i < 34; ++i)
        many.push_back({"count-" + std::to_string(100 + i), 1});
    std::vector<std::string> newest33;
    for (int i = 1; i < 34; ++i)
        newest33.push_back("count-" + std::to_string(100 + i));
    // In "byte bound", 60 + 30 + 20 is 110, over the 100 allowed, so the 60 goes and 50 stay. In
    // "an id stored again", the second renewed-60 replaces the first and becomes the newest, at 90
    // bytes; last-020 makes 110, and other-30 is the one to go. A single body of 150 bytes empties
    // the table and stays, since the newest is never dropped.
    const Case cases[] = {
        {"count bound", many, newest33},
        {"byte bound", {{"first-60", 60}, {"second-30", 30}, {"third-20", 20}}, {"second-30", "third-20"}},
        {"exactly full",
         {{"first-40", 40}, {"second-40", 40}, {"third-20", 20}},
         {"first-40", "second-40", "third-20"}},
        {"only as many as needed",
         {{"first-40", 40}, {"second-40", 40}, {"third-20", 20}, {"fourth-1", 1}},
         {"second-40", "third-20", "fourth-1"}},
        {"a body at the maximum", {{"small-30", 30}, {"largest-100", 100}}, {"largest-100"}},
        {"a body over the table's bytes stays alone", {{"small-30", 30}, {"huge-0150", 150}}, {"huge-0150"}},
        {"an id stored again",
         {{"renewed-60", 60}, {"other-30", 30}, {"renewed-60", 60}, {"last-020", 20}},
         {"renewed-60", "last-020"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeBodies bodies(100);
        // Keyed by id, so an id stored twice counts once in the sums below.
        std::map<std::string, std::size_t> sizes;
        for (const auto& step : c.steps) {
            EXPECT_TRUE(bodies.storeCallBody(step.id, Bytes(step.size, 1)));
            sizes[step.id] = step.size;
        }
        std::size_t keptBytes = 0;
        for (const auto& id : c.kept)
            keptBytes += sizes[id];
        EXPECT_EQ(bodies.callCount(), c.kept.size());
        EXPECT_EQ(bodies.callBytes(), keptBytes);
        // Goes through the dropped ids as well, which must give nothing. Taking the kept ones has
        // to bring the byte count back to zero, or later posts would be measured against bytes
        // that are gone.
        for (const auto& [id, size] : sizes) {
            const bool expected = std::ranges::find(c.kept, id) != c.kept.end();
            EXPECT_EQ(bodies.takeCallBody(id), expected ? std::optional(Bytes(size, 1)) : std::nullopt) << id;
        }
        EXPECT_EQ(bodies.callBytes(), 0u);
    }
}

// The replies of 70 and 40 bytes exceed 100 together, so the first one goes. The 70 bytes in the
// call table neither count towards that sum nor get pushed out by it.
TEST(BridgeBodies, ReplyBodiesHaveTheirOwnByteBound) {
    BridgeBodies bodies(100);
    EXPECT_TRUE(bodies.storeCallBody("call-0070", Bytes(70, 1)));
    const auto first = bodies.putReplyBody(Bytes(70, 2));
    const auto second = bodies.putReplyBody(Bytes(40, 3));
    EXPECT_EQ(bodies.replyBytes(), 40u);
    EXPECT_EQ(bodies.takeReplyBody(first), std::nullopt);
    EXPECT_EQ(bodies.takeReplyBody(second), Bytes(40, 3));
    // The call table kept its own body.
    EXPECT_EQ(bodies.takeCallBody("call-0070"), Bytes(70, 1));
}

// Posts of 64 MiB that no call takes: four fill the 256 MiB of the table, the fifth pushes out the first.
TEST(BridgeBodies, UnusedLargePostsAreBoundedBySize) {
    BridgeBodies bodies;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(bodies.storeCallBody("large-" + std::to_string(i) + "-post",
                                         Bytes(BridgeBodies::maxCallBody, 1)));
    EXPECT_EQ(bodies.callCount(), 4u);
    // The table's bound is exactly four bodies of the largest size, and a table filled to the byte
    // is still within it.
    EXPECT_EQ(bodies.callBytes(), BridgeBodies::maxTableBytes);
    EXPECT_EQ(bodies.takeCallBody("large-0-post"), std::nullopt);
    EXPECT_TRUE(bodies.takeCallBody("large-4-post"));
}

// Calls route directly and gets the response as its return value, so no task is involved and the
// loop isn't run.
class BodiesRoute : public ::testing::Test {
  protected:
    SchemeResponse send(const std::string& path, const std::string& method, std::optional<Bytes> body = {},
                        AnswerHeaders headers = {}) {
        AppRequest request;
        request.url = "app://quorin" + path;
        request.method = method;
        request.body = std::move(body);
        request.headers = std::move(headers);
        return scheme->route(std::move(request));
    }

    quorin::testing::TempFolder folder;
    ManualRunLoop loop;
    WorkQueue work{"com.quorin.app-scheme", 1};
    std::shared_ptr<BridgeBodies> bodies = std::make_shared<BridgeBodies>();
    std::shared_ptr<AppScheme> scheme = AppScheme::make(
        {WebBundle{folder.path, "", {}, quorin::testing::describePolicy}, bodies, nullptr}, loop, work);
};

TEST_F(BodiesRoute, PostStoresTheBody) {
    const auto response = send("/_bridge/abcdefgh", "POST", toBytes(R"({"big":true})"));
    EXPECT_EQ(response, (SchemeResponse{200,
                                        {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}},
                                        toBytes(R"({"ok":true})")}));
    EXPECT_EQ(bodies->takeCallBody("abcdefgh"), toBytes(R"({"big":true})"));

    // A post without a body is accepted and stored as an empty one. Taking it gives empty bytes,
    // which differs from finding nothing.
    EXPECT_EQ(send("/_bridge/abcdefgh", "POST").status, 200);
    EXPECT_EQ(bodies->takeCallBody("abcdefgh"), Bytes{});
}

TEST_F(BodiesRoute, PostSizeLimit) {
    EXPECT_EQ(send("/_bridge/limit-ok", "POST", Bytes(BridgeBodies::maxCallBody, 1)).status, 200);
    const auto refused = send("/_bridge/limit-over", "POST", Bytes(BridgeBodies::maxCallBody + 1, 1));
    EXPECT_EQ(refused.status, 413);
    EXPECT_EQ(toString(refused.body), "Too big");
    EXPECT_EQ(bodies->takeCallBody("limit-over"), std::nullopt);
}

// Fetching a reply uses it up, so the same request made again is answered like one for an unknown
// id.
TEST_F(BodiesRoute, GetTakesAReplyBodyOnce) {
    const auto id = bodies->putReplyBody(toBytes(R"({"large":"answer"})"));
    const auto response = send("/_bridge/" + id, "GET");
    EXPECT_EQ(response, (SchemeResponse{200,
                                        {{"Content-Type", "application/json"},
                                         {"Cache-Control", "no-store"},
                                         {"X-Content-Type-Options", "nosniff"}},
                                        toBytes(R"({"large":"answer"})")}));
    const auto again = send("/_bridge/" + id, "GET");
    EXPECT_EQ(again.status, 404);
    EXPECT_EQ(toString(again.body), "Not found");
}

// The cases fix the order of the checks. A path without an id, or with a segment too many, is 404;
// then the id is judged, so HEAD with a bad id gives 400 and not 405; then the method, which is
// case-sensitive; and only then is the body looked up.
TEST_F(BodiesRoute, RefusedRequests) {
    struct Case {
        std::string path;
        std::string method;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"/_bridge/abcdefg", "GET", 400, "Bad id"},
        {"/_bridge/" + std::string(65, 'a'), "POST", 400, "Bad id"},
        {"/_bridge/abcd.efgh", "GET", 400, "Bad id"},
        {"/_bridge/abcd.efgh", "HEAD", 400, "Bad id"},
        {"/_bridge/abcdefgh", "HEAD", 405, "Method not allowed"},
        {"/_bridge/abcdefgh", "PUT", 405, "Method not allowed"},
        {"/_bridge/abcdefgh", "post", 405, "Method not allowed"},
        {"/_bridge", "POST", 404, "Not found"},
        {"/_bridge/abcdefgh/more", "GET", 404, "Not found"},
        {"/_bridge/abcdefgh", "GET", 404, "Not found"},
    };
    for (const auto& c : cases) {
        const auto response = send(c.path, c.method, toBytes("{}"));
        EXPECT_EQ(response.status, c.status) << c.method << " " << c.path;
        EXPECT_EQ(toString(response.body), c.message) << c.method << " " << c.path;
        EXPECT_EQ(response.headers.at("Content-Type"), "text/plain; charset=utf-8");
        if (c.status == 405) {
            EXPECT_EQ(response.headers.at("Allow"), "GET, POST");
        }
    }
    // Every case was sent with a body, and none of them may have stored it.
    EXPECT_EQ(bodies->callCount(), 0u);
}

// The Origin value must match exactly: an added port or capital letters are refused, while the
// header's name is found in lower case too. A refused GET must not use up the reply, which is why
// the last request, with the right origin, still gets it.
TEST_F(BodiesRoute, OnlyTheApplicationsOwnPagesReachTheBodies) {
    const auto id = bodies->putReplyBody(toBytes("secret reply"));
    for (const char* origin : {"https://evil.example", "null", "app://quorin:1", "APP://QUORIN"}) {
        const auto post = send("/_bridge/abcdefgh", "POST", toBytes("{}"), {{"Origin", origin}});
        EXPECT_EQ(post.status, 403) << origin;
        EXPECT_EQ(toString(post.body), "Forbidden");
        EXPECT_EQ(send("/_bridge/" + id, "GET", {}, {{"origin", origin}}).status, 403) << origin;
    }
    EXPECT_EQ(bodies->callCount(), 0u);
    const auto own = send("/_bridge/" + id, "GET", {}, {{"Origin", "app://quorin"}});
    EXPECT_EQ(toString(own.body), "secret reply");
}

} // namespace
