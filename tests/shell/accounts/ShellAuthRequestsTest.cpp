/*
 * Checks how a page's account requests travel through the shell and how the tokens for the backend
 * are fetched and cached. The fixture supplies a fake server, a keychain, a clock that tests move
 * by hand and the auth object under test. A request picks its session by the calling page, goes
 * out with that session in place of the page's own credentials, and its answer is cleared of
 * secrets before the page gets it. Sessions that the server replaces on the way are written back
 * to the same keychain item, so tests compare item() with what the server considers live. Saved
 * accounts may have a server of their own.
 */
#include "shell/accounts/AuthRules.hpp"
#include "shell/library/LibraryError.hpp"
#include "tests/shell/accounts/AccountsTesting.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;
using json::Json;

namespace {

// The calling page decides which keychain item holds its session: session for the library page,
// session.u1 for the page of this account.
const CallerPlace library = std::string("library");
const CallerPlace accountU1 = std::string("acct:u1");

// Seconds since the epoch with their fraction, the form in which the fake server is given a
// token's expiry.
double secondsOf(std::chrono::system_clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

class ShellAuthRequests : public ::testing::Test, protected AccountsFixture {
  protected:
    Json fetch(std::string path, std::optional<std::string> method = std::nullopt,
               Json headers = Json::object(), std::optional<std::string> body = std::nullopt,
               CallerPlace caller = library) {
        return finish(auth.proxyFetch(std::move(caller), std::move(path), std::move(method),
                                      std::move(headers), std::move(body)));
    }
    // Turns a request into one comparable text: the message when it is refused, or "sent" when it
    // went out. Errors other than a LibraryError are not caught and fail the test.
    std::string refusal(std::string path, std::optional<std::string> method,
                        std::optional<std::string> body) {
        try {
            fetch(std::move(path), std::move(method), Json::object(), std::move(body));
        } catch (const LibraryError& error) {
            EXPECT_EQ(error.code, LibraryError::Code::invalidArgument);
            return error.message;
        }
        return "sent";
    }
};

TEST_F(ShellAuthRequests, OnlyGetAndPostRequestsOfTheRightShapeGoOut) {
    const std::string paths = "Quorin only sends the website's /api/auth requests from here.";
    const std::string shape = "Not a request Quorin sends.";
    // A GET with a body is refused even when the body is empty, so a present body and an absent
    // one are not the same. A POST body may have 1,000,000 characters; one more is refused.
    const struct {
        std::string path;
        std::optional<std::string> method;
        std::optional<std::string> body;
        std::string outcome;
    } cases[] = {
        {"/api/auth/ok", std::nullopt, std::nullopt, "sent"},
        {"/api/auth/ok", "post", "{}", "sent"},
        {"/api/auth/ok", "PUT", std::nullopt, "Only GET and POST."},
        {"/api/auth/ok", "GET", "", shape},
        {"/api/auth/ok", "POST", std::string(1000000, 'a'), "sent"},
        {"/api/auth/ok", "POST", std::string(1000001, 'a'), shape},
        {"/api/auth/../admin", std::nullopt, std::nullopt, paths},
        {"/api/auth/%2e%2E/admin", std::nullopt, std::nullopt, paths},
        {"/api/other", std::nullopt, std::nullopt, paths},
    };
    setItem("session", hosted.openSession("u1"));
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.path, c.method, c.body), c.outcome) << c.path << " " << c.method.value_or("-");
    // Three of the cases expect "sent", and refused ones must not reach the server. The requests
    // keep the order of the table, so the second is the one given as post and the third has the
    // largest body.
    const auto sent = hosted.requestsTo("/api/auth/ok");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].method, "POST");
    EXPECT_EQ(sent[2].body.size(), 1000000u);
}

