/*
 * Checks when the service reuses an access token, when it fetches a new one, and what a failed
 * refresh does to the connection. The tests store tokens with a chosen time left, ask for a valid
 * token, and count the refreshes the fake drive saw. The wall clock moves only by hand, so expiry
 * times can be compared exactly. The fake numbers its tokens in the order it gives them out,
 * connects included, so a name such as access-3 tells how many were issued before it.
 */
#include "tests/shell/cloud/ShellCloudFixture.hpp"

using namespace quorin;
using namespace quorin::testing;
using namespace std::chrono_literals;
using json::Json;

namespace {

class ShellCloudTokens : public ShellCloudTest {
  protected:
    // Milliseconds since the epoch, the unit in which expiresAt is kept.
    double nowMs() const {
        return std::chrono::duration<double, std::milli>(clock.wallNow().time_since_epoch()).count();
    }
    // Tokens the drive knows, stored as a connect would leave them.
    void storeConnected(double leftMs) {
        // This is a whole new connect each time and uses up one token number, so a second call in
        // the same test stores access-2 and refresh-2.
        connected("dropbox");
        auto kept = *tokens("dropbox");
        kept.expiresAt = nowMs() + leftMs;
        cloud->storeTokens("dropbox", kept);
    }
    // Connects post to the same token address, so only forms with the refresh grant are counted.
    std::size_t refreshes() const {
        std::size_t count = 0;
        for (const auto& request : drive.requestsTo(FakeCloudDrive::dropboxToken))
            if (request.form()["grant_type"] == "refresh_token") ++count;
        return count;
    }
};

TEST_F(ShellCloudTokens, AnAccessTokenIsUsedUntilAMinuteIsLeft) {
    // With 60001 ms left the token is still used; with exactly 60000 it is renewed. The second
    // connect took access-2, so the renewal brings access-3.
    storeConnected(60001);
    EXPECT_EQ(finish(cloud->validAccessToken("dropbox", false)), "access-1");
    EXPECT_EQ(refreshes(), 0u);

    storeConnected(60000);
    EXPECT_EQ(finish(cloud->validAccessToken("dropbox", false)), "access-3");
    ASSERT_EQ(refreshes(), 1u);
    EXPECT_EQ(drive.requestsTo(FakeCloudDrive::dropboxToken).back().form(),
              (std::map<std::string, std::string>{{"grant_type", "refresh_token"},
                                                  {"refresh_token", "refresh-2"},
                                                  {"client_id", std::string(dropboxKey)}}));
    // The answer brought no refresh token: the earlier one is kept with the new access token.
    const auto kept = tokens("dropbox");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->accessToken, "access-3");
    EXPECT_EQ(kept->refreshToken, "refresh-2");
    // The lifetime of 14400 seconds becomes 14,400,000 ms, counted from the clock's unmoved time.
    EXPECT_EQ(kept->expiresAt, nowMs() + 14400 * 1000.0);
}

TEST_F(ShellCloudTokens, AForcedCallRefreshesAFreshToken) {
    // An hour is left, so only the forced flag can cause this refresh.
    storeConnected(3600000);
    EXPECT_EQ(finish(cloud->validAccessToken("dropbox", true)), "access-2");
    EXPECT_EQ(refreshes(), 1u);
}

TEST_F(ShellCloudTokens, CallersWhileARefreshRunsShareIt) {
    storeConnected(0);
    drive.holdTokenAnswers();
    // The size is fixed before the tasks start, because they keep references to the elements and a
    // growing vector would move them.
    std::vector<Outcome<std::string>> outcomes(10);
    std::vector<Held> waiting;
    for (auto& outcome : outcomes)
        waiting.push_back(hold(capture(cloud->validAccessToken("dropbox", false), outcome)));
    // Holding the answer keeps the one refresh open while the other callers, and then the forced
    // one, arrive.
    iterateUntil([&] { return drive.heldAnswers() == 1; });
    // A forced call that finds the refresh under way waits for it too.
    Outcome<std::string> forced;
    waiting.push_back(hold(capture(cloud->validAccessToken("dropbox", true), forced)));
    drive.release();
    iterateUntil([&] { return forced.done; });
    for (auto& outcome : outcomes) {
        iterateUntil([&] { return outcome.done; });
        EXPECT_EQ(outcome.value, "access-2");
    }
    EXPECT_EQ(forced.value, "access-2");
    EXPECT_EQ(refreshes(), 1u);

    // The refresh is over: the next forced call makes a new one.
    EXPECT_EQ(finish(cloud->validAccessToken("dropbox", true)), "access-3");
}

