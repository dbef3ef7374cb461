/*
 * Calls the cloud methods by name through a router, as a page would, and checks what comes back:
 * JSON replies, or errors with their code and message. Calls get a router of their own, while the
 * cloud service, the sign-in and the fake drive come from the fixture, so a connect begun through
 * one router can be cancelled through another. What was sent is read from the fake's record, and
 * its plain reply echoes method, path and body. Tests that send an authorized request connect
 * first, since that sign-in supplies the token.
 */
#include "shell/ShellCloudMethods.hpp"
#include "platform/Base64.hpp"
#include "platform/testing/ScriptedWindow.hpp"
#include "shell/BridgeError.hpp"
#include "shell/ShellOptions.hpp"
#include "shell/ShellRouter.hpp"
#include "tests/shell/cloud/ShellCloudFixture.hpp"

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

// The cloud methods as a page reaches them, through its router.
class ShellCloudMethods : public ShellCloudTest {
  protected:
    // The routers stay in the vector until the test ends, because a connect can still be waiting
    // when this returns. They are held by pointer, so a later call that grows the vector does not
    // move a router whose task is under way.
    Task<Json> start(const std::string& method, const Json& options, std::shared_ptr<ShellCloud> service) {
        BridgeContext bridge{[] { return std::optional<std::string>("library"); }, [this] { return window; },
                             nullptr};
        auto& router = routers.emplace_back(std::make_unique<ShellRouter>(
            std::move(bridge), ShellServices{loop, nullptr, nullptr, std::move(service)}));
        return router->handle(method, options);
    }
    Json call(const std::string& method, const Json& options = Json::object()) {
        return finish(start(method, options, cloud));
    }
    // The error as the page gets it.
    BridgeError failure(const std::string& method, const Json& options, std::shared_ptr<ShellCloud> service) {
        // When the call fails, finish throws while the message is still being built, so no test
        // failure is recorded and the error reaches the catch. A call that answers gets recorded,
        // and the empty error returned then matches none of the expected codes.
        try {
            ADD_FAILURE() << "answered " << finish(start(method, options, std::move(service))).dump();
        } catch (const BridgeError& error) {
            return error;
        }
        return BridgeError("", "");
    }
    // A body that is not base64 gives a null Json, so the caller's comparison fails instead of an
    // empty result being read.
    static Json decodedBody(const Json& reply) {
        const auto body = base64::decode(reply["body"].get<std::string>());
        return body ? json::parse(*body) : Json();
    }

    // The same window goes into the bridge of each call, so a test can compare it by pointer with
    // the window a sign-in was given.
    std::shared_ptr<Window> window = std::make_shared<ScriptedWindow>();
    std::vector<std::unique_ptr<ShellRouter>> routers;
};

const char* const cloudMethods[] = {"cloudStatus", "cloudConnect", "cloudCancel", "cloudSignOut",
                                    "cloudRequest"};

// Drives are lacking in two ways here: no service at all, and a service made from a folder alone.
// With these empty options cloudRequest would otherwise fail as "invalid", so the check for drives
// has to come before the options are judged.
TEST_F(ShellCloudMethods, WithoutTheDrivesEveryCallIsUnavailable) {
    const auto mirrorOnly = std::make_shared<ShellCloud>(folder.path);
    for (const auto* method : cloudMethods) {
        EXPECT_EQ(failure(method, Json::object(), nullptr).code, "unavailable") << method;
        EXPECT_EQ(failure(method, Json::object(), mirrorOnly).code, "unavailable") << method;
    }
}

