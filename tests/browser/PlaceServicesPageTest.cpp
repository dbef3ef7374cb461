#include "platform/Base64.hpp"
#include "shell/library/KeychainItems.hpp"
#include "tests/browser/BrowserFixture.hpp"
#include "tests/support/LoopbackHttpServer.hpp"

using namespace quorin;
using json::Json;

namespace {

// The stand-in page's controls for the services that act for the page's place: device keys,
// reminders, servers nearby and page previews, answered by the program's own wiring.
class PlaceServicesPage : public quorin::testing::BrowserTest {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test clicks on a page that
    // never became ready.
    void SetUp() override {
        openWindow();
        ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    }

    // Fills the fields given (by element id), clicks the control and answers what the page then
    // shows: {"method", "answer"} or {"method", "error": {"code", "message"}}.
    Json click(const std::string& button, const Json& fields = Json::object()) {
        return clickAndRead("service-answer", button, fields);
    }
    Json text(const std::string& id) {
        return value("return document.getElementById(id).textContent;", {{"id", id}});
    }
    // Keeps the order of the page's items, so comparing the result checks their order as well as
    // their text.
    std::vector<std::string> listed(const std::string& id) {
        return value("return [...document.getElementById(id).children].map((item) => item.textContent);",
                     {{"id", id}});
    }
    // Reads the keychain directly, because asking through the page would make the keys when there
    // are none. Empty when no item is stored.
    std::optional<Bytes> deviceItem() {
        return keychain.read(config.keychainServiceName(keychainServices::e2ee), "device");
    }
};

TEST_F(PlaceServicesPage, DeviceKeysAreMadeOnceKeptInTheKeychainAndMadeAnew) {
    EXPECT_FALSE(deviceItem());
    const auto first = click("keys-show");
    ASSERT_EQ(first["method"], "e2eeDeviceKeys") << first.dump();
    const auto deviceId = first["answer"]["deviceId"].get<std::string>();
    EXPECT_TRUE(deviceId.starts_with("mac-")) << deviceId;
    // Both public keys are 32 bytes long. Text that isn't base64 becomes an empty Bytes, so it
    // fails the size check and names its key.
    for (const auto* key : {"x25519Pub", "ed25519Pub"})
        EXPECT_EQ(base64::decode(first["answer"][key].get<std::string>()).value_or(Bytes{}).size(), 32u)
            << key;
    EXPECT_EQ(text("keys-device"), deviceId);
    const auto stored = deviceItem();
    ASSERT_TRUE(stored);
    EXPECT_EQ(json::parse(toString(*stored))["deviceId"], deviceId);

    EXPECT_EQ(click("keys-show")["answer"], first["answer"]);
    // The reset only removes the stored item; new keys are made by the next keys-show, which is
    // why the keychain is checked between the two.
    EXPECT_EQ(click("keys-reset"), (Json{{"method", "e2eeReset"}, {"answer", Json::object()}}));
    EXPECT_FALSE(deviceItem());
    const auto renewed = click("keys-show")["answer"];
    EXPECT_NE(renewed["deviceId"], deviceId);
    EXPECT_NE(renewed["x25519Pub"], first["answer"]["x25519Pub"]);
}

TEST_F(PlaceServicesPage, AReminderIsScheduledAndWithdrawnFromTheLibrarysPage) {
    const Json fields = {{"reminder-title", "Water the plants"}, {"reminder-minutes", "5"}};
    EXPECT_EQ(click("reminder-add", fields),
              (Json{{"method", "notifySchedule"}, {"answer", {{"value", true}}}}));
    const auto pending = notifications->pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_TRUE(pending[0].starts_with("quorin.local.standin-")) << pending[0];

    // Asked again after a reload, the same reminder is not set twice.
    EXPECT_EQ(click("reminder-add", fields)["answer"], (Json{{"value", true}}));
    // The earlier list is a copy holding one id, so equality rules out both a second entry and a
    // replaced one.
    EXPECT_EQ(notifications->pending(), pending);

    EXPECT_EQ(click("reminder-withdraw", fields),
              (Json{{"method", "notifyCancel"}, {"answer", Json::object()}}));
    EXPECT_TRUE(notifications->pending().empty());
    EXPECT_TRUE(notifications->shown().empty());
}

TEST_F(PlaceServicesPage, ServersAnnouncedNearbyAreListed) {
    // The first look waits a moment for answers; none come.
    EXPECT_EQ(click("servers-find"),
              (Json{{"method", "placesLocalServers"}, {"answer", {{"servers", Json::array()}}}}));
    EXPECT_EQ(listed("servers-list"), std::vector<std::string>{"No servers found on this network."});
    // The first look has started the browser, and it is still running after the page got its empty
    // answer, so the report below has a listener.
    ASSERT_TRUE(serviceBrowser->browsing());

    serviceBrowser->report({
        {"Attic",
         "_quorin._tcp",
         "local",
         2,
         0,
         {{"url", "http://192.168.1.20:3210"}, {"name", "Attic notes"}}},
        {"Cellar",
         "_quorin._tcp",
         "local",
         2,
         0,
         {{"url", "https://cellar.example.org"}, {"name", "Cellar"}}},
    });
    const auto found = click("servers-find")["answer"]["servers"];
    ASSERT_EQ(found.size(), 2u) << found.dump();
    EXPECT_EQ(found[0]["origin"], "http://192.168.1.20:3210");
    // The page shows the announced "name" entry and not the service's own name: the first server
    // is "Attic notes", not "Attic".
    EXPECT_EQ(listed("servers-list"), (std::vector<std::string>{"Attic notes — http://192.168.1.20:3210",
                                                                "Cellar — https://cellar.example.org"}));
}

TEST_F(PlaceServicesPage, PreviewsNeverReachThisMachine) {
    quorin::testing::LoopbackHttpServer server;
    server.answer("/", quorin::testing::LoopbackReply::text(200, "<title>Only for this machine</title>"));
    // One address that would answer, one local name with another port, one file and one text that
    // is no address. All four end in the same null value, not in an error.
    for (const auto& url : {server.url("/"), std::string("http://localhost:1/"),
                            std::string("file:///etc/passwd"), std::string("not an address")}) {
        EXPECT_EQ(click("preview-fetch", {{"preview-url", url}}),
                  (Json{{"method", "httpPreview"}, {"answer", {{"value", nullptr}}}}))
            << url;
        EXPECT_EQ(text("preview-text"), "No preview.");
    }
    // A null answer alone could also follow a fetch that was thrown away, so the server's own
    // counts show that nothing reached it, not even a connection without a request.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(server.connections(), 0u);
}

} // namespace