// A refusal by the drive is final: the tokens are removed, the reconnect mark is stored and one
// status is told. The next call finds no tokens, hence its different message.
TEST_F(ShellCloudTokens, ARefusedRefreshEndsTheConnection) {
    storeConnected(0);
    told.clear();
    drive.script(std::string(FakeCloudDrive::dropboxToken),
                 FakeDriveAnswer::json(400, {{"error", "invalid_grant"}}));
    EXPECT_EQ(cloudFailure(cloud->validAccessToken("dropbox", false)),
              CloudError("reconnect", "Dropbox refused the sign-in (invalid_grant)."));
    EXPECT_FALSE(tokens("dropbox"));
    EXPECT_EQ(stored("quorin.cloud.reconnect"), "1");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0]["state"], "reconnect");
    EXPECT_EQ(cloudFailure(cloud->validAccessToken("dropbox", false)),
              CloudError("reconnect", "Dropbox needs to be connected again."));
}

// Neither a 503 nor a lost connection says anything about the refresh token, so both errors leave
// the tokens as they were. Unlike a failed drive request, a failed refresh does not turn the state
// to offline.
TEST_F(ShellCloudTokens, AnUnreachableOrConfusedTokenEndpointKeepsTheTokens) {
    storeConnected(0);
    const auto before = tokens("dropbox");
    drive.script(std::string(FakeCloudDrive::dropboxToken), FakeDriveAnswer::json(503, Json::object()));
    EXPECT_EQ(cloudFailure(cloud->validAccessToken("dropbox", false)),
              CloudError("protocol", "Unexpected answer from Dropbox (503)."));
    http.sendTo("http://127.0.0.1:1");
    EXPECT_EQ(cloudFailure(cloud->validAccessToken("dropbox", false)),
              CloudError("offline", "Can't reach Dropbox."));
    EXPECT_EQ(tokens("dropbox"), before);
    EXPECT_EQ(cloud->currentStatus()["state"], "connected");

    // Nothing is left of the failed refreshes: the next one goes out.
    http.sendTo(drive.origin());
    // The failed tries were given no token, so the next number is still 2.
    EXPECT_EQ(finish(cloud->validAccessToken("dropbox", false)), "access-2");
}

TEST_F(ShellCloudTokens, WithoutStoredTokensTheConnectionMustBeMadeAgain) {
    // Only the setting names a provider; the keychain holds nothing for it. The service finds this
    // out without a request and tells the new state once.
    defaults.set("quorin.cloud.provider", "googleDrive");
    EXPECT_EQ(cloudFailure(cloud->validAccessToken("googleDrive", false)),
              CloudError("reconnect", "Google Drive needs to be connected again."));
    EXPECT_EQ(cloud->currentStatus()["state"], "reconnect");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(drive.requests().empty());
}

TEST_F(ShellCloudTokens, WithoutARefreshTokenAnExpiringTokenCannotBeRenewed) {
    defaults.set("quorin.cloud.provider", "dropbox");
    // One second is left, under the minute that is needed, and there is no refresh token to renew
    // with. The call fails, but the tokens and the connected state stay, so the second round ends
    // exactly like the first.
    cloud->storeTokens("dropbox", {"only-access", std::nullopt, nowMs() + 1000});
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(cloudFailure(cloud->validAccessToken("dropbox", false)),
                  CloudError("reconnect", "Dropbox needs to be connected again."));
    EXPECT_TRUE(tokens("dropbox"));
    EXPECT_EQ(cloud->currentStatus()["state"], "connected");
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(drive.requests().empty());
}

TEST_F(ShellCloudTokens, StoredTokensThatDoNotDecodeCountAsNone) {
    // The JSON is valid but the access token is a number, so the entry is read as no tokens and
    // the caller is told to reconnect.
    keychain.write("com.quorin.cloud-tokens", "dropbox", toBytes("{\"accessToken\": 5}"));
    EXPECT_FALSE(tokens("dropbox"));
    EXPECT_EQ(cloudFailure(cloud->validAccessToken("dropbox", false)).code, "reconnect");
}

} // namespace