TEST_F(ShellCloudMethods, StatusConnectCancelAndSignOut) {
    EXPECT_EQ(call("cloudStatus"), (Json{{"available", {"dropbox", "googleDrive"}},
                                         {"provider", nullptr},
                                         {"state", "none"},
                                         {"account", nullptr}}));
    // A missing provider and one that is a number end in the same error.
    EXPECT_EQ(failure("cloudConnect", Json::object(), cloud),
              BridgeError("unavailable", "Google Drive isn't in this build of Quorin."));
    EXPECT_EQ(failure("cloudConnect", {{"provider", 7}}, cloud),
              BridgeError("unavailable", "Google Drive isn't in this build of Quorin."));

    // Declared before the held task that writes to it, so that it is destroyed after that task.
    Outcome<Json> connecting;
    auto held = hold(capture(start("cloudConnect", {{"provider", "dropbox"}}, cloud), connecting));
    iterateUntil([&] { return webAuth.waiting().size() == 1; });
    // The sign-in is anchored to the calling page's window.
    EXPECT_EQ(webAuth.waiting().back().window, window);
    // This goes through a different router from the waiting connect; the two meet in the shared
    // service. The cancel answers an empty object, and the connect itself fails with "cancelled".
    EXPECT_EQ(call("cloudCancel"), Json::object());
    iterateUntil([&] { return connecting.done; });
    EXPECT_EQ(asBridgeError(connecting.error), BridgeError("cancelled", "The Dropbox sign-in was closed."));

    Outcome<Json> connected;
    auto second = hold(capture(start("cloudConnect", {{"provider", "dropbox"}}, cloud), connected));
    iterateUntil([&] { return webAuth.waiting().size() == 1; });
    const auto request = webAuth.waiting().back();
    // The state has to be the one from this request, so it is read from the waiting sign-in and
    // not written out.
    webAuth.answer("quorin://oauth/dropbox?code=c&state=" + request.state);
    iterateUntil([&] { return connected.done; });
    ASSERT_TRUE(connected.value);
    EXPECT_EQ((*connected.value)["state"], "connected");
    EXPECT_EQ(call("cloudStatus")["provider"], "dropbox");
    EXPECT_EQ(call("cloudSignOut")["state"], "none");
    EXPECT_EQ(call("cloudStatus")["provider"], nullptr);
}

// The reply carries the body as base64 in both directions. A lower-case method arrives as POST,
// and a header whose value is not a string is dropped by itself: X-Number is gone while X-Text is
// sent.
TEST_F(ShellCloudMethods, RequestsAnswerStatusHeadersAndBase64Body) {
    connected("dropbox");
    const auto reply =
        call("cloudRequest", {{"provider", "dropbox"},
                              {"url", "https://api.dropboxapi.com/2/files/get_metadata"},
                              {"method", "post"},
                              {"headers", {{"X-Text", "yes"}, {"X-Number", 5}}},
                              {"body", base64::encode(asBytes(std::string_view("{\"path\":\"/a\"}")))}});
    EXPECT_EQ(reply["status"], 200);
    EXPECT_EQ(reply["headers"]["content-type"], "application/json");
    EXPECT_EQ(decodedBody(reply),
              (Json{{"method", "POST"}, {"path", "/2/files/get_metadata"}, {"body", "{\"path\":\"/a\"}"}}));
    const auto sent = drive.requestsTo("/2/files/get_metadata");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].headers.get("x-text"), "yes");
    EXPECT_FALSE(sent[0].headers.get("x-number"));
    EXPECT_EQ(sent[0].headers.get("authorization"), "Bearer access-1");
}

TEST_F(ShellCloudMethods, RequestOptionsReadAsTheirDefaults) {
    connected("dropbox");
    // No method: a GET, which sends no body; an undecodable body is no body.
    const auto get = call(
        "cloudRequest", {{"provider", "dropbox"}, {"url", "https://api.dropboxapi.com/2/x"}, {"body", "%%"}});
    EXPECT_EQ(decodedBody(get)["method"], "GET");
    // A POST does send a body, so the empty one echoed here comes from the failed decoding and not
    // from the method.
    const auto post = call("cloudRequest", {{"provider", "dropbox"},
                                            {"url", "https://api.dropboxapi.com/2/y"},
                                            {"method", "POST"},
                                            {"body", "%%"}});
    EXPECT_EQ(decodedBody(post), (Json{{"method", "POST"}, {"path", "/2/y"}, {"body", ""}}));
    // "authorized" that is not a Boolean reads as true: the notification host is refused.
    EXPECT_EQ(failure("cloudRequest",
                      {{"provider", "dropbox"},
                       {"url", "https://notify.dropboxapi.com/2/files/list_folder/longpoll"},
                       {"authorized", "no"}},
                      cloud),
              BridgeError("invalid", "Quorin only talks to Dropbox from here."));
    // Provider and address are both missing, and the error about the address is the one told.
    EXPECT_EQ(failure("cloudRequest", Json::object(), cloud), BridgeError("invalid", "Not an address."));
}

} // namespace
