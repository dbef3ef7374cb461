/*
 * Runs whole sign-ins against fake servers and a fake browser step. A flow opens a page address,
 * gets a callback address back, exchanges its code for a token, looks up the token's user and
 * stores the token under that user's id. The tests break this chain at each stage and check two
 * things: later requests are not sent, and a token already issued but not kept is revoked. The
 * last ones cover two overlapping flows, where the newer must stay open after the older ends.
 */
#include "shell/accounts/AuthRules.hpp"
#include "tests/shell/accounts/AccountsTesting.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

const CallerPlace library = std::string("library");

// Parses what follows the first "?". Without one, find gives npos and npos + 1 wraps to 0, so the
// whole address is parsed. A query that cannot be parsed gives an empty list.
accounts::QueryItems itemsOf(const std::string& address) {
    return accounts::parseQueryItems(address.substr(address.find('?') + 1)).value_or(accounts::QueryItems{});
}

// Flattens the query for lookups by name: a repeated name keeps its last value, and an item
// without a value reads as empty. Use queryNames where repeats matter.
std::map<std::string, std::string> queryOf(const std::string& address) {
    std::map<std::string, std::string> items;
    for (const auto& [name, value] : itemsOf(address))
        items[name] = value.value_or("");
    return items;
}

// Keeps order and repeats, so comparing with an exact list also catches an extra or doubled item.
std::vector<std::string> queryNames(const std::string& address) {
    std::vector<std::string> names;
    for (const auto& item : itemsOf(address))
        names.push_back(item.first);
    return names;
}

class ShellAuthSignIn : public ::testing::Test, protected AccountsFixture {};

TEST_F(ShellAuthSignIn, ASignInExchangesTheCodeAndKeepsTheSessionUnderTheUser) {
    const auto user = signInAs(library, "u1");
    ASSERT_TRUE(user);
    EXPECT_EQ(*user, (SessionUser{"u1", "Ada", "ada@example.com", "https://img.example/ada.png"}));
    const auto stored = item("session.u1");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(hosted.isLive(*stored));
    EXPECT_EQ(item("session"), std::nullopt);

    const auto exchanges = hosted.requestsTo("/api/auth/native/token");
    ASSERT_EQ(exchanges.size(), 1u);
    const auto body = Json::parse(exchanges[0].body);
    EXPECT_EQ(body.at("client_id"), "quorin-shell");
    EXPECT_EQ(body.at("redirect_uri"), "quorin://auth/callback");
    EXPECT_EQ(body.at("grant_type"), "authorization_code");
    EXPECT_EQ(body.at("device_name"), "Test Desk");
    // The exchange is made before there is a session, so it carries no bearer. The lookup that
    // follows must carry the token that ends up stored.
    EXPECT_EQ(exchanges[0].bearer(), std::nullopt);
    EXPECT_EQ(exchanges[0].headers.get("Origin"), hosted.baseUrl());
    const auto lookups = hosted.requestsTo("/api/auth/get-session");
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].bearer(), stored);
}

