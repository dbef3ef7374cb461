/*
 * Runs ShellCloud's connect, cancel and sign-out against a scripted web sign-in and a fake drive,
 * and follows them through the status, the stored settings, the keychain and the requests sent. A
 * connect goes from the sign-in page to its callback, then to the token exchange and the account
 * lookup. The work advances on the main loop, so a test has to pump it before reading an outcome.
 * Status changes are also collected in told, which must agree with what currentStatus gives. When
 * sign-ins overlap, the latest one decides whether the state is "connecting".
 */
#include "platform/Base64.hpp"
#include "platform/BrowserWebAuthSession.hpp"
#include "platform/Crypto.hpp"
#include "tests/shell/cloud/ShellCloudFixture.hpp"

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

// Builds the complete object, so a comparison also notices a missing or additional field. An
// absent provider or account is expected as null, not as a missing key.
Json status(Json available, Json provider, std::string state, Json account) {
    return {{"available", std::move(available)},
            {"provider", std::move(provider)},
            {"state", std::move(state)},
            {"account", std::move(account)}};
}

const Json both = {"dropbox", "googleDrive"};

// The Dropbox key is refused at seven and at 33 characters, accepted at 32, and refused when it
// contains a capital letter. The Google identity is refused when it ends in .org.
TEST_F(ShellCloudTest, AvailableProvidersFollowTheClientIdentities) {
    const std::pair<cloud::CloudClientIds, Json> cases[] = {
        {{"", ""}, Json::array()},
        {{std::string(dropboxKey), ""}, {"dropbox"}},
        {{"", std::string(googleId)}, {"googleDrive"}},
        {{std::string(dropboxKey), std::string(googleId)}, both},
        {{"abcd123", ""}, Json::array()},
        {{std::string(33, 'a'), ""}, Json::array()},
        {{std::string(32, 'a'), ""}, {"dropbox"}},
        {{"abcD1234", ""}, Json::array()},
        {{"", "1234-abc.apps.googleusercontent.org"}, Json::array()},
    };
    defaults.set("quorin.cloud.provider", "dropbox");
    for (const auto& [ids, available] : cases) {
        make(ids);
        // Dropbox stays the stored provider throughout, so it is expected only where Dropbox is
        // available. The size is checked first because an empty list has no element to read.
        const auto provider = available.size() > 0 && available[0] == "dropbox" ? Json("dropbox") : Json();
        EXPECT_EQ(cloud->currentStatus(),
                  status(available, provider, provider.is_null() ? "none" : "connected", nullptr))
            << ids.dropboxAppKey << " " << ids.googleClientId;
    }
}

// An account without a provider doesn't count as a connection. With a provider, the reconnect flag
// outranks the offline one, and only "1" sets it: "yes" lets the state drop back to offline. An
// unknown provider hides the account and the flags, although they are still stored.
TEST_F(ShellCloudTest, StatusStatesComeFromTheStoredFlags) {
    EXPECT_EQ(cloud->currentStatus(), status(both, nullptr, "none", nullptr));
    defaults.set("quorin.cloud.account", "who@example.com");
    EXPECT_EQ(cloud->currentStatus(), status(both, nullptr, "none", nullptr));
    defaults.set("quorin.cloud.provider", "googleDrive");
    EXPECT_EQ(cloud->currentStatus(), status(both, "googleDrive", "connected", "who@example.com"));
    defaults.set("quorin.cloud.offline", "1");
    EXPECT_EQ(cloud->currentStatus()["state"], "offline");
    defaults.set("quorin.cloud.reconnect", "1");
    EXPECT_EQ(cloud->currentStatus()["state"], "reconnect");
    defaults.set("quorin.cloud.reconnect", "yes");
    EXPECT_EQ(cloud->currentStatus()["state"], "offline");
    defaults.set("quorin.cloud.provider", "onedrive");
    EXPECT_EQ(cloud->currentStatus(), status(both, nullptr, "none", nullptr));
}

