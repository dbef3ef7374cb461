/*
 * Checks how the published save targets and the credentials behind them follow the saved places. A
 * registration exists in two forms: one per account, made of a credential and an entry in each of
 * two dictionaries keyed by user id, and a single legacy one, made of a credential, "accountId"
 * and "tokenId". Changing the current place first copies the legacy registration to the account
 * being left, then mirrors the new account's registration into the legacy slots. Most tests change
 * places through SavedPlaces and read the results back from the fixture's defaults and keychain.
 */
#include "tests/shell/places/PlacesTesting.hpp"

#include <gtest/gtest.h>

namespace quorin::places::testing {
namespace {

using Dictionary = std::map<std::string, std::string>;

struct SaveTargetsTest : ::testing::Test {
    // Must stay the first member, because the two references below are bound to parts of it during
    // construction.
    PlacesFixture fixture;
    SavedPlaces& places = *fixture.places;
    SaveTargets& targets = fixture.targets;

    // The setting holds the list as JSON text inside a JSON string, so it is parsed a second time
    // here. If the setting is absent, value() throws and the test fails.
    json::Json published() { return json::parse(fixture.setting("saveTargets").value().get<std::string>()); }
    std::optional<json::Json> setting(const char* key) { return fixture.setting(key); }
    std::optional<std::string> token(const std::string& userId) {
        return targets.accountCredential(userId).read();
    }
    std::optional<std::string> legacyToken() { return targets.legacyCredential().read(); }
    // An account registration as it arrives from outside.
    void registerAccount(const std::string& userId, const std::string& accountId,
                         const std::string& tokenId) {
        // The token is derived from the user id, so a later "token-b" can only have come from
        // account b. A failed assertion leaves just this helper, and the calling test runs on.
        ASSERT_TRUE(targets.accountCredential(userId).write("token-" + userId));
        // The whole dictionary is read, given one entry and written back, which keeps accounts
        // registered earlier.
        auto accounts = targets.textDictionary("saveTargetAccounts");
        accounts[userId] = accountId;
        fixture.defaults.set("saveTargetAccounts", json::Json(accounts));
        auto tokenIds = targets.textDictionary("saveTargetTokenIds");
        tokenIds[userId] = tokenId;
        fixture.defaults.set("saveTargetTokenIds", json::Json(tokenIds));
    }
    void registerLegacy(const std::string& token, const std::string& accountId, const std::string& tokenId) {
        ASSERT_TRUE(targets.legacyCredential().write(token));
        fixture.defaults.set("accountId", accountId);
        fixture.defaults.set("tokenId", tokenId);
    }
    void makeCurrent(const std::string& place) { places.setCurrent(place, false); }
};

TEST_F(SaveTargetsTest, TheLibraryAndHostedAccountsAreTargets) {
    places.setLibrary(true);
    // The empty name makes the published name fall back to the email address.
    places.addAccount("u1", "", "ada@example.com", std::nullopt, std::nullopt);
    // An account with a server of its own is not a target, so u2 is missing from the expected
    // list.
    places.addAccount("u2", "Bo", "bo@example.com", std::nullopt, server("https://home.example"));
    places.addAccount("u3", "Cy", "cy@example.com", std::nullopt, std::nullopt);
    EXPECT_EQ(published(), json::parse(R"([
        {"id":"library","name":"On this Mac","detail":"Kept on this device only"},
        {"id":"acct:u1","name":"ada@example.com","detail":"ada@example.com"},
        {"id":"acct:u3","name":"Cy","detail":"cy@example.com"}])"));
    // Parsing would hide differences in white space, so the raw text is searched to show that it
    // is compact.
    const auto text = fixture.setting("saveTargets")->get<std::string>();
    EXPECT_EQ(text.find(": "), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST_F(SaveTargetsTest, NoTargetsUnregistersEveryAccount) {
    registerAccount("u1", "A1", "T1");
    registerAccount("u2", "A2", "T2");
    // Saving this account triggers the clean-up: u2 has its own server and u1 was never added as
    // an account, so no target is left and both registrations go.
    places.addAccount("u2", "Bo", "bo@example.com", std::nullopt, server("https://home.example"));
    EXPECT_EQ(published(), json::Json::array());
    EXPECT_EQ(targets.textDictionary("saveTargetAccounts"), Dictionary{});
    EXPECT_EQ(targets.textDictionary("saveTargetTokenIds"), Dictionary{});
    EXPECT_EQ(token("u1"), std::nullopt);
    EXPECT_EQ(token("u2"), std::nullopt);
}

TEST_F(SaveTargetsTest, TheCurrentTargetFollowsTheCurrentPlace) {
    places.setLibrary(true);
    makeCurrent("library");
    EXPECT_EQ(setting("saveTargetCurrent"), json::Json("library"));
    places.setCurrent(std::nullopt, false);
    // Having no current place removes the setting instead of storing null in it.
    EXPECT_EQ(setting("saveTargetCurrent"), std::nullopt);
}

TEST_F(SaveTargetsTest, TheLastDestinationIsRememberedOnce) {
    places.setLibrary(true);
    places.addAccount("u1", "A", "a@example.com", std::nullopt, std::nullopt);
    auto state = places.loadState();
    state.quickAdd = "acct:u1";
    places.saveState(state);
    EXPECT_EQ(setting("saveTargetLast"), json::Json("acct:u1"));
    // A later change of the quick-add place must not replace the destination already remembered.
    state.quickAdd = "library";
    places.saveState(state);
    EXPECT_EQ(setting("saveTargetLast"), json::Json("acct:u1"));
    targets.rememberLast("acct:not valid");
    EXPECT_EQ(setting("saveTargetLast"), json::Json("acct:u1"));
}

TEST_F(SaveTargetsTest, SwitchingAccountsMovesTheLegacyRegistration) {
    places.addAccount("a", "A", "a@example.com", std::nullopt, std::nullopt);
    places.addAccount("b", "B", "b@example.com", std::nullopt, std::nullopt);
    places.addAccount("c", "C", "c@example.com", std::nullopt, std::nullopt);
    makeCurrent("acct:a");
    // The legacy values belong to a, the current account, which has no registration of its own
    // yet.
    registerLegacy("legacy-token", "LA", "LT");
    registerAccount("b", "AB", "TB");

    // Leaving a stores legacy-token, LA and LT under a. Entering b then puts token-b, AB and TB
    // into the legacy slots. The other order would overwrite a's values before they were copied.
    makeCurrent("acct:b");
    EXPECT_EQ(token("a"), "legacy-token");
    EXPECT_EQ(targets.textDictionary("saveTargetAccounts"), (Dictionary{{"a", "LA"}, {"b", "AB"}}));
    EXPECT_EQ(targets.textDictionary("saveTargetTokenIds"), (Dictionary{{"a", "LT"}, {"b", "TB"}}));
    EXPECT_EQ(legacyToken(), "token-b");
    EXPECT_EQ(setting("accountId"), json::Json("AB"));
    EXPECT_EQ(setting("tokenId"), json::Json("TB"));

    // Account c has no registration, so the legacy slots are emptied rather than left holding b's
    // values, and b keeps its own copy.
    makeCurrent("acct:c");
    EXPECT_EQ(legacyToken(), std::nullopt);
    EXPECT_EQ(setting("accountId"), std::nullopt);
    EXPECT_EQ(setting("tokenId"), std::nullopt);
    EXPECT_EQ(token("b"), "token-b");

    // Going back restores the values that the first switch stored under a.
    makeCurrent("acct:a");
    EXPECT_EQ(legacyToken(), "legacy-token");
    EXPECT_EQ(setting("accountId"), json::Json("LA"));
}

TEST_F(SaveTargetsTest, ALegacyRegistrationAlreadyCopiedIsNotCopiedAgain) {
    places.addAccount("a", "A", "", std::nullopt, std::nullopt);
    places.addAccount("b", "B", "", std::nullopt, std::nullopt);
    makeCurrent("acct:a");
    // Account b already holds the account id LA, the same as the legacy one, so the legacy
    // registration counts as copied and a receives nothing.
    registerAccount("b", "LA", "TB");
    registerLegacy("legacy-token", "LA", "LT");
    makeCurrent("acct:b");
    EXPECT_EQ(token("a"), std::nullopt);
    EXPECT_FALSE(targets.textDictionary("saveTargetAccounts").contains("a"));
}

TEST_F(SaveTargetsTest, SwitchingToTheLibraryClearsTheLegacyRegistration) {
    places.setLibrary(true);
    places.addAccount("a", "A", "", std::nullopt, std::nullopt);
    registerAccount("a", "AA", "TA");
    makeCurrent("acct:a");
    EXPECT_EQ(legacyToken(), "token-a");
    makeCurrent("library");
    // Only the legacy slots are cleared, and the account's own credential survives for the next
    // switch.
    EXPECT_EQ(legacyToken(), std::nullopt);
    EXPECT_EQ(setting("accountId"), std::nullopt);
    EXPECT_EQ(setting("tokenId"), std::nullopt);
    EXPECT_EQ(token("a"), "token-a");
}

TEST_F(SaveTargetsTest, AMirroredAccountWithoutATokenIdRemovesTheLegacyOne) {
    places.addAccount("a", "A", "", std::nullopt, std::nullopt);
    registerAccount("a", "AA", "TA");
    // Leaves the account with a token and an account id but no token id. The stale "old" must then
    // go, or it would stand beside the account id AA, to which it does not belong.
    fixture.defaults.set("saveTargetTokenIds", json::Json::object());
    fixture.defaults.set("tokenId", "old");
    makeCurrent("acct:a");
    EXPECT_EQ(setting("accountId"), json::Json("AA"));
    EXPECT_EQ(setting("tokenId"), std::nullopt);
}

TEST_F(SaveTargetsTest, AnAccountMovedToItsOwnServerLosesItsRegistrations) {
    places.addAccount("a", "A", "", std::nullopt, std::nullopt);
    places.addAccount("b", "B", "", std::nullopt, std::nullopt);
    registerAccount("a", "AA", "TA");
    registerAccount("b", "AB", "TB");
    makeCurrent("acct:a");
    // Confirms that the legacy slots mirror a, so that the later checks prove they were cleared
    // and not merely never filled.
    ASSERT_EQ(setting("accountId"), json::Json("AA"));

    auto state = places.loadState();
    // Index 0 is a, the first account added.
    state.accounts[0].server = server("https://home.example");
    places.saveState(state);
    EXPECT_EQ(token("a"), std::nullopt);
    EXPECT_EQ(legacyToken(), std::nullopt);
    EXPECT_EQ(setting("accountId"), std::nullopt);
    EXPECT_EQ(setting("tokenId"), std::nullopt);
    EXPECT_EQ(targets.textDictionary("saveTargetAccounts"), (Dictionary{{"b", "AB"}}));
    EXPECT_EQ(token("b"), "token-b");
}

TEST_F(SaveTargetsTest, ASelfHostedAccountLeavesAnotherLegacyRegistrationAlone) {
    places.addAccount("a", "A", "", std::nullopt, server("https://home.example"));
    // The legacy account id LX differs from a's AA, so dropping a's registration must not touch
    // the legacy slots.
    registerLegacy("legacy-token", "LX", "LT");
    registerAccount("a", "AA", "TA");
    // Called directly because the registrations were made after the account was saved.
    targets.dropSelfHostedRegistrations(places.loadState());
    EXPECT_EQ(token("a"), std::nullopt);
    EXPECT_EQ(legacyToken(), "legacy-token");
    EXPECT_EQ(setting("accountId"), json::Json("LX"));
}

TEST_F(SaveTargetsTest, ADictionaryWithANonTextValueCountsAsEmpty) {
    // One number among the values voids the whole dictionary, so the valid entry for u1 is not
    // returned either.
    fixture.defaults.set("saveTargetAccounts", json::parse(R"({"u1":"A1","u2":7})"));
    EXPECT_EQ(targets.textDictionary("saveTargetAccounts"), Dictionary{});
    fixture.defaults.set("saveTargetAccounts", json::Json("not a dictionary"));
    EXPECT_EQ(targets.textDictionary("saveTargetAccounts"), Dictionary{});
    // Unregistering writes the dictionary back even when the user is not in it, which replaces the
    // unusable text with an empty object.
    targets.unregister("u3");
    EXPECT_EQ(setting("saveTargetAccounts"), json::Json::object());
}

TEST_F(SaveTargetsTest, AFailedKeychainWriteStopsMigrationAndMirroring) {
    places.addAccount("a", "A", "", std::nullopt, std::nullopt);
    places.addAccount("b", "B", "", std::nullopt, std::nullopt);
    makeCurrent("acct:a");
    registerLegacy("legacy-token", "LA", "LT");
    registerAccount("b", "AB", "TB");
    // Set only now, since the registrations above need their writes to succeed.
    fixture.keychain.refuseWrites = true;
    makeCurrent("acct:b");
    // The place still changes although the registration cannot be moved. The legacy slots keep a's
    // values, because overwriting them would lose the only copy of its token.
    EXPECT_EQ(places.loadState().current, "acct:b");
    EXPECT_EQ(token("a"), std::nullopt);
    EXPECT_FALSE(targets.textDictionary("saveTargetAccounts").contains("a"));
    EXPECT_FALSE(targets.textDictionary("saveTargetTokenIds").contains("a"));
    EXPECT_EQ(legacyToken(), "legacy-token");
    EXPECT_EQ(setting("accountId"), json::Json("LA"));
    EXPECT_EQ(setting("tokenId"), json::Json("LT"));
}

TEST_F(SaveTargetsTest, MigrationNeedsEveryPieceOfTheLegacyRegistration) {
    // Each case breaks one condition of the migration: three lack a piece of the legacy
    // registration, and in the last the account already has a token, which must not be
    // overwritten.
    const struct {
        const char* what;
        bool legacyToken;
        bool accountId;
        bool tokenId;
        bool ownToken;
    } cases[] = {
        {"no legacy token", false, true, true, false},
        {"no account id", true, false, true, false},
        {"no token id", true, true, false, false},
        {"the account has a token", true, true, true, true},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case keeps the values of one from completing the registration
        // of the next.
        PlacesFixture local;
        if (c.legacyToken) {
            ASSERT_TRUE(local.targets.legacyCredential().write("legacy"));
        }
        if (c.accountId) local.defaults.set("accountId", "LA");
        if (c.tokenId) local.defaults.set("tokenId", "LT");
        if (c.ownToken) {
            ASSERT_TRUE(local.targets.accountCredential("a").write("own"));
        }
        local.targets.migrateLegacy(std::string("a"));
        EXPECT_EQ(local.targets.accountCredential("a").read(),
                  c.ownToken ? std::optional<std::string>("own") : std::nullopt)
            << c.what;
        EXPECT_EQ(local.targets.textDictionary("saveTargetAccounts"), Dictionary{}) << c.what;
    }
}

TEST_F(SaveTargetsTest, InvalidIdsAreNeverPublished) {
    // "acct:a b" contains a space and "elsewhere" is neither the library nor an account id, so
    // both are dropped. The current target is the first of these, so it is not stored either.
    targets.publish(
        {{"library", "L", "l"}, {"acct:a b", "X", "x"}, {"elsewhere", "Y", "y"}, {"acct:ok", "O", "o"}},
        std::string("acct:a b"));
    EXPECT_EQ(published(), json::parse(R"([{"id":"library","name":"L","detail":"l"},
        {"id":"acct:ok","name":"O","detail":"o"}])"));
    EXPECT_EQ(setting("saveTargetCurrent"), std::nullopt);
}

} // namespace
} // namespace quorin::places::testing
