// The demo's scripted encryption lock through a real client: unlock answers and the approval.
#include "tests/demo-engine/DemoFixture.hpp"

#include "demo-engine/DemoSecrets.hpp"

using namespace quorin;
using namespace quorin::testing;
using contract::E2eeUnlockMethod;
using contract::E2eeUnlockStatus;
using contract::JSONValue;

TEST_F(DemoTest, UnlockAnswersEachSecretWithItsStatusAndMessage) {
    std::string key(demo::demoRecoveryKey);
    // The key without its dashes still passes the format check, but it doesn't match, so the
    // answer is wrong and not badFormat.
    std::string bare;
    for (char c : key)
        if (c != '-') bare += c;
    std::string lower;
    // toupper and tolower are undefined for negative values, hence the cast to unsigned char
    // first.
    for (char c : key)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string upperPassphrase;
    for (char c : demo::demoPassphrase)
        upperPassphrase += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        E2eeUnlockMethod method;
        std::string secret;
        E2eeUnlockStatus status;
        std::optional<std::string> message;
    };
    const std::string wrongKey = "That recovery key didn't unlock your notes. Check it and try again.";
    const std::string badKey =
        "A recovery key has 36 letters and numbers in 9 groups of 4. Check it and try again.";
    const std::string wrongPhrase = "That passphrase didn't unlock your notes. Check it and try again.";
    // Recovery keys match in any case, as the lower-case one shows, while the passphrase must
    // match exactly. Dropping one more character from the bare key, or sending nothing, turns the
    // answer into badFormat. The approve method takes the passphrase as well. A message comes only
    // with a failure.
    const std::vector<Case> cases{
        {E2eeUnlockMethod::recovery, lower, E2eeUnlockStatus::ok, std::nullopt},
        {E2eeUnlockMethod::recovery, bare, E2eeUnlockStatus::wrong, wrongKey},
        {E2eeUnlockMethod::recovery, bare.substr(1), E2eeUnlockStatus::badFormat, badKey},
        {E2eeUnlockMethod::recovery, "", E2eeUnlockStatus::badFormat, badKey},
        {E2eeUnlockMethod::passphrase, upperPassphrase, E2eeUnlockStatus::wrong, wrongPhrase},
        {E2eeUnlockMethod::passphrase, std::string(demo::demoPassphrase), E2eeUnlockStatus::ok, std::nullopt},
        {E2eeUnlockMethod::approve, std::string(demo::demoPassphrase), E2eeUnlockStatus::ok, std::nullopt},
    };
    for (const auto& [method, secret, status, message] : cases) {
        auto result = run(client->command(contract::commands::e2eeUnlock(method, secret)));
        // A failing case is named by its method and the length of its secret, which tells the rows
        // apart without printing the secret.
        EXPECT_EQ(result.status, status) << contract::rawValue(method) << " " << secret.size();
        EXPECT_EQ(result.message, message);
    }
    // The typed command requires a method, so this one goes out raw. With the method missing, the
    // right passphrase still unlocks.
    auto noMethod =
        run(send(OutgoingKind::command, "e2ee.unlock",
                 JSONValue(JSONValue::Object{{"secret", JSONValue(std::string(demo::demoPassphrase))}})));
    EXPECT_EQ(noMethod["status"]->string(), "ok");
}

TEST_F(DemoTest, UnlockingLeavesTheVaultLockedAndTheStoresFollow) {
    // Set before the watches start, so that their first values already show the encryption lock.
    engine->mutableData().vaultState = contract::VaultState::encryptionLocked;
    auto vault = client->watch(contract::views::vaultSummary(std::nullopt));
    auto state = client->watch(contract::views::e2eeState());
    settle();
    EXPECT_EQ(vault->value().current()->state, contract::VaultState::encryptionLocked);
    auto wrong =
        run(client->command(contract::commands::e2eeUnlock(E2eeUnlockMethod::passphrase, "kettles")));
    // A wrong secret is an ordinary reply with a status, not a failed request, so run returns it
    // and the vault stays as it was.
    EXPECT_EQ(wrong.status, E2eeUnlockStatus::wrong);
    EXPECT_EQ(vault->value().current()->state, contract::VaultState::encryptionLocked);
    run(client->command(
        contract::commands::e2eeUnlock(E2eeUnlockMethod::passphrase, std::string(demo::demoPassphrase))));
    // Unlocking the encryption moves the vault from encryptionLocked to locked, not to an open
    // state. Nothing is queried again here: run settles the loop, and the watched stores have
    // taken the pushed values by then.
    EXPECT_EQ(vault->value().current()->state, contract::VaultState::locked);
    EXPECT_EQ(state->value().current()->state, contract::E2eeLockState::unlocked);

    run(client->command(contract::commands::e2eeApprovalStart()));
    // Starting an approval puts it in waiting with no code yet; cancelling brings it back to idle.
    EXPECT_EQ(state->value().current()->approval, contract::E2eeApprovalState::waiting);
    EXPECT_FALSE(state->value().current()->approvalCode);
    run(client->command(contract::commands::e2eeApprovalCancel()));
    EXPECT_EQ(state->value().current()->approval, contract::E2eeApprovalState::idle);
}
