/*
 * Sends calendar and preview fetches through the real HTTP client to a loopback server and checks
 * both the answer and the request that arrived. A URL guard decides which addresses may be
 * reached, and the tests swap its resolver or leave out its test allowance to provoke refusals. A
 * calendar fetch answers JSON whose kind is ok, notModified or error, with a message for the user;
 * a preview answers text or nothing, without a reason. The fixture builds new fetches for each
 * calendar() or preview() call, so validators have to be passed in every time.
 */
#include "shell/fetch/PageFetches.hpp"

#include "platform/GLibRunLoop.hpp"
#include "platform/SoupHttpClient.hpp"
#include "tests/platform/HttpTesting.hpp"
#include "tests/support/LoopbackHttpServer.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;
using json::Json;

namespace {

const GuardedDomains domains{"quorin.example", "api-backend.example", "site-backend.example"};

// Gives every name the same public address without a lookup, so the guard's address check passes
// and needs no network.
std::vector<Bytes> publicAddress(const std::string&) {
    return {Bytes{93, 184, 216, 34}};
}

Json failed(const std::string& message) {
    return Json{{"kind", "error"}, {"message", message}};
}

LoopbackReply withHeaders(int status, std::string body, HttpHeaders headers) {
    auto reply = LoopbackReply::text(status, std::move(body));
    // Replaces the headers set by text() instead of adding to them, which is how a page without a
    // Content-Type can be sent.
    reply.headers = std::move(headers);
    return reply;
}

// The loopback server stands in for a public site: its origin is let through by the test-only
// allowance, since no public https site can run here.
class PageFetchesTest : public ::testing::Test {
  protected:
    // Keeps the fetches alive in made. Another call destroys the previous ones, so a returned
    // reference is good until then and its fetches must have finished.
    PageFetches& fetchesFor(PublicUrlGuard guard, PageFetchLimits limits = {}) {
        made = std::make_unique<PageFetches>(client, std::move(guard), limits);
        return *made;
    }
    PageFetches& fetches() {
        PublicUrlGuard guard(domains, publicAddress);
        guard.allowTestOrigin(server.url("/"));
        return fetchesFor(std::move(guard));
    }
    Json calendar(const std::string& path, std::optional<std::string> etag = std::nullopt,
                  std::optional<std::string> lastModified = std::nullopt) {
        return finish(fetches().calendar(server.url(path), std::move(etag), std::move(lastModified)));
    }
    std::optional<std::string> preview(const std::string& path) {
        return finish(fetches().preview(server.url(path)));
    }

    // made comes last and is destroyed first, while the client it refers to still exists; client
    // in turn needs loop.
    GLibRunLoop loop;
    LoopbackHttpServer server;
    SoupHttpClient client{loop, [] { return false; }, "Quorin (+https://quorin.example)"};
    std::unique_ptr<PageFetches> made;
};

TEST_F(PageFetchesTest, AFeedComesBackWithItsValidatorsAsSent) {
    // The lower-case "etag" shows that header names are matched in any case. The weak mark, the
    // quotes and the CRLF line ends must come back unchanged.
    server.answer("/feed.ics",
                  withHeaders(200, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n",
                              {{"etag", "W/\"v1\""}, {"Last-Modified", "Tue, 15 Dec 2026 10:00:00 GMT"}}));
    EXPECT_EQ(calendar("/feed.ics"), (Json{{"kind", "ok"},
                                           {"text", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"},
                                           {"etag", "W/\"v1\""},
                                           {"lastModified", "Tue, 15 Dec 2026 10:00:00 GMT"}}));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].headers.get("Accept"), "text/calendar, text/plain;q=0.8, */*;q=0.5");
}

TEST_F(PageFetchesTest, AFeedWithoutValidatorsAnswersNullForThem) {
    server.answer("/feed.ics", LoopbackReply::text(200, "BEGIN:VCALENDAR"));
    const auto answer = calendar("/feed.ics");
    // at() throws for a missing key, so this also checks that the key is present and holds null.
    EXPECT_EQ(answer.at("etag"), nullptr);
    EXPECT_EQ(answer.at("lastModified"), nullptr);
}

