/*
 * Runs the shell's device-key handlers and compares their JSON replies and BridgeErrors with what
 * a page should receive. The tests go through call(), which spawns the handler's task on main,
 * pumps main until the outcome is set, then returns the reply or rethrows the error; failure()
 * turns that error into a value to compare. The handlers work on the fixture's own keys, so tests
 * also use keys directly to prepare or check state.
 */
#include "shell/ShellDeviceKeyMethods.hpp"

#include "platform/Base64.hpp"
#include "shell/BridgeError.hpp"
#include "tests/shell/keys/E2eeKeysFixture.hpp"
#include "tests/shell/keys/Sealing.hpp"

#include <gtest/gtest.h>

using namespace quorin;
using json::Json;

namespace {

constexpr std::string_view context = "quorin/e2ee/v1/space/9";

class ShellDeviceKeyMethods : public quorin::testing::E2eeKeysTest {
  protected:
    // Runs one handler as the router would, with the test's keys or none.
    Json call(shellMethods::DeviceKeyHandler handler, const Json& options = Json::object(),
              bool withKeys = true, std::optional<std::string> place = std::nullopt) {
        const ShellServices services{main, nullptr, nullptr, nullptr};
        const BridgeContext bridge{[] { return std::optional<std::string>("library"); }, nullptr, nullptr};
        // The task writes its result into this local, so call() must not return before done is
        // set.
        quorin::testing::Outcome<Json> outcome;
        spawn(main, quorin::testing::capture(
                        handler(ShellCall{"e2ee", options, CallContext{std::move(place)}, services, bridge},
                                withKeys ? shared : nullptr),
                        outcome));
        quorin::testing::pumpUntil(main, [&] { return outcome.done; });
        // Keeps the handler's exception type, which failure() relies on to catch a BridgeError.
        if (outcome.error) std::rethrow_exception(outcome.error);
        return *outcome.value;
    }

    BridgeError failure(shellMethods::DeviceKeyHandler handler, const Json& options = Json::object(),
                        bool withKeys = true) {
        try {
            // When call() throws, no test failure is recorded, because the message is built first.
            // When it answers, the answer is reported and the blank error returned below matches
            // no expected one.
            ADD_FAILURE() << "answered " << call(handler, options, withKeys).dump();
        } catch (const BridgeError& error) {
            return error;
        }
        return BridgeError("", "");
    }