TEST_F(ShellAuthRequests, ThePageSessionGoesWithThePageHeadersAndTheAnswerComesBackRedacted) {
    const auto token = hosted.openSession("u1");
    setItem("session", token);
    // The answer repeats the whole session token and also its first 15 characters. The token is
    // cut out and leaves two spaces behind, while the short piece stays because it is too short to
    // count as a secret.
    hosted.answer("/api/auth/echo", {200, "session " + token + " and " + token.substr(0, 15) + " end",
                                     HttpHeaders{{"Set-Cookie", "sid=1"},
                                                 {"set-auth-token", "x"},
                                                 {"X-Kept", "yes"},
                                                 {"Content-Type", "text/plain"}}});
    // The page tries to set its own bearer and cookie. The bearer is replaced by the stored
    // session and the cookie is dropped, while the content type goes through. The query is kept
    // and the fragment is not sent.
    const auto answer =
        fetch("/api/auth/echo?a=1#frag", "GET",
              Json{{"Authorization", "Bearer forged"}, {"Cookie", "a=b"}, {"Content-Type", "text/x"}});
    EXPECT_EQ(answer.at("status"), 200);
    EXPECT_EQ(answer.at("body"), "session  and " + token.substr(0, 15) + " end");
    EXPECT_EQ(answer.at("headers").value("x-kept", ""), "yes");
    EXPECT_FALSE(answer.at("headers").contains("set-cookie"));
    EXPECT_FALSE(answer.at("headers").contains("set-auth-token"));

    const auto sent = hosted.requestsTo("/api/auth/echo");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query, "a=1");
    EXPECT_EQ(sent[0].bearer(), token);
    EXPECT_EQ(sent[0].headers.get("Cookie"), std::nullopt);
    EXPECT_EQ(sent[0].headers.get("Content-Type"), "text/x");
    EXPECT_EQ(sent[0].headers.get("Origin"), hosted.baseUrl());
}

TEST_F(ShellAuthRequests, ARedirectComesBackAsItCame) {
    hosted.answer("/api/auth/moved", {302, "", HttpHeaders{{"Location", "https://elsewhere.example/x"}}});
    // The status and the location go back to the page; the shell does not follow the address
    // itself.
    const auto answer = fetch("/api/auth/moved");
    EXPECT_EQ(answer.at("status"), 302);
    EXPECT_EQ(answer.at("headers").at("location"), "https://elsewhere.example/x");
}

TEST_F(ShellAuthRequests, ARotatedSessionReplacesThePagesOwn) {
    saveAccount("u1");
    const auto token = hosted.openSession("u1");
    setItem("session.u1", token);
    // The server will swap the session for a new one when it answers this path. The old token
    // stops being the right one then, so the new one has to be stored or the page would lose its
    // session.
    hosted.rotateNext("/api/auth/list-sessions");
    const auto answer =
        fetch("/api/auth/list-sessions", std::nullopt, Json::object(), std::nullopt, accountU1);
    const auto now = item("session.u1");
    ASSERT_TRUE(now);
    EXPECT_NE(*now, token);
    EXPECT_TRUE(hosted.isLive(*now));
    EXPECT_EQ(answer.at("status"), 200);
}

TEST_F(ShellAuthRequests, ThePagesSignInRequestStartsItsSessionAndRevokesThePreviousOne) {
    hosted.setSignInUser("u1");
    const auto previous = hosted.openSession("u2");
    setItem("session", previous);
    // A sign-in starts a new session, so the request must go out without the old one as its
    // bearer. Once the new session is stored, the previous one is revoked at the server so that it
    // does not stay live unused.
    const auto answer = fetch("/api/auth/sign-in/social", "POST", Json::object(), R"({"provider":"google"})");
    const auto sent = hosted.requestsTo("/api/auth/sign-in/social");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bearer(), std::nullopt);
    const auto now = item("session");
    ASSERT_TRUE(now);
    EXPECT_NE(*now, previous);
    EXPECT_TRUE(hosted.isLive(*now));
    EXPECT_EQ(hosted.revoked(), std::vector<std::string>{previous});
    // The answer names the new session in its body; the page never sees it.
    EXPECT_EQ(answer.at("body").get<std::string>().find(*now), std::string::npos);
    // The token is blanked rather than its field removed, so the body is still valid Json with the
    // same shape.
    EXPECT_EQ(Json::parse(answer.at("body").get<std::string>()).at("token"), "");
}