// A validator that would end its header line early is not sent; the other one still is.
TEST_F(PageFetchesTest, AValidatorWithALineBreakOrNulIsNotSent) {
    server.answer("/feed.ics", LoopbackReply::text(304, ""));
    // The explicit length keeps the NUL: four characters of quoted tag, the NUL and "tail" make 9.
    // Without it the string would end at the NUL and be a valid tag.
    const std::string broken[] = {"\"v1\"\r\nX-Injected: yes", "\"v1\"\nX-Injected: yes",
                                  std::string("\"v1\"\0tail", 9)};
    for (const auto& etag : broken) {
        const auto before = server.requests().size();
        calendar("/feed.ics", etag, "Tue, 15 Dec 2026 10:00:00 GMT");
        // The fetch still goes out. A bad validator costs its own header, not the request.
        ASSERT_EQ(server.requests().size(), before + 1);
        const auto& sent = server.requests().back().headers;
        EXPECT_EQ(sent.get("If-None-Match"), std::nullopt);
        EXPECT_EQ(sent.get("X-Injected"), std::nullopt);
        EXPECT_EQ(sent.get("If-Modified-Since"), "Tue, 15 Dec 2026 10:00:00 GMT");
    }
    // The same the other way round: a broken date is dropped and the good tag is sent.
    calendar("/feed.ics", "\"v1\"", "Tue, 15 Dec 2026\r\n10:00:00 GMT");
    EXPECT_EQ(server.requests().back().headers.get("If-None-Match"), "\"v1\"");
    EXPECT_EQ(server.requests().back().headers.get("If-Modified-Since"), std::nullopt);
}

TEST_F(PageFetchesTest, TheGivenValidatorsMakeTheRequestConditional) {
    struct Case {
        std::optional<std::string> etag;
        std::optional<std::string> lastModified;
    };
    const std::vector<Case> cases = {
        {"\"v1\"", std::nullopt},
        {std::nullopt, "Tue, 15 Dec 2026 10:00:00 GMT"},
        {"\"v2\"", "Wed, 16 Dec 2026 10:00:00 GMT"},
        {std::nullopt, std::nullopt},
    };
    server.answer("/feed.ics", LoopbackReply::text(304, ""));
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const auto answer = calendar("/feed.ics", cases[n].etag, cases[n].lastModified);
        // A 304 reads as notModified whatever was sent, even in the last case, which has no
        // validators.
        EXPECT_EQ(answer, (Json{{"kind", "notModified"}}));
        ASSERT_EQ(server.requests().size(), n + 1);
        const auto& sent = server.requests()[n].headers;
        // An absent validator must mean an absent header, not an empty one, so both sides are
        // compared as optionals.
        EXPECT_EQ(sent.get("If-None-Match"), cases[n].etag);
        EXPECT_EQ(sent.get("If-Modified-Since"), cases[n].lastModified);
    }
}

TEST_F(PageFetchesTest, AnUnsuccessfulStatusIsNamedInTheMessage) {
    server.answer("/gone.ics", LoopbackReply::text(404, "Not here"));
    server.answer("/broken.ics", LoopbackReply::text(500, "Oops"));
    EXPECT_EQ(calendar("/gone.ics"), failed("The calendar's site answered 404."));
    EXPECT_EQ(calendar("/broken.ics"), failed("The calendar's site answered 500."));
}

TEST_F(PageFetchesTest, ABodyThatIsNotUtf8IsReadAsLatin1) {
    server.answer("/cp1252.ics", LoopbackReply::text(200, "Caf\xE9 \x80"));
    server.answer("/utf8.ics", LoopbackReply::text(200, "Caf\xC3\xA9"));
    // One invalid byte switches the whole body to Latin-1: E9 becomes C3 A9, and 80 becomes C2 80,
    // a control character and not the euro sign it is in Windows-1252.
    EXPECT_EQ(calendar("/cp1252.ics").at("text"), "Caf\xC3\xA9 \xC2\x80");
    EXPECT_EQ(calendar("/utf8.ics").at("text"), "Caf\xC3\xA9");
}

