/*
 * Runs the account methods that a page can call against fake servers, a fake keychain and a
 * scripted browser sign-in. A call is built from its options and the place of the calling page,
 * then handed to the method with the services it needs; the test reads the Json answer and
 * afterwards the saved accounts, the keychain items and the requests the server received.
 * Sign-outs of saved places and window switches go to callbacks that only record them, so a test
 * can tell what the method did itself from what it passed on. The second fixture runs the Google
 * sign-in over a real BrowserWebAuthSession whose opener records the page and answers at once.
 */
#include "shell/ShellAccountMethods.hpp"

#include "platform/BrowserWebAuthSession.hpp"
#include "shell/BridgeError.hpp"
#include "shell/keys/E2eeKeys.hpp"
#include "shell/library/LibraryError.hpp"
#include "tests/shell/accounts/AccountsTesting.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

using Handler = Task<Json> (*)(ShellCall, shellMethods::AccountServices);

// Wraps an object that something else owns: the empty deleter leaves it alone when the last
// pointer goes. The object must outlive every copy, which holds here because the objects passed in
// are members of the fixture.
template <class T> std::shared_ptr<T> unowned(T& object) {
    return std::shared_ptr<T>(&object, [](T*) {});
}

class ShellAccountMethods : public ::testing::Test, protected AccountsFixture {
  protected:
    // Built anew for each call around the same fixture objects, so what one call stores is there
    // for the next. The two lambdas write to signedOutPlaces and switches and do nothing else, so
    // no session ends and no window moves through them.
    shellMethods::AccountServices accountServices() {
        return {unowned(auth), unowned(places), unowned(keys),
                [this](std::string place) -> Task<void> {
                    signedOutPlaces.push_back(std::move(place));
                    co_return;
                },
                [this](std::string place, std::string path) { switches.emplace_back(place, path); }};
    }
    // Gives back the unfinished task, so that signInCall can answer the browser page while the
    // method is still waiting; call() below runs it to its end.
    Task<Json> start(Handler handler, Json options, CallerPlace place) {
        return handler(ShellCall{"method", std::move(options), CallContext{place}, services, bridge},
                       accountServices());
    }
    Json call(Handler handler, Json options = Json::object(), CallerPlace place = std::string("library")) {
        return finish(start(handler, std::move(options), std::move(place)));
    }
    // A sign-in call whose browser signs the user in at the server, or declines when there is none.
    Json signInCall(Handler handler, const std::optional<std::string>& userId, CallerPlace place,
                    FakeAccountServer* at = nullptr) {
        // The page has to be completed at the server that issued it, so a test with a self-hosted
        // account passes that server in.
        auto& server = at ? *at : hosted;
        Outcome<Json> outcome;
        auto held = hold(capture(start(handler, Json::object(), std::move(place)), outcome));
        // Stops at whichever comes first, because a method may end without opening a page, and
        // waiting for the page alone would then not finish.
        iterateUntil([&] { return outcome.done || !webAuth.waiting().empty(); });
        if (!outcome.done) {
            const auto page = webAuth.waiting().front().url;
            webAuth.answer(userId ? server.completeSignIn(page, *userId) : server.declineSignIn(page));
        }
        iterateUntil([&] { return outcome.done; });
        if (outcome.error) std::rethrow_exception(outcome.error);
        return *outcome.value;
    }
    // The legacy key is filed under the plain account name device, with no user id. A key that
    // belongs to a user is filed as device.u1, and e2eeItem reads both kinds.
    void setLegacyKey(const std::string& bytes) {
        keychain.write("com.quorin.e2ee", "device", asBytes(bytes));
    }
    std::optional<std::string> e2eeItem(const std::string& account) {
        const auto data = keychain.read("com.quorin.e2ee", account);
        return data ? std::optional(toString(*data)) : std::nullopt;
    }

    E2eeKeys keys{loop, KeychainItems(keychain, std::nullopt),
                  [](const auto&...) { return std::optional<std::string>(); }};
    const ShellServices services{loop, nullptr, nullptr, nullptr};
    const BridgeContext bridge{[] { return std::optional<std::string>("library"); }, nullptr, nullptr};
    std::vector<std::string> signedOutPlaces;
    std::vector<std::pair<std::string, std::string>> switches;
};

