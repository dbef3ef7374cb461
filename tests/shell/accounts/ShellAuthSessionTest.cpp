/*
 * Checks where session tokens are kept and which server each request about them goes to. A calling
 * place is mapped to a keychain item, plain "session" for the library or the pending sign-in and
 * "session.<id>" for an account, and reads, writes and sign-outs work on that item. The tests
 * share the fixture's auth, places, keychain and hosted fake server; some add a second server to
 * show that an account's requests stay at its own. Each usually fills the items first, runs one
 * auth call to its end with finish, then looks at the items and at what the servers recorded.
 */
#include "tests/shell/accounts/AccountsTesting.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

// A place without the "acct:" prefix, so it maps to the plain "session" item and to the hosted
// base address.
const CallerPlace library = std::string("library");

class ShellAuthSession : public ::testing::Test, protected AccountsFixture {};

TEST_F(ShellAuthSession, ThePageSessionSlotFollowsTheCallingPlace) {
    FakeAccountServer own;
    saveAccount("u1");
    EXPECT_EQ(auth.pageSessionSlot(library), "session");
    EXPECT_EQ(auth.pageSessionSlot(std::string("acct:u1")), "session.u1");
    // No calling page: the current place stands in.
    places.setCurrent(std::string("acct:u1"), false);
    EXPECT_EQ(auth.pageSessionSlot(std::nullopt), "session.u1");
    // Pending account mode on a self-hosted server has no slot: nothing is read or stored.
    places.setCurrent(std::nullopt, true, serverJson(selfHosted(own)));
    EXPECT_EQ(auth.pageSessionSlot(std::nullopt), std::nullopt);
    setItem("session", "pending-session-token-123");
    EXPECT_EQ(auth.pageSession(std::nullopt), std::nullopt);
    // One write and one delete are tried in turn; the item checked below keeps its first value
    // only if both are ignored.
    auth.storePageSession(std::nullopt, "another-session-token-456");
    auth.storePageSession(std::nullopt, std::nullopt);
    EXPECT_EQ(item("session"), "pending-session-token-123");
    // Pending account mode on the hosted service uses the pending session.
    places.setCurrent(std::nullopt, true);
    EXPECT_EQ(auth.pageSession(std::nullopt), "pending-session-token-123");
}

TEST_F(ShellAuthSession, AStoredPageSessionMustLookLikeAToken) {
    // Nine characters are refused silently: nothing is stored and the caller gets no error. The
    // 27-character value below is accepted.
    auth.storePageSession(library, "too-short");
    EXPECT_EQ(item("session"), std::nullopt);
    auth.storePageSession(library, "a-session-token-of-the-page");
    EXPECT_EQ(auth.pageSession(library), "a-session-token-of-the-page");
    // Storing no value is how a page deletes its session.
    auth.storePageSession(library, std::nullopt);
    EXPECT_EQ(item("session"), std::nullopt);
}

TEST_F(ShellAuthSession, RequestsGoToTheServerOfThePlaceOnTheOriginInUse) {
    auto server = selfHosted(hosted);
    server.origin = "https://nas.example";
    server.urls = {"https://nas.example/app", "https://nas.example", "https://nas.example"};
    // The app address shares the server's origin, so only that origin is swapped for the active
    // one and the path stays: "/app" on the saved origin becomes "/app" on the active origin.
    server.active = "http://192.168.1.20:3000";
    saveAccount("u1", server);
    EXPECT_EQ(auth.pageBaseURL(std::string("acct:u1")), "http://192.168.1.20:3000/app");
    EXPECT_EQ(auth.accountBaseURL("u1"), "http://192.168.1.20:3000/app");
    EXPECT_EQ(auth.pageBaseURL(library), hosted.baseUrl());
    // An id with no saved account falls back to the hosted service instead of failing.
    EXPECT_EQ(auth.accountBaseURL("unknown"), hosted.baseUrl());

    // An app address on another origin than the server's is not moved.
    server.urls.app = "https://app.elsewhere.example";
    saveAccount("u2", server);
    EXPECT_EQ(auth.accountBaseURL("u2"), "https://app.elsewhere.example");
}

TEST_F(ShellAuthSession, GetSessionReadsOnlyAUsableUser) {
    const auto token = hosted.openSession("u1");
    // Only the id decides whether there is a user: 64 characters pass, while 65, or an id with a
    // space, give none. Other fields degrade singly: an image that is not https is dropped, and a
    // name or email of the wrong type becomes empty.
    const struct {
        std::string body;
        std::optional<SessionUser> user;
    } cases[] = {
        {R"({"user":{"id":"u9","name":"N","email":"e@x","image":"https://i.example/a"}})",
         SessionUser{"u9", "N", "e@x", "https://i.example/a"}},
        {R"({"user":{"id":"u9","image":"http://i.example/a"}})", SessionUser{"u9", "", "", std::nullopt}},
        {R"({"user":{"id":"u9","name":7,"email":null}})", SessionUser{"u9", "", "", std::nullopt}},
        {R"({"user":{"id":")" + std::string(64, 'a') + R"("}})",
         SessionUser{std::string(64, 'a'), "", "", std::nullopt}},
        {R"({"user":{"id":")" + std::string(65, 'a') + R"("}})", std::nullopt},
        {R"({"user":{"id":"a b"}})", std::nullopt},
        {R"({"user":null})", std::nullopt},
        {R"(null)", std::nullopt},
        {R"(not json)", std::nullopt},
    };
    for (const auto& c : cases) {
        hosted.answer("/api/auth/get-session", {200, c.body, {}});
        EXPECT_EQ(finish(auth.getSession(token, std::nullopt, library)), c.user) << c.body;
    }
    // The body would name a valid user, so the refusal comes from the status alone: 201 is not
    // taken for 200.
    hosted.answer("/api/auth/get-session", {201, R"({"user":{"id":"u9"}})", {}});
    EXPECT_EQ(finish(auth.getSession(token, std::nullopt, library)), std::nullopt);
}

TEST_F(ShellAuthSession, GetSessionWithABaseWithAPathAsksTheRootOfItsOrigin) {
    const auto token = hosted.openSession("u1");
    // The base ends in "/deep/app", yet the request must arrive at the bare API path, so the
    // base's path is dropped before the API path is added.
    const auto user = finish(auth.getSession(token, hosted.url("/deep/app"), library));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, "u1");
    const auto asked = hosted.requestsTo("/api/auth/get-session");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].bearer(), token);
    EXPECT_EQ(asked[0].headers.get("Origin"), hosted.baseUrl());
}