TEST_F(ShellAuthSignIn, TheSignInPageDependsOnTheProvider) {
    // Providers match by exact lower-case name. "Google" and "github" both go to the general page,
    // and no provider item is sent for them.
    const struct {
        std::optional<std::string> provider;
        std::string path;
        std::optional<std::string> providerItem;
    } cases[] = {
        {"google", "/app-google", "google"},      {"apple", "/app-google", "apple"},
        {"Google", "/connect", std::nullopt},     {"github", "/connect", std::nullopt},
        {std::nullopt, "/connect", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string opened;
        signIn(
            library,
            [&](const std::string& page) {
                opened = page;
                // No callback address ends the flow at once; only the page address is of interest
                // here.
                return std::nullopt;
            },
            c.provider);
        ASSERT_TRUE(opened.starts_with(hosted.url(c.path) + "?")) << opened;
        const auto items = queryOf(opened);
        std::vector<std::string> names{"client_id", "redirect_uri", "code_challenge", "code_challenge_method",
                                       "state"};
        if (c.providerItem) names.push_back("provider");
        EXPECT_EQ(queryNames(opened), names) << opened;
        EXPECT_EQ(items.at("client_id"), "quorin-shell");
        EXPECT_EQ(items.at("redirect_uri"), "quorin://auth/callback");
        EXPECT_EQ(items.at("code_challenge_method"), "S256");
        // An S256 challenge is a 32-byte SHA-256 digest in base64url without padding: 256 bits at
        // 6 per character need 43 characters.
        EXPECT_EQ(items.at("code_challenge").size(), 43u);
        if (c.providerItem) {
            EXPECT_EQ(items.at("provider"), *c.providerItem);
        }
        EXPECT_EQ(webAuth.waiting().size(), 0u);
    }
}

TEST_F(ShellAuthSignIn, TheFlowWaitsForItsOwnStateOnTheQuorinScheme) {
    Running running;
    start(running, library);
    const auto request = webAuth.waiting().at(0);
    EXPECT_EQ(request.callbackScheme, "quorin");
    EXPECT_EQ(request.state, queryOf(request.url).at("state"));
    // The flow stays suspended until the fake browser answers, so finishRunning needs this answer
    // first.
    webAuth.answer(std::nullopt);
    EXPECT_EQ(finishRunning(running), std::nullopt);
}

TEST_F(ShellAuthSignIn, ABaseWithAPathKeepsItAndLosesItsQuery) {
    // The sign-in page is appended to the base's path, "/web/app" giving "/web/app/connect", and
    // the base's own query must not leak into it.
    auth.setCloudService(hosted.url("/web/app?lang=en"));
    std::string opened;
    signIn(library, [&](const std::string& page) {
        opened = page;
        return std::nullopt;
    });
    EXPECT_TRUE(opened.starts_with(hosted.url("/web/app/connect?client_id=")));
    EXPECT_EQ(opened.find("lang"), std::string::npos);
}

TEST_F(ShellAuthSignIn, ACallbackThatIsNotTheFlowsEndsWithoutExchange) {
    // Each entry turns the opened page into a callback to refuse: a declined sign-in, a good
    // answer with an error added, a forged state placed before the real one, and a good query on
    // the wrong path.
    const std::vector<std::function<std::string(const std::string&)>> browsers = {
        [&](const std::string& page) { return hosted.declineSignIn(page); },
        [&](const std::string& page) { return hosted.completeSignIn(page, "u1") + "&error=access_denied"; },
        [&](const std::string& page) {
            // Everything after the "?" is reused, so the real code and state are still present.
            // Only the extra state or the changed path can cause the refusal.
            const auto good = hosted.completeSignIn(page, "u1");
            return "quorin://auth/callback?state=forged&" + good.substr(good.find('?') + 1);
        },
        [&](const std::string& page) {
            const auto good = hosted.completeSignIn(page, "u1");
            return "quorin://auth/other?" + good.substr(good.find('?') + 1);
        },
    };
    for (const auto& browser : browsers)
        EXPECT_EQ(signIn(library, browser), std::nullopt);
    EXPECT_TRUE(hosted.requestsTo("/api/auth/native/token").empty());
    EXPECT_EQ(item("session.u1"), std::nullopt);
}

TEST_F(ShellAuthSignIn, ARefusedExchangeGivesNoUser) {
    // First a good status with a token of 11 characters, then a long enough token with status 201.
    // Either fault stops the flow before the user lookup.
    hosted.answer("/api/auth/native/token", {200, R"({"access_token":"short-token"})", {}});
    EXPECT_EQ(signInAs(library, "u1"), std::nullopt);
    hosted.answer("/api/auth/native/token", {201, R"({"access_token":"abcdefghijklmnopqrstuvwxyz"})", {}});
    EXPECT_EQ(signInAs(library, "u1"), std::nullopt);
    EXPECT_TRUE(hosted.requestsTo("/api/auth/get-session").empty());
}

TEST_F(ShellAuthSignIn, ASessionWithoutAUserIsRevoked) {
    const auto user =
        signIn(library, [&](const std::string& page) { return hosted.completeSignIn(page, "nobody"); });
    EXPECT_EQ(user, std::nullopt);
    ASSERT_EQ(hosted.revoked().size(), 1u);
    EXPECT_FALSE(hosted.isLive(hosted.revoked()[0]));
    EXPECT_EQ(item("session.nobody"), std::nullopt);
}

TEST_F(ShellAuthSignIn, ASessionThatCannotBeKeptIsRevokedAndTheSignInGivesNoUser) {
    // The failure comes at the last step, when the server has already issued a session. Without
    // the revocation it would stay live with no copy in the keychain.
    keychain.refuseWrites = true;
    EXPECT_EQ(signInAs(library, "u1"), std::nullopt);
    ASSERT_EQ(hosted.revoked().size(), 1u);
    EXPECT_FALSE(hosted.isLive(hosted.revoked()[0]));
    // The session is revoked with its own token as the bearer.
    EXPECT_EQ(hosted.requestsTo("/api/auth/sign-out")[0].bearer(), hosted.revoked()[0]);
}

TEST_F(ShellAuthSignIn, SigningInAgainRevokesTheSavedAccountsPreviousSessionAtItsOwnServer) {
    FakeAccountServer own;
    own.addUser({"u1", "Ada", "ada@example.com", std::nullopt});
    saveAccount("u1", selfHosted(own));
    const auto previous = own.openSession("u1");
    setItem("session.u1", previous);
    places.setCurrent(std::string("acct:u1"), false);

    const auto user = signIn(std::string("acct:u1"),
                             [&](const std::string& page) { return own.completeSignIn(page, "u1"); });
    ASSERT_TRUE(user);
    // Only the replaced token is revoked, and at the account's server. Revoking the item's content
    // after the new token is written would end the new session instead.
    EXPECT_EQ(own.revoked(), std::vector<std::string>{previous});
    EXPECT_TRUE(hosted.requests().empty());
    EXPECT_NE(item("session.u1"), previous);
    EXPECT_TRUE(own.isLive(*item("session.u1")));
}

TEST_F(ShellAuthSignIn, AnOldItemOfAnAccountNotSavedIsOverwrittenWithoutRevoking) {
    // Unlike the test above, no account is saved for this id, so the old token is simply replaced
    // and stays live at the server.
    const auto old = hosted.openSession("u1");
    setItem("session.u1", old);
    ASSERT_TRUE(signInAs(library, "u1"));
    EXPECT_TRUE(hosted.revoked().empty());
    EXPECT_NE(item("session.u1"), old);
}

TEST_F(ShellAuthSignIn, ATokenInTheAnswerToARevocationIsNeverKept) {
    saveAccount("u1");
    setItem("session.u1", hosted.openSession("u1"));
    const std::string stray = "stray-token-from-sign-out-0123456789";
    // Replacing the saved account's token triggers a sign-out request, and its answer now carries
    // a token. Neither the pending item of another user nor the account's new item may take it.
    hosted.setSignOutToken(stray);
    hosted.addUser({"u3", "Cy", "cy@example.com", std::nullopt});
    const auto pending = hosted.openSession("u3");
    setItem("session", pending);

    ASSERT_TRUE(signInAs(library, "u1"));
    EXPECT_EQ(hosted.revoked().size(), 1u);
    EXPECT_EQ(item("session"), pending);
    EXPECT_NE(item("session.u1"), stray);
}

TEST_F(ShellAuthSignIn, AUserSavedWithAnotherServerIsRefusedAndTheNewSessionRevoked) {
    FakeAccountServer own;
    // The id is already saved with another server, so a hosted session must not be stored under
    // it. The new session is revoked and the item stays empty.
    saveAccount("u1", selfHosted(own));
    EXPECT_EQ(signInAs(library, "u1"), std::nullopt);
    ASSERT_EQ(hosted.revoked().size(), 1u);
    EXPECT_FALSE(hosted.isLive(hosted.revoked()[0]));
    EXPECT_EQ(item("session.u1"), std::nullopt);
}

TEST_F(ShellAuthSignIn, ANewSignInEndsTheOneWaitingAndStaysOpenWhenTheOldOneEndsLate) {
    Running first, second;
    start(first, library);
    start(second, library);
    // No browser answer was given, so it is the second start that ended this flow.
    EXPECT_EQ(finishRunning(first), std::nullopt);
    // The first flow ended after the second opened: the second is still the open one, so the
    // page's sign-out reaches it.
    EXPECT_TRUE(auth.signInOpen());
    Outcome<void> signedOut;
    // The sign-out is started without blocking, and its end is recorded in signedOut. The loop
    // below runs until then, after which no flow may still be waiting in the browser.
    auto held = hold(capture(auth.signOutPage(library), signedOut));
    iterateUntil([&] { return signedOut.done; });
    EXPECT_TRUE(webAuth.waiting().empty());
    // Lets a second flow that the sign-out missed end, so that the test does not wait for ever.
    webAuth.answer(std::nullopt);
    EXPECT_EQ(finishRunning(second), std::nullopt);
    EXPECT_FALSE(auth.signInOpen());
}

TEST_F(ShellAuthSignIn, ASignInFinishedNormallyClosesItsSheet) {
    ASSERT_TRUE(signInAs(library, "u1"));
    EXPECT_FALSE(auth.signInOpen());
}

} // namespace
