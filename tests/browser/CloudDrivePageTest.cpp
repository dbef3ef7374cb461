// The stand-in page's cloud-drive controls, answered by the program's own wiring: the drive's
// sign-in in the browser, its callback delivered to the running program, the status and the
// sign-out, against loopback fakes of the drives' hosts.
#include "platform/SoupHttpClient.hpp"
#include "tests/browser/BrowserFixture.hpp"
#include "tests/support/FakeCloudDrive.hpp"
#include "tests/support/RehostingHttpClient.hpp"

using namespace quorin;
using json::Json;

namespace {

// Made before the host, which sends the drives' requests through it.
struct DrivesFirst {
    GLibRunLoop driveLoop;
    quorin::testing::FakeCloudDrive drive;
    SoupHttpClient soup{driveLoop, [] { return false; }, "Quorin tests"};
    quorin::testing::RehostingHttpClient http{soup, drive.origin()};
};

class CloudDrivePage : protected DrivesFirst, public quorin::testing::BrowserTest {
  protected:
    CloudDrivePage() : BrowserTest(Picker::scripted, {{"QUORIN_DROPBOX_APP_KEY", "abcd1234efgh"}}, &http) {}

    void SetUp() override {
        startPlaces();
        openWindow();
        ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    }

    Json click(const std::string& button, const Json& fields = Json::object()) {
        return clickAndRead("cloud-answer", button, fields);
    }
    // The state the sign-in page was opened with.
    static std::string stateOf(const std::string& page) {
        const auto at =
            page.find("&state=") != std::string::npos ? page.find("&state=") : page.find("?state=");
        if (at == std::string::npos) return {};
        const auto start = at + 7;
        return page.substr(start, page.find('&', start) - start);
    }
};

TEST_F(CloudDrivePage, ConnectsThroughTheBrowserShowsTheStatusAndDisconnects) {
    const auto before = click("cloud-status");
    EXPECT_EQ(before["answer"]["available"], Json::array({"dropbox"})) << before.dump();
    EXPECT_EQ(before["answer"]["state"], "none");

    value("document.getElementById('cloud-provider').value = 'dropbox';"
          "document.getElementById('cloud-connect').click(); return true;");
    ASSERT_TRUE(spinUntil([&] { return !browserPages.empty() && host->webAuth->waiting() > 0; }));
    const auto page = browserPages.back();
    EXPECT_TRUE(page.starts_with("https://www.dropbox.com/oauth2/authorize?")) << page;
    // A callback whose state is not the sign-in's is ignored; the sign-in's own ends it.
    host->openURL("quorin://oauth/dropbox?state=forged&code=stolen");
    host->openURL("quorin://oauth/dropbox?state=" + stateOf(page) + "&code=c1");
    ASSERT_TRUE(pageShows("document.getElementById('cloud-answer').dataset.calls === '2'"));
    const auto connected = value("return JSON.parse(document.getElementById('cloud-answer').textContent);");
    EXPECT_EQ(connected["method"], "cloudConnect") << connected.dump();
    EXPECT_EQ(connected["answer"]["state"], "connected") << connected.dump();
    EXPECT_EQ(connected["answer"]["account"], "reader@example.com");
    EXPECT_EQ(value("return document.getElementById('cloud-state').textContent;"),
              "Connected to dropbox as reader@example.com");
    const auto exchanges = drive.requestsTo(quorin::testing::FakeCloudDrive::dropboxToken);
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].form()["code"], "c1");
    EXPECT_TRUE(keychain.read(config.keychainServiceName("com.quorin.cloud-tokens"), "dropbox"));

    const auto out = click("cloud-sign-out");
    EXPECT_EQ(out["answer"]["state"], "none") << out.dump();
    EXPECT_FALSE(keychain.read(config.keychainServiceName("com.quorin.cloud-tokens"), "dropbox"));
    EXPECT_EQ(drive.requestsTo(quorin::testing::FakeCloudDrive::dropboxRevoke).size(), 1u);
}

} // namespace