TEST_F(ShellCloudTest, DropboxConnectsWithPkceAndStoresTheConnection) {
    auto& outcome = startConnect("dropbox");
    EXPECT_EQ(cloud->currentStatus()["state"], "connecting");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0]["state"], "connecting");

    const auto request = webAuth.waiting().back();
    EXPECT_EQ(request.callbackScheme, "quorin");
    EXPECT_TRUE(request.url.starts_with("https://www.dropbox.com/oauth2/authorize?")) << request.url;
    EXPECT_EQ(queryValue(request.url, "client_id"), dropboxKey);
    EXPECT_EQ(queryValue(request.url, "token_access_type"), "offline");
    EXPECT_EQ(queryValue(request.url, "response_type"), "code");
    EXPECT_EQ(queryValue(request.url, "redirect_uri"), "quorin://oauth/dropbox");
    EXPECT_EQ(queryValue(request.url, "code_challenge_method"), "S256");
    EXPECT_EQ(queryValue(request.url, "state"), request.state);
    EXPECT_EQ(request.state.size(), 22u);

    // The code arrives escaped and must be decoded once: c%2B1 becomes c+1, the value the token
    // request is expected to carry.
    webAuth.answer("quorin://oauth/dropbox?state=" + request.state + "&code=c%2B1");
    EXPECT_EQ(wait(outcome), status(both, "dropbox", "connected", "reader@example.com"));

    const auto exchanges = drive.requestsTo(FakeCloudDrive::dropboxToken);
    ASSERT_EQ(exchanges.size(), 1u);
    auto form = exchanges[0].form();
    const auto verifier = form["code_verifier"];
    EXPECT_EQ(verifier.size(), 43u);
    // Repeats the S256 calculation on the verifier that was sent: SHA-256, then base64 with the
    // URL alphabet and no padding. The 32 hash bytes give 44 characters, or 43 without the equals
    // sign. If the challenge on the page didn't match the verifier, the provider would refuse the
    // exchange.
    auto challenge = base64::encode(crypto::sha256(asBytes(verifier)));
    std::erase(challenge, '=');
    std::replace(challenge.begin(), challenge.end(), '+', '-');
    std::replace(challenge.begin(), challenge.end(), '/', '_');
    EXPECT_EQ(queryValue(request.url, "code_challenge"), challenge);
    // The verifier has been checked above, so it is taken out and the rest compared as a whole.
    // That also shows that no other field is sent, such as a client secret.
    form.erase("code_verifier");
    EXPECT_EQ(form, (std::map<std::string, std::string>{{"grant_type", "authorization_code"},
                                                        {"code", "c+1"},
                                                        {"client_id", std::string(dropboxKey)},
                                                        {"redirect_uri", "quorin://oauth/dropbox"}}));
    EXPECT_EQ(exchanges[0].headers.get("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(exchanges[0].headers.get("accept"), "application/json");

    const auto lookups = drive.requestsTo(FakeCloudDrive::dropboxAccount);
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].method, "POST");
    // The lookup has no arguments, which is sent as a JSON null and not as an empty body.
    EXPECT_EQ(lookups[0].body, "null");
    EXPECT_EQ(lookups[0].headers.get("authorization"), "Bearer access-1");

    const auto kept = tokens("dropbox");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->accessToken, "access-1");
    EXPECT_EQ(kept->refreshToken, "refresh-1");
    // Reads the keychain directly to pin the service name and the provider as the entry's name.
    // Changing either would leave connections that are already stored out of reach.
    EXPECT_TRUE(keychain.read("com.quorin.cloud-tokens", "dropbox"));
    EXPECT_EQ(told.back(), status(both, "dropbox", "connected", "reader@example.com"));
    // The order is fixed, since the lookup is authorised with the access token that the exchange
    // returns.
    EXPECT_EQ(http.addresses,
              (std::vector<std::string>{"https://api.dropboxapi.com/oauth2/token",
                                        "https://api.dropboxapi.com/2/users/get_current_account"}));
}

