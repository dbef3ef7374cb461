/*
 * Checks SoupHttpClient against loopback servers: what goes out, what comes back, and how limits,
 * cancelling, redirects, peer checks and the client's own end finish a request. A test scripts
 * answers by path, builds a request and runs the client's coroutine. It uses finish when it just
 * needs the result, or hold and capture when it has to act while the request is under way; the
 * result or error then lands in an Outcome. Failures are compared by HttpError kind, and the
 * server's record of connections and requests shows how far a request got.
 */
#include "platform/GLibRunLoop.hpp"
#include "platform/HttpPeer.hpp"
#include "platform/ServerSentEvents.hpp"
#include "platform/SoupHttpClient.hpp"

#include "tests/platform/HttpTesting.hpp"
#include "tests/support/LoopbackHttpServer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;
using Kind = HttpError::Kind;

namespace {

constexpr const char* userAgent = "Quorin (+https://quorin.example)";

struct HttpClientTest : ::testing::Test {
    GLibRunLoop loop;
    LoopbackHttpServer server;
    // Read through the client's lambda, so a test can change it between requests.
    bool offline = false;
    // Declared last, so it is destroyed before the loop and the flag it refers to.
    SoupHttpClient client{loop, [this] { return offline; }, userAgent};

    HttpRequest request(const std::string& path) {
        HttpRequest made;
        made.url = server.url(path);
        return made;
    }
    HttpResponse send(HttpRequest made) { return finish(client.send(std::move(made))); }
    std::vector<std::string> pathsSeen(const LoopbackHttpServer& by) const {
        std::vector<std::string> paths;
        for (const auto& seen : by.requests())
            paths.push_back(seen.path);
        return paths;
    }
};

std::string text(const Bytes& bytes) {
    return toString(bytes);
}

LoopbackReply chunks(std::vector<std::string> pieces) {
    LoopbackReply reply;
    reply.chunked = true;
    reply.pieces = std::move(pieces);
    return reply;
}

// The request is taken by value because the coroutine goes on using it after the caller's
// expression has ended; the client and events are references and must outlive the task. Events are
// added as soon as a piece completes them, so a test can look at them while the stream is open.
// When next gives no more pieces, finish hands over what the reader still holds.
Task<void> readEvents(HttpClient& client, HttpRequest request, std::vector<ServerSentEvent>& events) {
    auto stream = co_await client.open(std::move(request));
    ServerSentEventReader reader;
    while (auto piece = co_await stream.next())
        for (auto& event : reader.feed(*piece))
            events.push_back(std::move(event));
    for (auto& event : reader.finish())
        events.push_back(std::move(event));
}

} // namespace

