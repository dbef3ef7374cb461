#include "shell/keys/E2eeKeys.hpp"

#include "platform/Base64.hpp"
#include "platform/Json.hpp"
#include "tests/shell/keys/E2eeKeysFixture.hpp"
#include "tests/shell/keys/KeysTesting.hpp"
#include "tests/shell/keys/Sealing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

using namespace quorin;
using json::Json;
using quorin::testing::E2eeKeysTest;

namespace {

using quorin::testing::failureOf;

constexpr std::string_view context = "quorin/e2ee/v1/note-key/1";

std::string storedRecord(int version, const Bytes& x, const Bytes& ed) {
    return Json{
        {"version", version}, {"deviceId", "mac-old"}, {"x", base64::encode(x)}, {"ed", base64::encode(ed)}}
        .dump();
}

TEST_F(E2eeKeysTest, FirstUseMakesOneIdentityThatLasts) {
    const auto first = keys->deviceKeys({});
    const auto again = keys->deviceKeys({});
    EXPECT_EQ(again.deviceId, first.deviceId);
    EXPECT_EQ(again.x25519, first.x25519);
    EXPECT_EQ(again.ed25519, first.ed25519);
    EXPECT_EQ(first.deviceId.size(), 30u);
    EXPECT_TRUE(first.deviceId.starts_with("mac-"));

    // The stored record holds exactly the private halves whose public halves the page got.
    const auto stored = Json::parse(toString(*item("device")));
    EXPECT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored["version"], 1);
    EXPECT_EQ(stored["deviceId"], first.deviceId);
    EXPECT_EQ(crypto::X25519PrivateKey::fromRaw(*base64::decode(stored["x"].get<std::string>())).publicKey(),
              first.x25519);
    EXPECT_EQ(
        crypto::Ed25519PrivateKey::fromRaw(*base64::decode(stored["ed"].get<std::string>())).publicKey(),
        first.ed25519);
}

TEST_F(E2eeKeysTest, EachAccountHasItsOwnItem) {
    const auto local = keys->deviceKeys({});
    account = "user_1";
    EXPECT_EQ(keys->itemAccount({}), "device.user_1");
    const auto first = keys->deviceKeys({});
    account = "user-2";
    const auto second = keys->deviceKeys({});
    EXPECT_NE(first.deviceId, second.deviceId);
    EXPECT_NE(first.x25519, second.x25519);
    EXPECT_NE(local.deviceId, first.deviceId);
    EXPECT_TRUE(item("device.user_1"));
    EXPECT_TRUE(item("device.user-2"));
    // An id that is no user id counts as no account.
    account = "bad id";
    EXPECT_EQ(keys->itemAccount({}), "device");
    EXPECT_EQ(keys->deviceKeys({}).deviceId, local.deviceId);
}

TEST_F(E2eeKeysTest, ResetForgetsOnlyTheCurrentAccount) {
    account = "a";
    const auto before = keys->deviceKeys({});
    account = "b";
    const auto other = keys->deviceKeys({});
    account = "a";
    keys->reset({});
    EXPECT_FALSE(item("device.a"));
    EXPECT_FALSE(keys->loadKeys({}));
    const auto after = keys->deviceKeys({});
    EXPECT_NE(after.deviceId, before.deviceId);
    EXPECT_NE(after.ed25519, before.ed25519);
    account = "b";
    EXPECT_EQ(keys->deviceKeys({}).deviceId, other.deviceId);
    keys->reset({});
    keys->reset({});
    EXPECT_FALSE(item("device.b"));
}