// The scheme is the client identity with its dotted parts in reverse order:
// 1234-abc.apps.googleusercontent.com becomes com.googleusercontent.apps.1234-abc. The redirect
// address has a single slash after the colon.
TEST_F(ShellCloudTest, GoogleDriveConnectsThroughItsReversedClientScheme) {
    auto& outcome = startConnect("googleDrive");
    const auto request = webAuth.waiting().back();
    EXPECT_EQ(request.callbackScheme, "com.googleusercontent.apps.1234-abc");
    EXPECT_TRUE(request.url.starts_with("https://accounts.google.com/o/oauth2/v2/auth?")) << request.url;
    EXPECT_EQ(queryValue(request.url, "redirect_uri"), "com.googleusercontent.apps.1234-abc:/oauth2redirect");
    EXPECT_EQ(queryValue(request.url, "scope"), "https://www.googleapis.com/auth/drive.file email");
    EXPECT_EQ(queryValue(request.url, "access_type"), "offline");
    // Google gives out a refresh token when the user consents, so asking every time keeps a
    // repeated sign-in from coming back without one.
    EXPECT_EQ(queryValue(request.url, "prompt"), "consent");
    EXPECT_EQ(queryValue(request.url, "client_id"), googleId);

    // Here the code comes before the state, unlike in the Dropbox test, so the order of the
    // parameters doesn't matter.
    webAuth.answer(callbackFor(request, "code=g&state=" + request.state));
    EXPECT_EQ(wait(outcome), status(both, "googleDrive", "connected", "reader@example.com"));
    ASSERT_EQ(drive.requestsTo(FakeCloudDrive::googleToken).size(), 1u);
    const auto about = drive.requestsTo(FakeCloudDrive::googleAbout);
    ASSERT_EQ(about.size(), 1u);
    EXPECT_EQ(about[0].method, "GET");
    EXPECT_EQ(about[0].query, "fields=user(emailAddress%2CdisplayName)");
    EXPECT_EQ(http.addresses,
              (std::vector<std::string>{
                  "https://oauth2.googleapis.com/token",
                  "https://www.googleapis.com/drive/v3/about?fields=user(emailAddress%2CdisplayName)"}));
}

// In the program the browser's callback ends only the sign-in whose scheme and state it carries;
// any other is ignored and the sign-in keeps waiting.
TEST_F(ShellCloudTest, ABrowserCallbackOfAnotherSignInIsIgnored) {
    // Uses a ShellCloud of its own, because the fixture's scripted sign-in would bypass the
    // matching done by BrowserWebAuthSession. The opener only records the address and reports that
    // it was opened.
    std::vector<std::string> opened;
    BrowserWebAuthSession browser(loop, [&](const std::string& uri, std::function<void(bool)> done) {
        opened.push_back(uri);
        done(true);
    });
    const auto viaBrowser = std::make_shared<ShellCloud>(
        folder.path, ShellCloud::Drives{loop,
                                        defaults,
                                        KeychainItems(keychain, std::nullopt),
                                        http,
                                        browser,
                                        clock,
                                        {std::string(dropboxKey), std::string(googleId)}});
    Outcome<Json> outcome;
    auto held = hold(capture(viaBrowser->connect("googleDrive", nullptr), outcome));
    // The state and the redirect address are part of the opened page's address, so they can't be
    // read before this.
    iterateUntil([&] { return opened.size() == 1; });
    const auto state = queryValue(opened[0], "state").value_or("");
    const auto redirect = queryValue(opened[0], "redirect_uri").value_or("");

    // The scheme is right but the state has one character too many. The next call has the right
    // state under Dropbox's scheme, so each half of the match is tested alone.
    EXPECT_FALSE(browser.deliver(redirect + "?state=" + state + "x&code=x"));
    EXPECT_FALSE(browser.deliver("quorin://oauth/dropbox?state=" + state + "&code=x"));
    // Handles whatever is already queued, without blocking. If a wrong callback had been accepted,
    // its effects would get the chance to show before the checks below.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(viaBrowser->currentStatus()["state"], "connecting");
    EXPECT_TRUE(drive.requests().empty());

    EXPECT_TRUE(browser.deliver(redirect + "?state=" + state + "&code=x"));
    EXPECT_EQ(wait(outcome)["state"], "connected");
}

TEST_F(ShellCloudTest, TheAccountFallsBackToTheNameAndIsLeftOutWhenTheLookupFails) {
    // With no address to be found, the scripted answer offers only a display name.
    drive.email.clear();
    drive.script(std::string(FakeCloudDrive::dropboxAccount),
                 FakeDriveAnswer::json(200, {{"name", {{"display_name", "Only A Name"}}}}));
    EXPECT_EQ(connected("dropbox")["account"], "Only A Name");

    defaults.set("quorin.cloud.account", "stale@example.com");
    // The tokens are already valid at this point, so a failed lookup doesn't fail the connect. The
    // old account has to be removed, or the new connection would be shown under a name that may
    // belong to someone else.
    drive.script(std::string(FakeCloudDrive::dropboxAccount), FakeDriveAnswer::json(500, Json::object()));
    EXPECT_EQ(connected("dropbox"), status(both, "dropbox", "connected", nullptr));
    EXPECT_EQ(stored("quorin.cloud.account"), std::nullopt);
}