TEST_F(ShellAccountMethods, TheFirstAccountSignedInIsSavedAndGetsTheLegacyDeviceKey) {
    setLegacyKey("legacy identity");
    EXPECT_EQ(signInCall(shellMethods::placesSignIn, "u1", std::string("library")),
              (Json{{"value", "acct:u1"}}));
    const auto state = places.loadState();
    const auto* account = places::findAccount(state, "u1");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->name, "Ada");
    EXPECT_EQ(account->email, "ada@example.com");
    EXPECT_EQ(account->avatarUrl, "https://img.example/ada.png");
    EXPECT_EQ(account->server, std::nullopt);
    // The key has moved: it is found under the name with the user id, and the old item is gone.
    EXPECT_EQ(e2eeItem("device.u1"), "legacy identity");
    EXPECT_EQ(e2eeItem("device"), std::nullopt);

    // A legacy key that turns up once an account exists must not go to the next account, since it
    // may belong to someone else.
    setLegacyKey("a later identity");
    EXPECT_EQ(signInCall(shellMethods::placesSignIn, "u2", std::string("library")),
              (Json{{"value", "acct:u2"}}));
    EXPECT_EQ(e2eeItem("device.u2"), std::nullopt);
    EXPECT_TRUE(switches.empty());
}

TEST_F(ShellAccountMethods, ASignInThatDoesNotSucceedAddsNoAccount) {
    EXPECT_EQ(signInCall(shellMethods::placesSignIn, std::nullopt, std::string("library")),
              (Json{{"value", nullptr}}));
    // The two methods report a declined sign-in differently: placesSignIn answers null where a
    // place would be, authSignIn answers false.
    EXPECT_EQ(signInCall(shellMethods::authSignIn, std::nullopt, std::nullopt), (Json{{"value", false}}));
    EXPECT_TRUE(places.loadState().accounts.empty());
    EXPECT_TRUE(switches.empty());
}

TEST_F(ShellAccountMethods, AnAccountSignedInFromAnotherPlaceTakesTheWindows) {
    // Makes acct:u2 the place of a saved account before u1 signs in from it.
    saveAccount("u2");
    // The windows move to acct:u1 when the caller is another account's page or has no place. The
    // library page and the page of u1 itself stay where they are.
    const struct {
        CallerPlace place;
        bool switches;
    } cases[] = {
        {std::string("library"), false},
        {std::string("acct:u1"), false},
        {std::string("acct:u2"), true},
        {std::nullopt, true},
    };
    for (const auto& c : cases) {
        // The list keeps growing over the calls, so it has to be emptied for each case.
        switches.clear();
        EXPECT_EQ(signInCall(shellMethods::authSignIn, "u1", c.place), (Json{{"value", true}}));
        const std::vector<std::pair<std::string, std::string>> expected =
            c.switches ? std::vector<std::pair<std::string, std::string>>{{"acct:u1", "/documents"}}
                       : std::vector<std::pair<std::string, std::string>>{};
        EXPECT_EQ(switches, expected) << c.place.value_or("no place");
    }
}

TEST_F(ShellAccountMethods, AnAccountIsSavedWithTheServerOfTheCallingPage) {
    FakeAccountServer own;
    own.addUser({"u7", "Gil", "gil@example.com", std::nullopt});
    const auto server = selfHosted(own);
    // The caller below has no place of its own, so the server recorded with the current page
    // decides where the sign-in goes.
    places.setCurrent(std::nullopt, true, serverJson(server));
    EXPECT_EQ(signInCall(shellMethods::placesSignIn, "u7", std::nullopt, &own), (Json{{"value", "acct:u7"}}));
    const auto state = places.loadState();
    const auto* account = places::findAccount(state, "u7");
    ASSERT_TRUE(account);
    ASSERT_TRUE(account->server);
    EXPECT_EQ(serverFromJson(*account->server), server);
    // The new session is live at the page's own server, and the hosted one was not asked at all.
    EXPECT_TRUE(own.isLive(*item("session.u7")));
    EXPECT_TRUE(hosted.requests().empty());
}

TEST_F(ShellAccountMethods, SigningOutASavedAccountPageGoesToThePlacesService) {
    saveAccount("u1");
    const auto session = hosted.openSession("u1");
    setItem("session.u1", session);
    EXPECT_EQ(call(shellMethods::authSignOut, Json::object(), std::string("acct:u1")), Json::object());
    EXPECT_EQ(signedOutPlaces, std::vector<std::string>{"acct:u1"});
    // The recording callback ends nothing, so an untouched item shows that the method left the
    // sign-out of a saved account to that service.
    EXPECT_EQ(item("session.u1"), session);

    const auto pending = hosted.openSession("u2");
    // The library page's session is kept under the plain name session. Here the method ends it
    // itself: the item is deleted and the token revoked at the server, while the places callback
    // is not called again.
    setItem("session", pending);
    EXPECT_EQ(call(shellMethods::authSignOut, Json::object(), std::string("library")), Json::object());
    EXPECT_EQ(signedOutPlaces.size(), 1u);
    EXPECT_EQ(item("session"), std::nullopt);
    EXPECT_EQ(hosted.revoked(), std::vector<std::string>{pending});

    // An account place that is not saved ends the page's own session.
    setItem("session.u9", "a-session-of-no-saved-account");
    call(shellMethods::authSignOut, Json::object(), std::string("acct:u9"));
    EXPECT_EQ(signedOutPlaces.size(), 1u);
    EXPECT_EQ(item("session.u9"), std::nullopt);
}