TEST_F(ShellAuthSession, AFailedTransportGivesNoUserAndARevocationThatDoesNothing) {
    // Port 1 on the loopback address is expected to have no listener, so the connection itself
    // fails and no HTTP status ever arrives.
    auth.setCloudService("http://127.0.0.1:1");
    EXPECT_EQ(finish(auth.getSession("abcdefghijklmnopqrstu", std::nullopt, library)), std::nullopt);
    // There is no result to compare; what counts is that the revocation completes although the
    // server cannot be reached.
    finish(auth.revoke("abcdefghijklmnopqrstu", std::nullopt, library));
}

TEST_F(ShellAuthSession, SigningThePageOutRevokesAndDeletesItsSession) {
    const auto token = hosted.openSession("u1");
    setItem("session", token);
    finish(auth.signOutPage(library));
    EXPECT_EQ(hosted.revoked(), std::vector<std::string>{token});
    EXPECT_EQ(item("session"), std::nullopt);
}

TEST_F(ShellAuthSession, SigningAnAccountOutRevokesAtItsOwnServer) {
    FakeAccountServer own;
    own.addUser({"u2", "Bo", "bo@example.com", std::nullopt});
    saveAccount("u2", selfHosted(own));
    const auto token = own.openSession("u2");
    setItem("session.u2", token);
    const auto page = hosted.openSession("u1");
    setItem("session.u1", page);
    // The account's server now puts a token in its sign-out answer. The checks below show that it
    // lands neither in the account's item nor in the plain "session" item.
    own.setSignOutToken("stray-token-from-sign-out-0123456789");

    finish(auth.signOutAccount("u2"));
    EXPECT_EQ(own.revoked(), std::vector<std::string>{token});
    EXPECT_EQ(item("session.u2"), std::nullopt);
    EXPECT_EQ(item("session.u1"), page);
    EXPECT_EQ(item("session"), std::nullopt);
    // The sessions above were opened directly on the fake, which records no request, so an entry
    // here could only come from the sign-out.
    EXPECT_TRUE(hosted.requests().empty());
}

TEST_F(ShellAuthSession, ThePendingSessionBecomesItsUsersSession) {
    EXPECT_FALSE(auth.hasPendingSession());
    const auto token = hosted.openSession("u1");
    setItem("session", token);
    EXPECT_TRUE(auth.hasPendingSession());
    // Adoption asks the server who owns the pending token, then moves it from "session" to that
    // user's item.
    const auto user = finish(auth.adoptPendingSession());
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, "u1");
    EXPECT_EQ(item("session.u1"), token);
    EXPECT_EQ(item("session"), std::nullopt);
    EXPECT_FALSE(auth.hasPendingSession());
}

TEST_F(ShellAuthSession, AdoptingKeepsATokenTheAccountAlreadyHas) {
    setItem("session", hosted.openSession("u1"));
    // The account's own token wins over the pending one. Adoption still counts as done, so the
    // user is returned and the pending item is deleted.
    setItem("session.u1", "the-accounts-own-token-0001");
    EXPECT_TRUE(finish(auth.adoptPendingSession()));
    EXPECT_EQ(item("session.u1"), "the-accounts-own-token-0001");
    EXPECT_EQ(item("session"), std::nullopt);
}

TEST_F(ShellAuthSession, APendingSessionThatCannotBeAdoptedStays) {
    EXPECT_EQ(finish(auth.adoptPendingSession()), std::nullopt);

    // This token was never opened on the server, so the lookup names no user. The item is left as
    // it was, not deleted.
    setItem("session", "no-longer-a-live-session-0001");
    EXPECT_EQ(finish(auth.adoptPendingSession()), std::nullopt);
    EXPECT_EQ(item("session"), "no-longer-a-live-session-0001");

    FakeAccountServer own;
    // The user is saved with another server than the one that issued the pending token. Storing it
    // would send a hosted token to that server, so adoption is refused and both items stay
    // unchanged.
    saveAccount("u1", selfHosted(own));
    const auto token = hosted.openSession("u1");
    setItem("session", token);
    EXPECT_EQ(finish(auth.adoptPendingSession()), std::nullopt);
    EXPECT_EQ(item("session"), token);
    EXPECT_EQ(item("session.u1"), std::nullopt);
}

TEST_F(ShellAuthSession, APendingSessionWhoseAccountItemCannotBeWrittenStays) {
    const auto token = hosted.openSession("u1");
    setItem("session", token);
    // The token can no longer be copied to the account's item. Deleting the pending item anyway
    // would lose the only copy, so a successful write has to come before the delete.
    keychain.refuseWrites = true;
    EXPECT_EQ(finish(auth.adoptPendingSession()), std::nullopt);
    EXPECT_EQ(item("session"), token);
}

} // namespace