// Either flag left in place would change the state from "connected". The keys are removed
// altogether, not set to another value.
TEST_F(ShellCloudTest, ASuccessfulConnectClearsTheFlags) {
    defaults.set("quorin.cloud.provider", "dropbox");
    defaults.set("quorin.cloud.reconnect", "1");
    defaults.set("quorin.cloud.offline", "1");
    EXPECT_EQ(connected("dropbox")["state"], "connected");
    EXPECT_EQ(stored("quorin.cloud.reconnect"), std::nullopt);
    EXPECT_EQ(stored("quorin.cloud.offline"), std::nullopt);
}

// Unknown and empty names are reported as Google Drive because that is the label they fall back
// to. Dropbox is available here, so it is refused for a different reason: another provider is
// already connected.
TEST_F(ShellCloudTest, RefusedConnectsChangeNothing) {
    defaults.set("quorin.cloud.provider", "googleDrive");
    const std::pair<std::string, CloudError> cases[] = {
        {"onedrive", {"unavailable", "Google Drive isn't in this build of Quorin."}},
        {"", {"unavailable", "Google Drive isn't in this build of Quorin."}},
        {"dropbox",
         {"one_connection", "This library syncs with Google Drive. Sign out of Google Drive first."}},
    };
    for (const auto& [provider, error] : cases)
        EXPECT_EQ(cloudFailure(cloud->connect(provider, nullptr)), error) << provider;
    // The refusals come before a sign-in page is opened and before a status is sent, so listeners
    // never see a brief "connecting".
    EXPECT_EQ(webAuth.flowsStarted(), 0u);
    EXPECT_TRUE(told.empty());

    // A stored provider this build cannot use does not block another.
    make({std::string(dropboxKey), ""});
    EXPECT_EQ(connected("dropbox")["provider"], "dropbox");
}

// A callback without the expected state counts as a closed page, even if it carries a code. Once
// the state matches, the message gives the reason: the provider's error, or "no code" when the
// code is missing or has no value.
TEST_F(ShellCloudTest, CallbacksThatDoNotFinishTheSignInCloseIt) {
    const CloudError closed("cancelled", "The Dropbox sign-in was closed.");
    const std::vector<std::pair<std::function<std::optional<std::string>(const std::string&)>, CloudError>>
        cases = {
            {[](const std::string&) { return std::nullopt; }, closed},
            {[](const std::string&) { return "quorin://oauth/dropbox"; }, closed},
            {[](const std::string&) { return "quorin://oauth/dropbox?code=x"; }, closed},
            {[](const std::string&) { return "quorin://oauth/dropbox?state&code=x"; }, closed},
            {[](const std::string&) { return "not an address?state=x"; }, closed},
            {[](const std::string& state) {
                 // Changes only the last character and keeps the length, so the whole state has to
                 // be compared for this to be noticed.
                 auto other = state;
                 other.back() = other.back() == 'A' ? 'B' : 'A';
                 return "quorin://oauth/dropbox?code=x&state=" + other;
             },
             closed},
            {[](const std::string& state) {
                 return "quorin://oauth/dropbox?state=" + state + "&error=access_denied";
             },
             {"cancelled", "Dropbox didn't sign Quorin in (access_denied)."}},
            {[](const std::string& state) { return "quorin://oauth/dropbox?state=" + state; },
             {"cancelled", "Dropbox didn't sign Quorin in (no code)."}},
            {[](const std::string& state) { return "quorin://oauth/dropbox?state=" + state + "&code"; },
             {"cancelled", "Dropbox didn't sign Quorin in (no code)."}},
        };
    // Each round starts on the same ShellCloud after the last one failed, which also shows that a
    // closed sign-in doesn't block the next. The state is read anew each time, from the sign-in
    // now waiting.
    for (const auto& [callback, error] : cases) {
        auto& outcome = startConnect("dropbox");
        webAuth.answer(callback(webAuth.waiting().back().state));
        iterateUntil([&] { return outcome.done; });
        try {
            std::rethrow_exception(outcome.error);
        } catch (const CloudError& thrown) {
            EXPECT_EQ(thrown, error);
        }
        EXPECT_EQ(cloud->currentStatus()["state"], "none");
        EXPECT_EQ(told.back()["state"], "none");
    }
    // None of these callbacks may lead to a token exchange, so the drive has seen no request at
    // all.
    EXPECT_TRUE(drive.requests().empty());
    EXPECT_FALSE(tokens("dropbox"));
}