TEST_F(ShellAccountMethods, AuthFetchHandsThePagesRequestOn) {
    const auto session = hosted.openSession("u1");
    setItem("session", session);
    // The method name is given in lower case and must reach the server as POST; body and content
    // type arrive unchanged.
    const auto answer =
        call(shellMethods::authFetch, Json{{"path", "/api/auth/update-user"},
                                           {"method", "post"},
                                           {"headers", {{"Content-Type", "application/json"}}},
                                           {"body", R"({"name":"A"})"}});
    EXPECT_EQ(answer.at("status"), 200);
    const auto sent = hosted.requestsTo("/api/auth/update-user");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].body, R"({"name":"A"})");
    EXPECT_EQ(sent[0].headers.get("content-type"), "application/json");

    // Headers that are not an object are dropped, and the request still goes out without them.
    call(shellMethods::authFetch, Json{{"path", "/api/auth/update-user"}, {"headers", "accept: */*"}});
    EXPECT_EQ(hosted.requestsTo("/api/auth/update-user").back().headers.get("accept"), std::nullopt);

    try {
        call(shellMethods::authFetch, Json{{"method", "GET"}});
        // Without this line the test would also pass if the call returned normally and threw
        // nothing.
        ADD_FAILURE() << "a call without a path was sent";
    } catch (const LibraryError& error) {
        EXPECT_EQ(error.message, "Quorin only sends the website's /api/auth requests from here.");
    }
}

TEST_F(ShellAccountMethods, AuthConvexTokenIsFreshOnlyWhenAskedWithTrue) {
    // With no session stored the answer is null, not an error.
    EXPECT_EQ(call(shellMethods::authConvexToken), (Json{{"value", nullptr}}));
    setItem("session", hosted.openSession("u1"));
    const auto first = call(shellMethods::authConvexToken);
    ASSERT_TRUE(first.at("value").is_string());
    // Text and the number 1 do not count as true, so both calls get the cached token. The real
    // true below fetches a second one, which makes two tokens issued in all.
    EXPECT_EQ(call(shellMethods::authConvexToken, Json{{"fresh", "yes"}}), first);
    EXPECT_EQ(call(shellMethods::authConvexToken, Json{{"fresh", 1}}), first);
    EXPECT_NE(call(shellMethods::authConvexToken, Json{{"fresh", true}}), first);
    EXPECT_EQ(hosted.backendTokens().size(), 2u);
}

TEST_F(ShellAccountMethods, PlacesConvexTokenAnswersOnlyForASavedAccountFromAnAccountPage) {
    saveAccount("u1");
    setItem("session.u1", hosted.openSession("u1"));
    saveAccount("u2");
    setItem("session.u2", hosted.openSession("u2"));
    // The page of u2 asks for the token of u1: an account page may ask for another account as long
    // as that account is saved.
    const auto token = call(shellMethods::placesConvexToken, Json{{"id", "acct:u1"}}, std::string("acct:u2"));
    ASSERT_TRUE(token.at("value").is_string());
    EXPECT_EQ(token.at("value"), hosted.backendTokens().back());

    // The four refusals are a caller that is no account page, an account that is not saved, a
    // place that is no account, and a call without an id. The count after them stays at 1, so none
    // of them had a token issued.
    const Json none{{"value", nullptr}};
    EXPECT_EQ(call(shellMethods::placesConvexToken, Json{{"id", "acct:u1"}}, std::string("library")), none);
    EXPECT_EQ(call(shellMethods::placesConvexToken, Json{{"id", "acct:u3"}}, std::string("acct:u2")), none);
    EXPECT_EQ(call(shellMethods::placesConvexToken, Json{{"id", "library"}}, std::string("acct:u2")), none);
    EXPECT_EQ(call(shellMethods::placesConvexToken, Json::object(), std::string("acct:u2")), none);
    EXPECT_EQ(hosted.backendTokens().size(), 1u);

    // A request that fails answers null too.
    auto unreachable = selfHosted(hosted);
    // The origin and all the service addresses have to change together; one left at the hosted
    // server could still give a token.
    unreachable.origin = "http://127.0.0.1:1";
    unreachable.urls = {"http://127.0.0.1:1", "http://127.0.0.1:1", "http://127.0.0.1:1"};
    saveAccount("u4", unreachable);
    setItem("session.u4", "a-session-at-a-server-that-is-gone");
    EXPECT_EQ(call(shellMethods::placesConvexToken, Json{{"id", "acct:u4"}}, std::string("acct:u2")), none);
}