TEST_F(HttpClientTest, CarriesHeadersAndBodiesBothWays) {
    // The lengths are given because both bodies contain a zero byte, at which a plain C string
    // would end: 2 + 3 + 5 bytes here, 4 + 2 in the answer.
    const std::string sentBody("up\0\xff\x01 body", 10);
    const std::string answerBody("down\0\xfe", 6);
    LoopbackReply reply;
    reply.status = 201;
    reply.headers = {{"Content-Type", "application/octet-stream"}, {"X-Twice", "a"}, {"X-Twice", "b"}};
    reply.pieces = {answerBody};
    server.answer("/echo", reply);

    auto made = request("/echo?q=1");
    made.method = "POST";
    // X-Many must arrive as two values, while the User-Agent set here must give way to the
    // client's own, leaving exactly one.
    made.headers = {
        {"Content-Type", "application/x-thing"}, {"X-Many", "1"}, {"X-Many", "2"}, {"User-Agent", "theirs"}};
    made.body = toBytes(sentBody);
    const auto response = send(made);

    ASSERT_EQ(server.requests().size(), 1u);
    const auto& seen = server.requests().front();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, "/echo?q=1");
    EXPECT_EQ(seen.body, sentBody);
    EXPECT_EQ(seen.headers.get("content-type"), "application/x-thing");
    EXPECT_EQ(seen.headers.all("X-Many"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(seen.headers.all("User-Agent"), (std::vector<std::string>{userAgent}));
    EXPECT_EQ(seen.headers.get("Cookie"), std::nullopt);

    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.url, made.url);
    EXPECT_EQ(response.headers.all("x-twice"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(text(response.body), answerBody);
}

TEST_F(HttpClientTest, AnswersOfEveryStatusComeBack) {
    struct Case {
        int status;
        std::string body;
    };
    // A 4xx or 5xx is an answer, not an HttpError, and 300 and 304 come back as they are instead
    // of being taken for redirects. HTTP allows 204 and 304 no body, hence the empty strings.
    for (const auto& [status, body] : std::vector<Case>{{200, "fine"},
                                                        {204, ""},
                                                        {300, "choose"},
                                                        {304, ""},
                                                        {401, "who"},
                                                        {404, "missing"},
                                                        {429, "slow"},
                                                        {503, "down"}}) {
        const auto path = "/status" + std::to_string(status);
        server.answer(path, LoopbackReply::text(status, body));
        const auto response = send(request(path));
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(text(response.body), body) << status;
    }
}

TEST_F(HttpClientTest, OfflineRefusesEveryRequestBeforeAnyConnection) {
    server.answer("/", LoopbackReply::text(200, "online"));
    offline = true;
    EXPECT_EQ(httpFailure(client.send(request("/"))), Kind::offline);
    EXPECT_EQ(httpFailure(client.open(request("/"))), Kind::offline);
    // Not even a connection was made, so the gate is asked before connecting and not just before
    // sending.
    EXPECT_EQ(server.connections(), 0u);
    EXPECT_TRUE(server.requests().empty());
    // The gate is asked for each request.
    offline = false;
    EXPECT_EQ(text(send(request("/")).body), "online");
}

TEST_F(HttpClientTest, RequestsThatCannotGoOutFailUnsent) {
    // Three ways to be unsendable: a scheme that is not HTTP, a space that would break the request
    // line, and a line break that would start a second header named Injected.
    auto badScheme = request("/");
    badScheme.url = "ftp://127.0.0.1/";
    auto badMethod = request("/");
    badMethod.method = "GE T";
    auto badHeader = request("/");
    badHeader.headers.add("X-Split", "a\r\nInjected: yes");
    for (auto& made : {badScheme, badMethod, badHeader})
        EXPECT_EQ(httpFailure(client.send(made)), Kind::invalidRequest) << made.url;
    EXPECT_EQ(server.connections(), 0u);
}

TEST_F(HttpClientTest, TimeLimitEndsAnAnswerThatNeverComes) {
    LoopbackReply never;
    // The server takes the request but holds its answer back before the first piece.
    never.holdAfter = 0;
    server.answer("/never", never);
    auto made = request("/never");
    made.timeLimit = 50ms;
    EXPECT_EQ(httpFailure(client.send(made)), Kind::timeout);
    // The request did arrive, so it was the wait for the answer that ran out and not the
    // connecting.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpClientTest, TimeLimitCoversTheWholeBody) {
    // Forty pieces 25ms apart take about a second, well past the 200ms limit. The idle limit of
    // 10s is far longer than any gap, so it cannot be what ends the read.
    auto slow = chunks(std::vector<std::string>(40, "x"));
    slow.pause = 25ms;
    server.answer("/slow", slow);
    auto made = request("/slow");
    made.timeLimit = 200ms;
    made.idleLimit = 10s;
    auto stream = finish(client.open(made));
    // The head comes in time, so the limit set for open has to go on counting while the body is
    // read.
    EXPECT_EQ(stream.status(), 200);
    EXPECT_EQ(httpFailure(stream.readAll()), Kind::timeout);
}

TEST_F(HttpClientTest, IdleLimitEndsAHeadThatIsLateAndABodyThatStops) {
    auto late = LoopbackReply::text(200, "late");
    // A head 400ms late against an idle limit of 50ms. The time limit is removed in both halves of
    // this test, so the idle limit alone can end the wait.
    late.delay = 400ms;
    server.answer("/late", late);
    auto stalls = chunks({"first", "second"});
    stalls.holdAfter = 1;
    server.answer("/stalls", stalls);

    auto waitsForHead = request("/late");
    waitsForHead.timeLimit.reset();
    waitsForHead.idleLimit = 50ms;
    EXPECT_EQ(httpFailure(client.send(waitsForHead)), Kind::timeout);

    auto made = request("/stalls");
    made.timeLimit.reset();
    made.idleLimit = 50ms;
    auto stream = finish(client.open(made));
    // The first piece arrives and restarts the idle wait; the second is held back, so the next
    // read times out.
    EXPECT_EQ(text(*finish(stream.next())), "first");
    EXPECT_EQ(httpFailure(stream.next()), Kind::timeout);
}

TEST_F(HttpClientTest, IdleLimitWaitsForEachPieceNotForTheWhole) {
    auto steady = chunks({"a", "b", "c", "d", "e", "f"});
    // The five gaps between six pieces add up to 750ms, more than the idle limit of 600ms, yet
    // each gap is far below it. A limit that was not restarted by each piece would fail here.
    steady.pause = 150ms;
    server.answer("/steady", steady);
    auto made = request("/steady");
    made.timeLimit.reset();
    made.idleLimit = 600ms;
    EXPECT_EQ(text(send(made).body), "abcdef");
}

TEST_F(HttpClientTest, CancelEndsTheWaitForTheHead) {
    LoopbackReply never;
    never.holdAfter = 0;
    server.answer("/never", never);
    auto made = request("/never");
    // Declared before held, so it outlives the task that writes into it.
    Outcome<HttpResponse> outcome;
    auto held = hold(capture(client.send(made), outcome));
    // Waits until the server has the request, so the cancel meets the wait for the head and not
    // the connecting.
    iterateUntil([&] { return server.requests().size() == 1; });
    // send was given a copy of the request, so this works only because copies share one cancel
    // state.
    made.cancel.cancel();
    iterateUntil([&] { return outcome.done; });
    ASSERT_TRUE(outcome.error);
    // Cancelling shows up as Cancelled and not as one of the HttpError kinds.
    EXPECT_THROW(std::rethrow_exception(outcome.error), Cancelled);
    // The connection is given up.
    iterateUntil([&] { return server.openConnections() == 0; });
}

TEST_F(HttpClientTest, CancelEndsTheBodyAndEveryLaterRead) {
    auto stalls = chunks({"first", "second"});
    stalls.holdAfter = 1;
    server.answer("/stalls", stalls);
    auto made = request("/stalls");
    auto stream = finish(client.open(made));
    EXPECT_EQ(text(*finish(stream.next())), "first");
    Outcome<std::optional<Bytes>> outcome;
    // This read is waiting for the held second piece when the cancel comes.
    auto held = hold(capture(stream.next(), outcome));
    made.cancel.cancel();
    iterateUntil([&] { return outcome.done; });
    ASSERT_TRUE(outcome.error);
    EXPECT_THROW(std::rethrow_exception(outcome.error), Cancelled);
    // The stream stays cancelled: a later read fails the same way instead of waiting or reporting
    // the end of the body.
    EXPECT_THROW(finish(stream.next()), Cancelled);
}

TEST_F(HttpClientTest, DroppingAStreamGivesUpItsConnection) {
    auto stalls = chunks({"first", "second"});
    stalls.holdAfter = 1;
    server.answer("/stalls", stalls);
    {
        auto stream = finish(client.open(request("/stalls")));
        EXPECT_EQ(text(*finish(stream.next())), "first");
        // Shows that the connection is open before the drop, so the wait below cannot pass for
        // want of one. With half its body unread it cannot serve another request and has to be
        // closed.
        EXPECT_EQ(server.openConnections(), 1u);
    }
    iterateUntil([&] { return server.openConnections() == 0; });
}

TEST_F(HttpClientTest, BodiesPastTheLimitFailWhole) {
    struct Case {
        const char* what;
        LoopbackReply reply;
        std::size_t limit;
        bool fits;
    };
    const std::string kilobyte(1000, 'k');
    // The limit is inclusive: 1000 bytes fit and 1001 do not, and an empty body fits a limit of 0.
    // Bodies sent with their length and bodies in chunks are both tried, because in chunks the
    // size is known only by adding up the pieces, as in 600 + 400.
    const Case cases[] = {
        {"a body of the limit with its length", LoopbackReply::text(200, kilobyte), 1000, true},
        {"one byte more with its length", LoopbackReply::text(200, kilobyte + "!"), 1000, false},
        {"a chunked body of the limit", chunks({kilobyte.substr(0, 600), kilobyte.substr(600)}), 1000, true},
        {"one byte more in chunks", chunks({kilobyte, "!"}), 1000, false},
        {"far more than the limit", LoopbackReply::text(200, std::string(1 << 20, 'm')), 1000, false},
        {"an empty body and no room", LoopbackReply::text(200, ""), 0, true},
    };
    for (const auto& c : cases) {
        server.answer("/sized", c.reply);
        auto made = request("/sized");
        made.maxBodyBytes = c.limit;
        if (c.fits) {
            // In the rows that fit, the body is exactly as long as the limit, so one number serves
            // for both.
            EXPECT_EQ(send(made).body.size(), c.limit) << c.what;
            continue;
        }
        // A body that is too long gives an error, not its first 1000 bytes.
        EXPECT_EQ(httpFailure(client.send(made)), Kind::tooLarge) << c.what;
        // Opening still succeeds, since the limit concerns the body. The failure comes while
        // reading, and it stays for later reads so that a cut body cannot be taken for a finished
        // one.
        auto stream = finish(client.open(made));
        EXPECT_EQ(httpFailure(stream.readAll()), Kind::tooLarge) << c.what;
        EXPECT_EQ(httpFailure(stream.next()), Kind::tooLarge) << c.what << ": a later read";
    }
}

TEST_F(HttpClientTest, EventsArriveWhileTheStreamGoesOn) {
    // The cuts fall in awkward places: between the CR and LF that end "data: one", and inside the
    // word "two". The note line is a comment and gives no event, two data lines join as
    // "two\nlines", and the last event uses bare LF.
    auto events = chunks(
        {"data: one\r", "\n\r\n: note\ndata: tw", "o\r\ndata: lines\r\n\r\n", "event: done\ndata: 3\n\n"});
    events.headers.add("Content-Type", "text/event-stream");
    // After two pieces the first event is complete and the second stands at "data: tw", so exactly
    // one event can be seen while the server holds the rest.
    events.holdAfter = 2;
    server.answer("/events", events);
    std::vector<ServerSentEvent> seen;
    Outcome<void> outcome;
    auto held = hold(capture(readEvents(client, request("/events"), seen), outcome));
    // Passes only if events are handed over as they come; a client that collected the whole body
    // first would wait here for good.
    iterateUntil([&] { return !seen.empty(); });
    EXPECT_EQ(seen, (std::vector<ServerSentEvent>{{"message", "one"}}));
    EXPECT_EQ(server.held(), 1u);
    server.release();
    iterateUntil([&] { return outcome.done; });
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(seen,
              (std::vector<ServerSentEvent>{{"message", "one"}, {"message", "two\nlines"}, {"done", "3"}}));
}

TEST_F(HttpClientTest, FollowsRedirectsAsThePolicySays) {
    // A chain of two hops, the first with a relative target and the second with an absolute one.
    server.answer("/start", LoopbackReply::redirect(302, "/middle"));
    server.answer("/middle", LoopbackReply::redirect(307, server.url("/end")));
    server.answer("/end", LoopbackReply::text(200, "end"));
    // The server's URL begins with "http", so dropping four letters and putting "https" in front
    // changes nothing but the scheme.
    server.answer("/secure", LoopbackReply::redirect(302, "https" + server.url("/end").substr(4)));
    struct Case {
        const char* what;
        std::string path;
        int maxFollowed;
        std::function<bool(std::string_view)> allows;
        // Empty when the request must fail with Kind::redirect instead of giving a response.
        std::optional<int> status;
        std::vector<std::string> seen;
    };
    // With maxFollowed 0, a target that allows refuses or a change of scheme, the 3xx itself comes
    // back. Running out of hops after following some is an error: with a limit of 1, /start leads
    // to /middle, whose own redirect is one too many.
    const Case cases[] = {
        {"none: the 3xx comes back", "/start", 0, nullptr, 302, {"/start"}},
        {"two of two", "/start", 2, nullptr, 200, {"/start", "/middle", "/end"}},
        {"one too many", "/start", 1, nullptr, std::nullopt, {"/start", "/middle"}},
        {"a refused target",
         "/start",
         5,
         [](std::string_view url) { return url.find("/end") == std::string_view::npos; },
         307,
         {"/start", "/middle"}},
        {"no change of scheme", "/secure", 5, nullptr, 302, {"/secure"}},
    };
    for (const auto& c : cases) {
        auto made = request(c.path);
        made.redirects.maxFollowed = c.maxFollowed;
        made.redirects.allows = c.allows;
        // The server's record grows over all the rows, so each row looks just at what came after
        // this count.
        const auto before = server.requests().size();
        if (c.status) {
            const auto response = send(made);
            EXPECT_EQ(response.status, *c.status) << c.what;
            // The URL is that of the last request made, not the target of a redirect that was not
            // followed.
            EXPECT_EQ(response.url, server.url(c.seen.back())) << c.what;
            if (*c.status == 302) {
                // A caller who gets the redirect itself needs its target to decide what to do
                // next.
                EXPECT_TRUE(response.headers.get("Location")) << c.what;
            }
        } else {
            EXPECT_EQ(httpFailure(client.send(made)), Kind::redirect) << c.what;
        }
        std::vector<std::string> seen;
        for (auto i = before; i < server.requests().size(); ++i)
            seen.push_back(server.requests()[i].path);
        EXPECT_EQ(seen, c.seen) << c.what;
    }
}

TEST_F(HttpClientTest, RedirectsKeepMethodBodyAndCredentialsWhereTheyMay) {
    // Another loopback address makes this a different host, which is what decides about the
    // credentials.
    LoopbackHttpServer elsewhere("127.0.0.2");
    elsewhere.answer("/landing", LoopbackReply::text(200, "there"));
    server.answer("/landing", LoopbackReply::text(200, "here"));
    server.answer("/see-other", LoopbackReply::redirect(303, "/landing"));
    server.answer("/temporary", LoopbackReply::redirect(307, "/landing"));
    server.answer("/away", LoopbackReply::redirect(308, elsewhere.url("/landing")));
    struct Case {
        const char* path;
        const LoopbackHttpServer* lands;
        const char* method;
        const char* body;
        bool credentials;
    };
    // A 303 turns the POST into a GET without a body, while 307 and 308 repeat the method and the
    // body. Authorization survives the two redirects on the same server and is dropped on the way
    // to the other one.
    for (const auto& c :
         {Case{"/see-other", &server, "GET", "", true}, Case{"/temporary", &server, "POST", "form", true},
          Case{"/away", &elsewhere, "POST", "form", false}}) {
        auto made = request(c.path);
        made.method = "POST";
        made.body = toBytes("form");
        made.headers = {
            {"Content-Type", "text/plain"}, {"Authorization", "Bearer secret"}, {"X-Kept", "yes"}};
        made.redirects.maxFollowed = 1;
        EXPECT_EQ(send(made).status, 200) << c.path;
        // The landing request is the newest one on the server it went to, after the redirect and
        // the earlier rows.
        const auto& landed = c.lands->requests().back();
        EXPECT_EQ(landed.path, "/landing") << c.path;
        EXPECT_EQ(landed.method, c.method) << c.path;
        EXPECT_EQ(landed.body, c.body) << c.path;
        // Content-Type describes the body, so it must go when the body goes; X-Kept is an ordinary
        // header and follows to either server.
        EXPECT_EQ(landed.headers.get("Content-Type").has_value(), std::string(c.body) != "") << c.path;
        EXPECT_EQ(landed.headers.get("Authorization").has_value(), c.credentials) << c.path;
        EXPECT_EQ(landed.headers.get("X-Kept"), "yes") << c.path;
    }
}

TEST_F(HttpClientTest, PeerCheckRefusesBeforeConnecting) {
    server.answer("/", LoopbackReply::text(200, "local"));
    // A connection another request left open is not reused by a checked one.
    EXPECT_EQ(text(send(request("/")).body), "local");
    const auto connectionsBefore = server.connections();
    auto made = request("/");
    made.refusesPeer = isPrivatePeerAddress;
    EXPECT_EQ(httpFailure(client.send(made)), Kind::refusedPeer);
    // No new connection was made, and the single request below shows that the one left open was
    // not used either.
    EXPECT_EQ(server.connections(), connectionsBefore);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpClientTest, PeerCheckCoversRedirectTargets) {
    LoopbackHttpServer elsewhere("127.0.0.2");
    elsewhere.answer("/landing", LoopbackReply::text(200, "there"));
    server.answer("/away", LoopbackReply::redirect(302, elsewhere.url("/landing")));
    auto made = request("/away");
    made.redirects.maxFollowed = 3;
    std::vector<Bytes> asked;
    made.refusesPeer = [&](ByteView address) {
        asked.emplace_back(address.begin(), address.end());
        return address[3] == 2;
    };
    EXPECT_EQ(httpFailure(client.send(made)), Kind::refusedPeer);
    // The check ran once for each host, the redirect's target included, and the refusal came
    // before elsewhere saw a connection.
    EXPECT_EQ(asked, (std::vector<Bytes>{{127, 0, 0, 1}, {127, 0, 0, 2}}));
    EXPECT_EQ(pathsSeen(server), (std::vector<std::string>{"/away"}));
    EXPECT_EQ(elsewhere.connections(), 0u);
}

TEST_F(HttpClientTest, AnUntrustedCertificateFailsAsTls) {
#if defined(__SANITIZE_ADDRESS__)
    // The leak checker of GCC 12 crashes at exit when it scans the thread-local blocks that
    // GnuTLS, loaded by GIO after start, leaves in GLib's worker threads. The plain build runs this.
    GTEST_SKIP() << "no TLS handshake under the leak checker";
#endif
    LoopbackHttpServer secure("127.0.0.1", LoopbackHttpServer::Transport::untrustedTls);
    secure.answer("/", LoopbackReply::text(200, "trusted?"));
    // Built by hand, since request() makes URLs for the fixture's plain server.
    HttpRequest untrusted;
    untrusted.url = secure.url("/");
    EXPECT_EQ(httpFailure(client.send(untrusted)), Kind::tls);
    // The client did connect, but the handshake failed, so no request was sent over it.
    EXPECT_EQ(secure.connections(), 1u);
    EXPECT_TRUE(secure.requests().empty());
}

TEST_F(HttpClientTest, AServerThatIsNotThereFailsAsNetwork) {
    std::string closed;
    {
        // Ends with this block, leaving a URL whose port nothing listens on.
        LoopbackHttpServer gone;
        closed = gone.url("/");
    }
    HttpRequest refused;
    refused.url = closed;
    EXPECT_EQ(httpFailure(client.send(refused)), Kind::network);
}

TEST_F(HttpClientTest, RequestsUnderWayFailWhenTheClientGoes) {
    LoopbackReply never;
    never.holdAfter = 0;
    server.answer("/never", never);
    // On the heap so that it can be destroyed while its request is under way. It has no offline
    // gate.
    auto going = std::make_unique<SoupHttpClient>(loop, nullptr, userAgent);
    Outcome<HttpResponse> outcome;
    auto held = hold(capture(going->send(request("/never")), outcome));
    iterateUntil([&] { return server.requests().size() == 1; });
    // Has to finish the waiting coroutine with an error; one left suspended would keep the next
    // wait from ending.
    going.reset();
    iterateUntil([&] { return outcome.done; });
    ASSERT_TRUE(outcome.error);
    try {
        std::rethrow_exception(outcome.error);
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), Kind::network);
    }
}

TEST_F(HttpClientTest, AClientAndItsLoopMayGoBeforeLibsoupsLastCallback) {
    LoopbackReply never;
    never.holdAfter = 0;
    server.answer("/never", never);
    {
        GLibRunLoop ownLoop;
        // Leaving the block destroys the held task first, then the client and last its loop, all
        // while the server still holds the answer.
        SoupHttpClient own(ownLoop, nullptr, userAgent);
        Outcome<HttpResponse> outcome;
        auto held = hold(capture(own.send(request("/never")), outcome));
        iterateUntil([&] { return server.requests().size() == 1; });
    }
    // The request ends at the client's going; its last callback comes after the loop's.
    iterateUntil([&] { return server.openConnections() == 0; });
    // Runs whatever is still queued on the default context without blocking. Callbacks that come
    // this late must not touch the client or the loop, which are both gone.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_EQ(server.connections(), 1u);
}