TEST_F(ShellCloudTest, AFailedTokenExchangeLeavesTheEarlierConnection) {
    defaults.set("quorin.cloud.provider", "dropbox");
    defaults.set("quorin.cloud.offline", "1");
    drive.script(std::string(FakeCloudDrive::dropboxToken),
                 FakeDriveAnswer::json(400, {{"error", "invalid_grant"}}));
    auto& outcome = startConnect("dropbox");
    const auto request = webAuth.waiting().back();
    webAuth.answer(callbackFor(request, "state=" + request.state + "&code=x"));
    iterateUntil([&] { return outcome.done; });
    try {
        std::rethrow_exception(outcome.error);
    } catch (const CloudError& error) {
        EXPECT_EQ(error, CloudError("reconnect", "Dropbox refused the sign-in (invalid_grant)."));
    }
    // The state returns to what the stored settings say, offline flag included, since the flags
    // are cleared only by a successful connect. The error's code is "reconnect", but the matching
    // flag isn't set, as it would outrank offline here.
    EXPECT_EQ(cloud->currentStatus(), status(both, "dropbox", "offline", nullptr));
    EXPECT_EQ(told.back(), cloud->currentStatus());
    EXPECT_FALSE(tokens("dropbox"));
}

TEST_F(ShellCloudTest, CancellingClosesTheSignIn) {
    auto& outcome = startConnect("dropbox");
    cloud->cancelSignIn();
    // The cancelled connect ends on the loop, so its outcome is waited for and not read straight
    // after the call.
    iterateUntil([&] { return outcome.done; });
    try {
        std::rethrow_exception(outcome.error);
    } catch (const CloudError& error) {
        EXPECT_EQ(error, CloudError("cancelled", "The Dropbox sign-in was closed."));
    }
    EXPECT_EQ(cloud->currentStatus()["state"], "none");
}

// An earlier sign-in that ends after a later one started must leave the later one's state.
TEST_F(ShellCloudTest, ALaterConnectReplacesTheEarlierOneWhoseEndLeavesItAlone) {
    auto& first = startConnect("dropbox");
    const auto firstState = webAuth.waiting().back().state;
    // Starting the second sign-in closes the page of the first, which leaves one waiting.
    auto& second = startConnect("dropbox");
    ASSERT_EQ(webAuth.waiting().size(), 1u);
    iterateUntil([&] { return first.done; });
    try {
        std::rethrow_exception(first.error);
    } catch (const CloudError& error) {
        EXPECT_EQ(error.code, "cancelled");
    }
    // The first sign-in has run to its end by now. If it reset the state without checking that it
    // was still the current one, this would read "none" while the second page was open.
    ASSERT_EQ(cloud->currentStatus()["state"], "connecting");
    EXPECT_EQ(told.back()["state"], "connecting");

    // Each sign-in has its own state, so a late callback meant for the first can't complete the
    // second.
    EXPECT_NE(webAuth.waiting().back().state, firstState);
    // Cancelling now closes the later sign-in, the one under way.
    cloud->cancelSignIn();
    iterateUntil([&] { return second.done; });
    EXPECT_TRUE(second.error);
    EXPECT_EQ(cloud->currentStatus()["state"], "none");
}

TEST_F(ShellCloudTest, AnEarlierConnectFinishingLateLeavesTheLaterSignInConnecting) {
    // The earlier one is past its sign-in page, waiting on the token endpoint, when the later
    // one starts; it succeeds, but the later one is still under way.
    drive.holdTokenAnswers();
    auto& first = startConnect("dropbox");
    const auto request = webAuth.waiting().back();
    webAuth.answer(callbackFor(request, "state=" + request.state + "&code=x"));
    // One held answer means that the first connect has sent its token request. Starting the second
    // any sooner would close the first at its page, which is the case tested above.
    iterateUntil([&] { return drive.heldAnswers() == 1; });
    auto& second = startConnect("dropbox");
    drive.release();
    // The first connect succeeds, yet its result is the current status, and there a sign-in under
    // way takes precedence over a finished connection.
    EXPECT_EQ(wait(first)["state"], "connecting");
    EXPECT_EQ(cloud->currentStatus()["state"], "connecting");
    EXPECT_EQ(told.back()["state"], "connecting");
    const auto later = webAuth.waiting().back();
    webAuth.answer(callbackFor(later, "state=" + later.state + "&code=y"));
    EXPECT_EQ(wait(second)["state"], "connected");
}