TEST_F(PageFetchesTest, AFeedOfExactlyTheLimitIsTakenAndOneByteMoreIsNot) {
    // The limit is inclusive: exactly maxBodyBytes is accepted in full, and one more byte turns
    // the answer into an error instead of a shortened feed.
    server.answer("/full.ics", LoopbackReply::text(200, std::string(PageFetchLimits::maxBodyBytes, 'x')));
    server.answer("/over.ics", LoopbackReply::text(200, std::string(PageFetchLimits::maxBodyBytes + 1, 'x')));
    const auto full = calendar("/full.ics");
    EXPECT_EQ(full.at("kind"), "ok");
    EXPECT_EQ(full.at("text").get<std::string>().size(), PageFetchLimits::maxBodyBytes);
    EXPECT_EQ(calendar("/over.ics"), failed("The calendar is larger than 5 MB."));
}

TEST_F(PageFetchesTest, ASiteThatStallsTakesTooLong) {
    auto stalled = LoopbackReply::text(200, "BEGIN:VCALENDAR");
    // Makes the server hold the reply back until release() is called.
    stalled.holdAfter = 0;
    server.answer("/slow.ics", stalled);
    PublicUrlGuard guard(domains, publicAddress);
    guard.allowTestOrigin(server.url("/"));
    PageFetchLimits shortLimits;
    // Both limits are lowered so the test ends quickly. Whichever runs out first, the message is
    // the same.
    shortLimits.timeLimit = 200ms;
    shortLimits.idleLimit = 200ms;
    auto& quick = fetchesFor(std::move(guard), shortLimits);
    EXPECT_EQ(finish(quick.calendar(server.url("/slow.ics"), std::nullopt, std::nullopt)),
              failed("The calendar's site took too long to answer."));
    // Called after the client has given up, so the held reply cannot rescue the fetch.
    server.release();
}

TEST_F(PageFetchesTest, ASiteThatCannotBeReachedIsSaidSo) {
    std::string closed;
    {
        LoopbackHttpServer gone;
        // The server is gone at the end of this block, which leaves a well-formed URL whose port
        // nobody listens on.
        closed = gone.url("/feed.ics");
    }
    PublicUrlGuard guard(domains, publicAddress);
    // The closed address is allowed, so the failure comes from the connection and not from the
    // guard.
    guard.allowTestOrigin(closed);
    auto& toClosed = fetchesFor(std::move(guard));
    EXPECT_EQ(finish(toClosed.calendar(closed, std::nullopt, std::nullopt)),
              failed("Quorin couldn't reach the calendar's site."));
    EXPECT_EQ(finish(toClosed.preview(closed)), std::nullopt);
}

TEST_F(PageFetchesTest, RefusedAddressesAreNeverSent) {
    // The loopback server is itself private: without the allowance its addresses are refused.
    auto& guarded = fetchesFor(PublicUrlGuard(domains, resolveWithSystem));
    server.answer("/feed.ics", LoopbackReply::text(200, "BEGIN:VCALENDAR"));
    // Swaps "http" for "https" on the same host and port. This version can then be refused only
    // for its private address, not for its scheme.
    const auto secure = "https://" + server.url("/feed.ics").substr(std::string("http://").size());
    const auto refused = failed("Quorin can only subscribe to public https calendar links.");
    EXPECT_EQ(finish(guarded.calendar(server.url("/feed.ics"), std::nullopt, std::nullopt)), refused);
    EXPECT_EQ(finish(guarded.calendar(secure, std::nullopt, std::nullopt)), refused);
    EXPECT_EQ(finish(guarded.calendar("", std::nullopt, std::nullopt)), refused);
    EXPECT_EQ(finish(guarded.preview(secure)), std::nullopt);
    // Refusal happens before any connection is opened, so the server has not even been contacted,
    // let alone sent a request.
    EXPECT_EQ(server.connections(), 0u);
}

TEST_F(PageFetchesTest, APrivatePeerIsRefusedEvenWhenItsNameLookedPublic) {
    // The name resolved to a public address when checked, but the connection goes to loopback.
    auto& fooled = fetchesFor(PublicUrlGuard(domains, publicAddress));
    const auto secure = "https://" + server.url("/feed.ics").substr(std::string("http://").size());
    // The link passed the first check, so the later refusal is reported as a site that can't be
    // reached, not as a link that isn't public.
    EXPECT_EQ(finish(fooled.calendar(secure, std::nullopt, std::nullopt)),
              failed("Quorin couldn't reach the calendar's site."));
    EXPECT_EQ(server.connections(), 0u);
}