TEST_F(E2eeKeysTest, UnusableRecordsGiveNoKeysAndAreReplaced) {
    const Bytes key32(32, 7);
    const Bytes key31(31, 7);
    const std::string cases[] = {
        storedRecord(2, key32, key32),
        storedRecord(1, key31, key32),
        storedRecord(1, key32, Bytes(33, 7)),
        R"({"version":1,"deviceId":"mac-x","x":"not base64!","ed":"AAAA"})",
        R"({"version":1,"x":"BwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwc=","ed":"BwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwc="})",
        R"({"version":"1","deviceId":"mac-x","x":"BwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwc=","ed":"BwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwcHBwc="})",
        "not json",
        "[]",
    };
    for (const auto& record : cases) {
        putItem("device", record);
        EXPECT_FALSE(keys->loadKeys({})) << record;
        EXPECT_EQ(toString(*item("device")), record) << "a read leaves the item alone";
        const auto made = keys->deviceKeys({});
        EXPECT_NE(made.deviceId, "mac-x");
        EXPECT_EQ(Json::parse(toString(*item("device")))["version"], 1) << record;

        // The record it replaced is kept under a name of its own, never lost.
        std::vector<std::string> aside;
        for (const auto& name : keychain.accounts("com.quorin.e2ee"))
            if (name.starts_with("device.unusable-")) aside.push_back(name);
        ASSERT_EQ(aside.size(), 1u) << record;
        EXPECT_EQ(toString(*item(aside[0])), record);
        keychain.remove("com.quorin.e2ee", aside[0]);
    }
}

TEST_F(E2eeKeysTest, ReadsRecordsWithOtherOrderAndExtraMembers) {
    const auto x = crypto::X25519PrivateKey::generate();
    const auto ed = crypto::Ed25519PrivateKey::generate();
    putItem("device", R"({"extra":true,"ed":")" + base64::encode(ed.raw()) + R"(","x":")" +
                          base64::encode(x.raw()) + R"(","deviceId":"mac-kept","version":1})");
    const auto found = keys->deviceKeys({});
    EXPECT_EQ(found.deviceId, "mac-kept");
    EXPECT_EQ(found.x25519, x.publicKey());
    EXPECT_EQ(found.ed25519, ed.publicKey());
}

TEST_F(E2eeKeysTest, AStoreThatRefusesKeepsNoNewIdentity) {
    quorin::testing::RefusingKeychain refusing(keychain);
    E2eeKeys locked(main, KeychainItems(refusing, std::nullopt), quorin::testing::noAccount);
    EXPECT_EQ(failureOf([&] { locked.deviceKeys({}); }), e2eeErrors::cannotKeepKeys());
    EXPECT_FALSE(item("device"));
}

// A keychain that cannot answer may hold the identity: nothing is made over it or handed to it.
TEST_F(E2eeKeysTest, AKeychainThatCannotAnswerKeepsItsIdentity) {
    account = "first";
    const auto before = keys->deviceKeys({});
    const auto stored = *item("device.first");
    quorin::testing::UnansweringKeychain unanswering(keychain);
    E2eeKeys blind(main, KeychainItems(unanswering, std::nullopt),
                   [](const auto&) { return std::optional<std::string>("first"); });
    EXPECT_EQ(failureOf([&] { blind.deviceKeys({}); }), e2eeErrors::cannotKeepKeys());
    EXPECT_EQ(item("device.first"), stored);

    putItem("device", "legacy");
    blind.adoptLegacyDeviceKey("first");
    EXPECT_EQ(item("device.first"), stored);
    EXPECT_EQ(toString(*item("device")), "legacy");
    EXPECT_EQ(keys->deviceKeys({}).deviceId, before.deviceId);
}

TEST_F(E2eeKeysTest, LegacyIdentityHandover) {
    // Moved to the first account.
    const auto legacy = keys->deviceKeys({});
    const auto legacyData = *item("device");
    keys->adoptLegacyDeviceKey("first");
    EXPECT_FALSE(item("device"));
    EXPECT_EQ(item("device.first"), legacyData);
    account = "first";
    EXPECT_EQ(keys->deviceKeys({}).deviceId, legacy.deviceId);

    // An account that already has one keeps both apart; nothing to hand over does nothing.
    putItem("device", "legacy bytes, not checked");
    keys->adoptLegacyDeviceKey("first");
    EXPECT_EQ(item("device.first"), legacyData);
    EXPECT_EQ(toString(*item("device")), "legacy bytes, not checked");
    keys->adoptLegacyDeviceKey("second");
    EXPECT_EQ(toString(*item("device.second")), "legacy bytes, not checked");
    EXPECT_FALSE(item("device"));
    keys->adoptLegacyDeviceKey("third");
    EXPECT_FALSE(item("device.third"));
}