    // Shares the fixture's keys without owning them, hence the deleter that does nothing. The
    // pointer is taken once per test, so a test that replaced keys would leave the handlers with
    // the old ones.
    std::shared_ptr<E2eeKeys> shared{keys.get(), [](E2eeKeys*) {}};
};

TEST_F(ShellDeviceKeyMethods, DeviceKeysReply) {
    const auto reply = call(shellMethods::e2eeDeviceKeys);
    const auto held = keys->deviceKeys({});
    EXPECT_EQ(reply, (Json{{"deviceId", held.deviceId},
                           {"x25519Pub", base64::encode(held.x25519)},
                           {"ed25519Pub", base64::encode(held.ed25519)}}));
}

TEST_F(ShellDeviceKeyMethods, OpenRepliesWithTheBytes) {
    const auto device = keys->deviceKeys({});
    for (const auto& plain : {std::string(), std::string("grant")}) {
        const auto sealed = quorin::testing::seal(device.x25519, context, asBytes(plain));
        EXPECT_EQ(call(shellMethods::e2eeOpen, {{"box", base64::encode(sealed)}, {"context", context}}),
                  (Json{{"bytes", base64::encode(asBytes(plain))}}));
    }
}

TEST_F(ShellDeviceKeyMethods, OpenFailuresReachThePageUnchanged) {
    const auto stranger = crypto::X25519PrivateKey::generate().publicKey();
    // Sealed for a key this device doesn't hold, so even a well-formed request can't be opened.
    const auto good = base64::encode(quorin::testing::seal(stranger, context, toBytes("x")));
    // No keys exist yet, and the first five cases still report invalid_argument: the arguments are
    // checked before the keys are looked up. A missing or non-text context counts as a bad box,
    // while a text that is no context gets its own error.
    const std::pair<Json, BridgeError> cases[] = {
        {{{"context", context}}, {"invalid_argument", "Not a sealed Quorin box."}},
        {{{"box", "%%%"}, {"context", context}}, {"invalid_argument", "Not a sealed Quorin box."}},
        {{{"box", good}}, {"invalid_argument", "Not a sealed Quorin box."}},
        {{{"box", good}, {"context", 5}}, {"invalid_argument", "Not a sealed Quorin box."}},
        {{{"box", good}, {"context", "other"}}, {"invalid_argument", "Not an encryption context."}},
        {{{"box", good}, {"context", context}}, {"unavailable", "This Mac has no encryption keys yet."}},
    };
    for (const auto& [options, error] : cases)
        EXPECT_EQ(failure(shellMethods::e2eeOpen, options), error) << options.dump();
    // Creates the keys, so the same request now gets past the lookup and fails at decryption.
    keys->deviceKeys({});
    EXPECT_EQ(failure(shellMethods::e2eeOpen, {{"box", good}, {"context", context}}),
              BridgeError("failed", "The sealed box failed its integrity check."));
}

TEST_F(ShellDeviceKeyMethods, SignReplies) {
    const auto device = keys->deviceKeys({});
    const auto reply = call(shellMethods::e2eeSign, {{"kind", "device"}, {"body", "{}"}});
    ASSERT_TRUE(reply["value"].is_string());
    // A 64-byte signature is 86 characters of unpadded base64.
    EXPECT_EQ(reply["value"].get<std::string>().size(), 86u);
    const std::pair<Json, BridgeError> cases[] = {
        {{{"body", "{}"}}, {"invalid_argument", "Unknown statement kind."}},
        {{{"kind", "device"}}, {"invalid_argument", "Not a statement."}},
        {{{"kind", "device"}, {"body", "[]"}}, {"invalid_argument", "Not a statement."}},
    };
    for (const auto& [options, error] : cases)
        EXPECT_EQ(failure(shellMethods::e2eeSign, options), error) << options.dump();
}

TEST_F(ShellDeviceKeyMethods, ResetMakesTheNextKeysNew) {
    const auto before = call(shellMethods::e2eeDeviceKeys);
    EXPECT_EQ(call(shellMethods::e2eeReset), Json::object());
    EXPECT_NE(call(shellMethods::e2eeDeviceKeys)["deviceId"], before["deviceId"]);
}

TEST_F(ShellDeviceKeyMethods, CallsActForTheCallingPagesAccount) {
    // Calls without a place use this account; the place acct:alice overrides it and leads to the
    // item device.alice.
    account = "current";
    const auto own = call(shellMethods::e2eeDeviceKeys, Json::object(), true, "acct:alice");
    EXPECT_TRUE(item("device.alice"));
    EXPECT_FALSE(item("device.current"));
    const auto sealed = quorin::testing::seal(*base64::decode(own["x25519Pub"].get<std::string>()), context,
                                              toBytes("for alice"));
    EXPECT_EQ(call(shellMethods::e2eeOpen, {{"box", base64::encode(sealed)}, {"context", context}}, true,
                   "acct:alice"),
              (Json{{"bytes", base64::encode(toBytes("for alice"))}}));

    // Gives the current account keys of its own, so the reset below can show that it removes
    // alice's and leaves these.
    call(shellMethods::e2eeDeviceKeys);
    EXPECT_EQ(call(shellMethods::e2eeReset, Json::object(), true, "acct:alice"), Json::object());
    EXPECT_FALSE(item("device.alice"));
    EXPECT_TRUE(item("device.current"));
}

TEST_F(ShellDeviceKeyMethods, TouchIdSettings) {
    EXPECT_EQ(call(shellMethods::e2eeSettings), (Json{{"touchId", false}, {"available", false}}));
    // The same error for missing, valid and wrong options shows that availability is checked
    // before the value.
    for (const auto& options : {Json::object(), Json{{"on", true}}, Json{{"on", "yes"}}})
        EXPECT_EQ(failure(shellMethods::e2eeSetTouchId, options),
                  BridgeError("unavailable", "This Mac has no Touch ID, or it isn't set up."))
            << options.dump();
}

TEST_F(ShellDeviceKeyMethods, WithoutKeysEveryCallIsUnavailable) {
    // With keys, empty options would be an invalid_argument for open and sign, so unavailable here
    // means the missing keys are noticed first.
    for (const auto handler :
         {shellMethods::e2eeDeviceKeys, shellMethods::e2eeOpen, shellMethods::e2eeSign,
          shellMethods::e2eeReset, shellMethods::e2eeSettings, shellMethods::e2eeSetTouchId})
        EXPECT_EQ(failure(handler, Json::object(), false).code, "unavailable");
    EXPECT_FALSE(item("device"));
}

} // namespace