TEST_F(ShellAuthRequests, ASignInAnswerOtherThan200StoresNothing) {
    // The answer carries a session token but has status 201. A sign-in counts with 200 alone, so
    // the token is ignored.
    hosted.answer("/api/auth/sign-in/social",
                  {201, "{}", HttpHeaders{{"set-auth-token", "a-new-session-token-000"}}});
    fetch("/api/auth/sign-in/social", "POST", Json::object(), "{}");
    EXPECT_EQ(item("session"), std::nullopt);
}

TEST_F(ShellAuthRequests, APageBackendTokenIsCachedForItsSessionUntilFiveMinutesBeforeItsExpiry) {
    setItem("session", hosted.openSession("u1"));
    // The token expires 600 seconds from now and is reused while more than 300 seconds are left.
    // After 299 seconds there are 301 left and the cached one is given; one second later exactly
    // 300 are left and a new one is fetched.
    hosted.setBackendTokenExpiry(secondsOf(clock.wallNow() + 600s));
    const auto first = finish(auth.pageBackendToken(library, false));
    ASSERT_TRUE(first);
    EXPECT_EQ(finish(auth.pageBackendToken(library, false)), first);
    EXPECT_EQ(hosted.backendTokens().size(), 1u);

    clock.advance(299s);
    EXPECT_EQ(finish(auth.pageBackendToken(library, false)), first);
    clock.advance(1s);
    const auto second = finish(auth.pageBackendToken(library, false));
    EXPECT_EQ(hosted.backendTokens().size(), 2u);
    EXPECT_NE(second, first);

    EXPECT_NE(finish(auth.pageBackendToken(library, true)), second);
    EXPECT_EQ(hosted.backendTokens().size(), 3u);
}

TEST_F(ShellAuthRequests, AnotherSessionDoesNotUseTheCachedToken) {
    setItem("session", hosted.openSession("u1"));
    saveAccount("u2");
    setItem("session.u2", hosted.openSession("u2"));
    // Two pages with different sessions ask in turn. Were the cache not tied to the session, the
    // page of u2 would get the token of u1.
    const auto pending = finish(auth.pageBackendToken(library, false));
    const auto account = finish(auth.pageBackendToken(std::string("acct:u2"), false));
    EXPECT_NE(account, pending);
    EXPECT_EQ(hosted.backendTokens().size(), 2u);
    EXPECT_EQ(finish(auth.pageBackendToken(std::string("acct:u2"), false)), account);
    EXPECT_EQ(hosted.backendTokens().size(), 2u);
}

TEST_F(ShellAuthRequests, ATokenWithoutExpiryIsGivenButNotCached) {
    setItem("session", hosted.openSession("u1"));
    // Without an expiry there is no telling how long the token may be reused, so each of the two
    // calls fetches its own.
    hosted.setBackendTokenExpiry(std::nullopt);
    EXPECT_TRUE(finish(auth.pageBackendToken(library, false)));
    EXPECT_TRUE(finish(auth.pageBackendToken(library, false)));
    EXPECT_EQ(hosted.backendTokens().size(), 2u);
}

TEST_F(ShellAuthRequests, ARotatedSessionIsStoredAndFilesTheCachedToken) {
    setItem("session", hosted.openSession("u1"));
    // The session changes in the very answer that brings the token. The token must be cached under
    // the new session; filed under the old one, the next call would not find it and would fetch a
    // second.
    hosted.rotateNext("/api/auth/convex/token");
    const auto token = finish(auth.pageBackendToken(library, false));
    ASSERT_TRUE(token);
    EXPECT_TRUE(hosted.isLive(*item("session")));
    EXPECT_EQ(finish(auth.pageBackendToken(library, false)), token);
    EXPECT_EQ(hosted.backendTokens().size(), 1u);
}