TEST_F(E2eeKeysTest, AFailedHandoverLeavesTheLegacyItem) {
    putItem("device", "legacy");
    quorin::testing::RefusingKeychain refusing(keychain);
    E2eeKeys locked(main, KeychainItems(refusing, std::nullopt), quorin::testing::noAccount);
    locked.adoptLegacyDeviceKey("first");
    EXPECT_EQ(toString(*item("device")), "legacy");
    EXPECT_FALSE(item("device.first"));
}

TEST_F(E2eeKeysTest, OpensBoxesSealedToTheDevice) {
    account = "reader";
    const auto device = keys->deviceKeys({});
    for (const auto& plain : {Bytes{}, toBytes("secret note key")}) {
        const auto sealed = quorin::testing::seal(device.x25519, context, plain);
        EXPECT_EQ(open(sealed, std::string(context)), plain);
    }
    // Another account's identity does not open it.
    const auto sealed = quorin::testing::seal(device.x25519, context, toBytes("x"));
    account = "other";
    keys->deviceKeys({});
    EXPECT_EQ(failureOf([&] { open(sealed, std::string(context)); }), e2eeErrors::integrityFailed());
}

TEST_F(E2eeKeysTest, OpeningChecksTheRequestBeforeTheKeys) {
    const auto stranger = crypto::X25519PrivateKey::generate().publicKey();
    const auto good = quorin::testing::seal(stranger, context, toBytes("x"));
    const std::tuple<Bytes, std::string, E2eeError> cases[] = {
        {Bytes(64, 0), std::string(context), e2eeErrors::notABox()},
        {good, "quorin/e2ee/v1/", e2eeErrors::notAContext()},
        {good, std::string(context), e2eeErrors::noKeys()},
    };
    for (const auto& entry : cases) {
        const auto& error = std::get<2>(entry);
        EXPECT_EQ(failureOf([&] { open(std::get<0>(entry), std::get<1>(entry)); }), error) << error.message;
    }
    EXPECT_FALSE(item("device")) << "opening never makes an identity";
}

TEST_F(E2eeKeysTest, SignsStatementsThatVerify) {
    const std::string body = R"({"deviceId":"mac-1", "n": 2})";
    EXPECT_EQ(failureOf([&] { keys->signStatement({}, "device", body); }), e2eeErrors::noKeys());
    EXPECT_EQ(failureOf([&] { keys->signStatement({}, "Device", body); }), e2eeErrors::unknownKind());
    EXPECT_EQ(failureOf([&] { keys->signStatement({}, "device", "[]"); }), e2eeErrors::notAStatement());
    EXPECT_FALSE(item("device")) << "signing never makes an identity";

    const auto device = keys->deviceKeys({});
    const auto message = sealedBox::statementMessage("space-grant", body);
    for (int i = 0; i < 2; ++i) {
        const auto text = keys->signStatement({}, "space-grant", body);
        ASSERT_EQ(text.size(), 86u);
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        std::string padded = text + "==";
        std::replace(padded.begin(), padded.end(), '-', '+');
        std::replace(padded.begin(), padded.end(), '_', '/');
        EXPECT_TRUE(crypto::ed25519Verify(device.ed25519, message, *base64::decode(padded)));
    }
}

TEST_F(E2eeKeysTest, ThisSystemHasNoTouchId) {
    EXPECT_EQ(keys->touchIdStatus(), (TouchIdStatus{false, false}));
    for (const bool on : {true, false})
        EXPECT_EQ(failureOf([&] { keys->setTouchId(on); }), e2eeErrors::noTouchId());
}

} // namespace