TEST_F(ShellCloudTest, SignOutRevokesAndForgetsTheConnection) {
    connected("dropbox");
    // Drops the statuses sent while connecting, so the count below covers the sign-out alone.
    told.clear();
    EXPECT_EQ(finish(cloud->signOut()), status(both, nullptr, "none", nullptr));
    const auto revokes = drive.requestsTo(FakeCloudDrive::dropboxRevoke);
    ASSERT_EQ(revokes.size(), 1u);
    EXPECT_EQ(http.addresses.back(), "https://api.dropboxapi.com/2/auth/token/revoke");
    EXPECT_EQ(revokes[0].method, "POST");
    // The revocation is authorised with the stored access token, so that token must be read before
    // the entry is deleted.
    EXPECT_EQ(revokes[0].headers.get("authorization"), "Bearer access-1");
    EXPECT_TRUE(revokes[0].body.empty());
    EXPECT_FALSE(tokens("dropbox"));
    for (const auto* key : {"quorin.cloud.provider", "quorin.cloud.account"})
        EXPECT_EQ(stored(key), std::nullopt) << key;
    ASSERT_EQ(told.size(), 1u);

    connected("googleDrive");
    EXPECT_EQ(finish(cloud->signOut())["state"], "none");
    const auto googleRevokes = drive.requestsTo(FakeCloudDrive::googleRevoke);
    ASSERT_EQ(googleRevokes.size(), 1u);
    // This is the second connect of the test, so its refresh token ends in 2. Google's revocation
    // names the refresh token in the address, while Dropbox's carries the access token in a header
    // and has an empty body.
    EXPECT_EQ(googleRevokes[0].query, "token=refresh-2");
    EXPECT_EQ(http.addresses.back(), "https://oauth2.googleapis.com/revoke?token=refresh-2");
    EXPECT_FALSE(tokens("googleDrive"));
}

// A server that refuses the revocation must not keep the user signed in, so the tokens and both
// flags go regardless of its answer.
TEST_F(ShellCloudTest, SignOutForgetsEvenWhenTheRevocationFailsOrNothingIsStored) {
    connected("dropbox");
    drive.script(std::string(FakeCloudDrive::dropboxRevoke), FakeDriveAnswer::json(500, Json::object()));
    defaults.set("quorin.cloud.reconnect", "1");
    defaults.set("quorin.cloud.offline", "1");
    EXPECT_EQ(finish(cloud->signOut()), status(both, nullptr, "none", nullptr));
    EXPECT_FALSE(tokens("dropbox"));
    EXPECT_EQ(stored("quorin.cloud.reconnect"), std::nullopt);
    EXPECT_EQ(stored("quorin.cloud.offline"), std::nullopt);

    // The connection is already gone, so the second sign-out has no token to revoke and must not
    // send a request.
    const auto sent = drive.requests().size();
    // This entry shares the service name but not the provider's name. It has to survive, so a
    // sign-out may not clear the whole service.
    keychain.write("com.quorin.cloud-tokens", "other", toBytes("kept"));
    told.clear();
    EXPECT_EQ(finish(cloud->signOut())["state"], "none");
    EXPECT_EQ(drive.requests().size(), sent);
    EXPECT_TRUE(keychain.read("com.quorin.cloud-tokens", "other"));
    // The status is sent once even though nothing was left to forget.
    EXPECT_EQ(told.size(), 1u);
}

// If the sign-in stayed open, its callback could store a new connection after the user had signed
// out. No provider is stored yet, so the name in the message comes from the sign-in itself.
TEST_F(ShellCloudTest, SignOutClosesASignInUnderWay) {
    auto& outcome = startConnect("googleDrive");
    finish(cloud->signOut());
    iterateUntil([&] { return outcome.done; });
    try {
        std::rethrow_exception(outcome.error);
    } catch (const CloudError& error) {
        EXPECT_EQ(error, CloudError("cancelled", "The Google Drive sign-in was closed."));
    }
    EXPECT_EQ(cloud->currentStatus()["state"], "none");
}

} // namespace