TEST_F(PageFetchesTest, RedirectsAreFollowedOnlyToAllowedAddresses) {
    server.answer("/moved.ics", LoopbackReply::redirect(302, server.url("/feed.ics")));
    server.answer("/feed.ics", LoopbackReply::text(200, "BEGIN:VCALENDAR"));
    // The guard's resolver calls every host public, so this target is refused for its plain http
    // and the next one for its .local name.
    server.answer("/insecure.ics", LoopbackReply::redirect(301, "http://calendar.example.org/feed.ics"));
    server.answer("/inside.ics", LoopbackReply::redirect(302, "https://printer.local/feed.ics"));
    EXPECT_EQ(calendar("/moved.ics").at("text"), "BEGIN:VCALENDAR");
    // A redirect that may not be followed becomes the final answer, so the message carries its own
    // status, 301 or 302.
    EXPECT_EQ(calendar("/insecure.ics"), failed("The calendar's site answered 301."));
    EXPECT_EQ(calendar("/inside.ics"), failed("The calendar's site answered 302."));
    EXPECT_EQ(preview("/insecure.ics"), std::nullopt);
}

TEST_F(PageFetchesTest, APreviewNeedsAnHtmlType) {
    struct Case {
        std::optional<std::string> type;
        bool kept;
    };
    // A missing type is given the benefit of the doubt. Letter case and parameters such as the
    // charset do not matter.
    const std::vector<Case> cases = {
        {std::nullopt, true},  {"text/html; charset=utf-8", true},
        {"TEXT/HTML", true},   {"application/xhtml+xml", true},
        {"text/plain", false}, {"application/json", false},
    };
    for (const auto& each : cases) {
        HttpHeaders headers;
        if (each.type) headers.add("Content-Type", *each.type);
        // Sets the same path again in each round, so the latest reply is the one served.
        server.answer("/page", withHeaders(200, "<p>Hello</p>", headers));
        const auto text = preview("/page");
        EXPECT_EQ(text, each.kept ? std::optional<std::string>("<p>Hello</p>") : std::nullopt)
            << each.type.value_or("no type");
    }
    // back() on an empty list is undefined, so the test stops here if no request arrived.
    ASSERT_FALSE(server.requests().empty());
    EXPECT_EQ(server.requests().back().headers.get("Accept"), "text/html,application/xhtml+xml");
}

TEST_F(PageFetchesTest, APreviewOfAnUnsuccessfulPageIsNothing) {
    server.answer("/missing", withHeaders(404, "<p>Not found</p>", {{"Content-Type", "text/html"}}));
    EXPECT_EQ(preview("/missing"), std::nullopt);
}

TEST_F(PageFetchesTest, APreviewKeepsTheStartOfALargePage) {
    const std::string page = std::string(PageFetchLimits::previewBytes, 'a') + std::string(2'000'000, 'b');
    server.answer("/large", withHeaders(200, page, {{"Content-Type", "text/html"}}));
    // Unlike a calendar, a page over the limit is cut and not refused: the result is all of the
    // "a" part and none of the "b" part.
    EXPECT_EQ(preview("/large"), std::string(PageFetchLimits::previewBytes, 'a'));

    // The cut splits "é": the start is no longer UTF-8, so all of it is read as Latin-1.
    const std::string middle(PageFetchLimits::previewBytes - 3, 'a');
    // The first "é" takes 2 bytes and the middle previewBytes - 3, so one byte is left for the
    // last "é": its C3 is kept and its A9 cut off. Read as Latin-1, the first C3 A9 becomes C3 83
    // C2 A9 and the lone C3 becomes C3 83.
    server.answer("/split",
                  withHeaders(200, "\xC3\xA9" + middle + "\xC3\xA9", {{"Content-Type", "text/html"}}));
    EXPECT_EQ(preview("/split"), "\xC3\x83\xC2\xA9" + middle + "\xC3\x83");
}

} // namespace
