/*
 * Checks an HTTP client that answers from scripted replies instead of the network. Replies queue
 * up by address, each request uses up the next one for its address, and the requests made are
 * recorded for the test to inspect. Most tests run a request to its end with finish() or
 * httpFailure(); the stalling ones hold the task and turn the main context by hand, since it would
 * not end by itself.
 */
#include "platform/testing/ScriptedHttpClient.hpp"
#include "platform/GLibRunLoop.hpp"

#include "tests/platform/HttpTesting.hpp"

#include <gtest/gtest.h>

#include <memory>

using namespace quorin;
using namespace quorin::testing;
using Kind = HttpError::Kind;
using Stall = ScriptedHttpReply::Stall;

namespace {

struct ScriptedHttpClientTest : ::testing::Test {
    GLibRunLoop loop;
    // Declared after the loop it is built on, so that it is also destroyed before it.
    ScriptedHttpClient client{loop};

    static HttpRequest request(const std::string& url) {
        HttpRequest made;
        made.url = url;
        return made;
    }
};

} // namespace

TEST_F(ScriptedHttpClientTest, AnswersEachAddressInTheOrderScriptedAndRecordsRequests) {
    client.reply("https://a.example/x", ScriptedHttpReply::text(200, "first", {{"ETag", "\"1\""}}));
    client.reply("https://a.example/x", ScriptedHttpReply::text(503, "second"));
    auto made = request("https://a.example/x");
    made.method = "POST";
    made.body = toBytes("payload");
    const auto first = finish(client.send(made));
    EXPECT_EQ(first.status, 200);
    // The name is looked up in another case than it was scripted with.
    EXPECT_EQ(first.headers.get("etag"), "\"1\"");
    EXPECT_EQ(toString(first.body), "first");
    EXPECT_EQ(finish(client.send(made)).status, 503);
    // Both replies are used up, so the third request fails as a network error instead of repeating
    // the last answer. It is still recorded, which makes three.
    EXPECT_EQ(httpFailure(client.send(made)), Kind::network);
    ASSERT_EQ(client.requests().size(), 3u);
    EXPECT_EQ(client.requests().front().method, "POST");
    EXPECT_EQ(toString(client.requests().front().body), "payload");
}

TEST_F(ScriptedHttpClientTest, PlaysPiecesFailuresAndLimits) {
    ScriptedHttpReply pieces;
    // The empty piece is not handed out: the read after "ab" gives "cd".
    pieces.pieces = {toBytes("ab"), toBytes(""), toBytes("cd")};
    // The failure waits until the pieces are read, so the first two reads succeed and the third
    // one fails.
    pieces.failureAfterBody = HttpError(Kind::network, "cut off");
    client.reply("https://a.example/pieces", pieces);
    auto stream = finish(client.open(request("https://a.example/pieces")));
    EXPECT_EQ(toString(*finish(stream.next())), "ab");
    EXPECT_EQ(toString(*finish(stream.next())), "cd");
    EXPECT_EQ(httpFailure(stream.next()), Kind::network);

    ScriptedHttpReply refused;
    // A failure without a body belongs to the request itself, so open() fails and no stream is
    // handed out.
    refused.failure = HttpError(Kind::tls, "bad certificate");
    client.reply("https://a.example/tls", refused);
    EXPECT_EQ(httpFailure(client.open(request("https://a.example/tls"))), Kind::tls);

    client.reply("https://a.example/big", ScriptedHttpReply::text(200, "12345"));
    auto limited = request("https://a.example/big");
    // The body has 5 bytes, one more than allowed, and the request fails rather than returning a
    // shortened body.
    limited.maxBodyBytes = 4;
    EXPECT_EQ(httpFailure(client.send(limited)), Kind::tooLarge);

    auto invalid = request("file:///etc/passwd");
    EXPECT_EQ(httpFailure(client.send(invalid)), Kind::invalidRequest);
    // The three are pieces, tls and big. The file address was turned down before it was recorded.
    EXPECT_EQ(client.requests().size(), 3u);
}

TEST_F(ScriptedHttpClientTest, FollowsRedirectsByTheSameRules) {
    // The location has no host and is resolved against the address that sent it.
    client.reply("https://a.example/old", ScriptedHttpReply::text(303, "", {{"Location", "/new"}}));
    client.reply("https://a.example/new", ScriptedHttpReply::text(200, "moved here"));
    // Each reply serves one request, so the old address needs a second redirect for the last send
    // of the test.
    client.reply("https://a.example/old", ScriptedHttpReply::text(303, "", {{"Location", "/new"}}));
    auto made = request("https://a.example/old");
    made.method = "POST";
    made.body = toBytes("form");
    made.redirects.maxFollowed = 1;
    const auto followed = finish(client.send(made));
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.url, "https://a.example/new");
    ASSERT_EQ(client.requests().size(), 2u);
    // A 303 turns the POST into a GET without its body, and both steps are recorded as requests.
    EXPECT_EQ(client.requests()[1].method, "GET");
    EXPECT_TRUE(client.requests()[1].body.empty());

    // With no redirects allowed the 303 itself is the response, not an error.
    made.redirects.maxFollowed = 0;
    EXPECT_EQ(finish(client.send(made)).status, 303);
}

TEST_F(ScriptedHttpClientTest, StallsUntilCancelledOrTheClientGoes) {
    // send() waits for the whole body, so a stall before the head and one after the body both
    // leave it unfinished.
    for (auto stall : {Stall::beforeHead, Stall::afterBody}) {
        ScriptedHttpReply stalled;
        stalled.stall = stall;
        client.reply("https://a.example/stall", stalled);
        auto made = request("https://a.example/stall");
        Outcome<HttpResponse> outcome;
        auto held = hold(capture(client.send(made), outcome));
        // A few turns that do not block give the request the chance to finish by mistake. Waiting
        // for it here would never end.
        for (int turn = 0; turn < 5; ++turn)
            g_main_context_iteration(nullptr, FALSE);
        EXPECT_FALSE(outcome.done);
        made.cancel.cancel();
        iterateUntil([&] { return outcome.done; });
        ASSERT_TRUE(outcome.error);
        // Cancelling ends the task with its own exception type; a client that goes away, below,
        // gives an HttpError instead.
        EXPECT_THROW(std::rethrow_exception(outcome.error), Cancelled);
    }

    auto going = std::make_unique<ScriptedHttpClient>(loop);
    ScriptedHttpReply stalled;
    stalled.stall = Stall::beforeHead;
    going->reply("https://a.example/stall", stalled);
    Outcome<HttpResponse> outcome;
    auto held = hold(capture(going->send(request("https://a.example/stall")), outcome));
    for (int turn = 0; turn < 5; ++turn)
        g_main_context_iteration(nullptr, FALSE);
    // The client is destroyed with the request still open, and the waiting task must be ended with
    // an error rather than left hanging.
    going.reset();
    iterateUntil([&] { return outcome.done; });
    ASSERT_TRUE(outcome.error);
    EXPECT_THROW(std::rethrow_exception(outcome.error), HttpError);
}