TEST_F(ShellAccountMethods, WithoutTheSignInServiceTheMethodsAreUnavailable) {
    // Left at its defaults, so it holds no sign-in service. The method has to notice this before
    // using it and throw a BridgeError.
    shellMethods::AccountServices missing;
    try {
        finish(shellMethods::authFetch(
            ShellCall{"authFetch", Json::object(), CallContext{}, services, bridge}, missing));
        ADD_FAILURE() << "answered without a sign-in service";
    } catch (const BridgeError& error) {
        EXPECT_EQ(error.code, "unavailable");
    }
}

class SignInInBrowser : public ::testing::Test {
  protected:
    // Starts a sign-in and delivers the callback once the session waits. When the address is
    // refused the outcome is set without a wait, so the callback is not delivered and the null
    // answer comes from the check of the address alone.
    Json run(const Json& options, const std::string& callback = "quorin://auth/google?state=S1&code=c") {
        Outcome<Json> outcome;
        auto held = hold(
            capture(shellMethods::signInInBrowser(options, nullptr, session, service, running), outcome));
        iterateUntil([&] { return outcome.done || session.waiting() > 0; });
        if (!outcome.done) session.deliver(callback);
        iterateUntil([&] { return outcome.done; });
        return *outcome.value;
    }

    GLibRunLoop loop;
    std::vector<std::string> opened;
    BrowserWebAuthSession session{loop, [this](const std::string& uri, std::function<void(bool)> done) {
                                      // The opener reports success at once, so a flow goes
                                      // straight on to its wait.
                                      opened.push_back(uri);
                                      done(true);
                                  }};
    const std::string service = "https://quorin.example";
    // Handed to each sign-in of a test, so a later one can find the one still running and end it.
    CancelToken running;
};

TEST_F(SignInInBrowser, OnlyTheHostedGooglePageWithAStateIsOpened) {
    const std::string page = "https://quorin.example/app-google?provider=google&state=S1";
    EXPECT_EQ(run(Json{{"url", page}}), (Json{{"url", "quorin://auth/google?state=S1&code=c"}}));
    EXPECT_EQ(opened, std::vector<std::string>{page});

    // The padding alone has 4096 characters, so the whole address is longer than that while
    // everything else in it is right.
    const std::string tooLong = page + "&pad=" + std::string(4096, 'a');
    // Each address differs from the accepted page: in host, port, scheme or path, by having no
    // state, by its length, or by not being text.
    for (const auto& url :
         {Json("https://evil.example/app-google?state=S1"),
          Json("https://quorin.example:8443/app-google?state=S1"),
          Json("http://quorin.example/app-google?state=S1"), Json("https://quorin.example/connect?state=S1"),
          Json("https://quorin.example/app-google?provider=google"), Json(tooLong), Json(7)})
        EXPECT_EQ(run(Json{{"url", url}}), (Json{{"url", nullptr}})) << url;
    EXPECT_EQ(run(Json::object()), (Json{{"url", nullptr}}));
    // Still the one page from the first call, so none of the refused addresses reached the
    // browser.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(SignInInBrowser, OnlyTheGoogleCallbackEndsTheFlowWithItsAddress) {
    const Json options{{"url", "https://quorin.example/app-google?state=S1"}};
    // All four carry the state S1 and therefore end the wait of the session. The method then
    // compares the rest of the address and answers null for a trailing slash, another provider,
    // another host or no path.
    for (const auto* other : {"quorin://auth/google/?state=S1", "quorin://auth/apple?state=S1",
                              "quorin://oauth/google?state=S1", "quorin://auth?state=S1"})
        EXPECT_EQ(run(options, other), (Json{{"url", nullptr}})) << other;
    // Four pages for four runs shows that each null came after the callback and not from a refusal
    // to open.
    EXPECT_EQ(opened.size(), 4u);
}

TEST_F(SignInInBrowser, ASecondSignInEndsTheFirstWithNull) {
    Outcome<Json> first;
    auto held = hold(
        capture(shellMethods::signInInBrowser(Json{{"url", "https://quorin.example/app-google?state=S1"}},
                                              nullptr, session, service, running),
                first));
    // The first flow must be waiting before the second starts, or there would be nothing for the
    // second to end.
    iterateUntil([&] { return session.waiting() > 0; });
    const auto second = run(Json{{"url", "https://quorin.example/app-google?state=S2"}},
                            "quorin://auth/google?state=S2&code=c2");
    EXPECT_EQ(second, (Json{{"url", "quorin://auth/google?state=S2&code=c2"}}));
    iterateUntil([&] { return first.done; });
    EXPECT_EQ(*first.value, (Json{{"url", nullptr}}));
    // The first flow's callback no longer ends anything.
    EXPECT_FALSE(session.deliver("quorin://auth/google?state=S1&code=c1"));
}

} // namespace