TEST_F(ShellAuthRequests, ThePageIsSignedOutWhenItsSessionIsRefused) {
    // The server does not know this session, so the item is deleted and the page counts as signed
    // out. The 403 and 500 below say nothing about the session itself, so it is kept.
    setItem("session", "a-session-the-server-forgot");
    EXPECT_EQ(finish(auth.pageBackendToken(library, false)), std::nullopt);
    EXPECT_EQ(item("session"), std::nullopt);

    const auto token = hosted.openSession("u1");
    setItem("session", token);
    hosted.setBackendTokenStatus(403);
    EXPECT_EQ(finish(auth.pageBackendToken(library, false)), std::nullopt);
    EXPECT_EQ(item("session"), token);
    hosted.setBackendTokenStatus(500);
    // A server failure is thrown to the caller, so it can be told apart from the nullopt of a page
    // that is not signed in.
    EXPECT_THROW(finish(auth.pageBackendToken(library, false)), BadServerResponse);
    EXPECT_EQ(item("session"), token);
}

TEST_F(ShellAuthRequests, ASignOutEmptiesTheCache) {
    setItem("session", hosted.openSession("u1"));
    const auto first = finish(auth.pageBackendToken(library, false));
    saveAccount("u2");
    // The account signed out is not the one whose token is cached. The cache is emptied all the
    // same, so the library page has to fetch again.
    finish(auth.signOutAccount("u2"));
    EXPECT_NE(finish(auth.pageBackendToken(library, false)), first);
    EXPECT_EQ(hosted.backendTokens().size(), 2u);
}

TEST_F(ShellAuthRequests, AnAccountBackendTokenUsesTheAccountsOwnSessionAndServer) {
    FakeAccountServer own;
    saveAccount("u2", selfHosted(own));
    const auto session = own.openSession("u2");
    setItem("session.u2", session);
    own.rotateNext("/api/auth/convex/token");
    const auto token = finish(auth.accountBackendToken("u2"));
    ASSERT_TRUE(token);
    // The token was issued by the account's own server, and the hosted server received no request
    // at all.
    EXPECT_EQ(own.backendTokens(), std::vector<std::string>{*token});
    EXPECT_TRUE(hosted.requests().empty());
    const auto rotated = item("session.u2");
    // The replaced session goes back to the item of the account, and the plain session item of the
    // library page stays empty.
    EXPECT_NE(rotated, session);
    EXPECT_TRUE(own.isLive(*rotated));
    EXPECT_EQ(item("session"), std::nullopt);
}

TEST_F(ShellAuthRequests, AnAccountBackendTokenRefusalChangesNothing) {
    // An account that is not saved is answered without asking a server.
    EXPECT_EQ(finish(auth.accountBackendToken("u3")), std::nullopt);
    EXPECT_TRUE(hosted.requests().empty());
    saveAccount("u1");
    setItem("session.u1", "a-session-the-server-forgot");
    EXPECT_EQ(finish(auth.accountBackendToken("u1")), std::nullopt);
    // Unlike a page's own request, a lookup for an account does not delete a refused session, and
    // a status of 500 gives nullopt here instead of an error.
    EXPECT_EQ(item("session.u1"), "a-session-the-server-forgot");
    setItem("session.u1", hosted.openSession("u1"));
    hosted.setBackendTokenStatus(500);
    EXPECT_EQ(finish(auth.accountBackendToken("u1")), std::nullopt);
}

TEST_F(ShellAuthRequests, TheUnreadCountAnswersABackendTokenOfTheServer) {
    saveAccount("u1");
    setItem("session.u1", hosted.openSession("u1"));
    hosted.setUnreadCount(7);
    const auto token = finish(auth.accountBackendToken("u1"));
    ASSERT_TRUE(token);
    // Sent straight through the http client and not through the auth object, to show that the
    // server accepts the issued token as a bearer.
    HttpRequest request;
    request.method = "POST";
    request.url = hosted.url("/api/query");
    request.headers = {{"Authorization", "Bearer " + *token}, {"Content-Type", "application/json"}};
    request.body = toBytes(R"({"path":"notifications:unreadCount","args":{},"format":"json"})");
    const auto answer = finish(http.send(request));
    EXPECT_EQ(Json::parse(toString(answer.body)), (Json{{"status", "success"}, {"value", 7}}));
    // Replaces the earlier header in the same request, so the token is the one difference between
    // the answered query and the 401.
    request.headers.set("Authorization", "Bearer not-a-backend-token");
    EXPECT_EQ(finish(http.send(request)).status, 401);
}

} // namespace
