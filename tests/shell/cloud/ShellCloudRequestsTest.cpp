/*
 * Sends requests for a drive straight to the service, without a router, and checks what reaches
 * the fake drive, what comes back and what becomes of the connection. An authorized request passes
 * checks on address, method and stored provider before it is sent with the connection's token; a
 * refused token leads to one renewal and one more try. Answers of the drive, errors included, are
 * returned as answers, while refusals by the service and an unreachable drive are thrown as
 * CloudError. Tests that count statuses clear the list after connecting, because the sign-in tells
 * some of its own.
 */
#include "tests/shell/cloud/ShellCloudFixture.hpp"

using namespace quorin;
using namespace quorin::testing;
using json::Json;

namespace {

class ShellCloudRequests : public ShellCloudTest {
  protected:
    // The defaults describe the common case, an authorized POST to Dropbox without a body. The
    // task is run to its end here, so the fake's record is complete when this returns.
    ShellCloud::DriveAnswer request(const std::string& url, const std::string& method = "POST",
                                    std::map<std::string, std::string> headers = {},
                                    std::optional<Bytes> body = std::nullopt, bool authorized = true,
                                    const std::string& provider = "dropbox") {
        return finish(
            cloud->providerRequest(provider, url, method, std::move(headers), std::move(body), authorized));
    }
    // For requests expected to fail: an answer of any status is a test failure here, since a
    // drive's error status does not throw.
    CloudError refusal(const std::string& url, const std::string& method = "POST", bool authorized = true,
                       const std::string& provider = "dropbox") {
        return cloudFailure(cloud->providerRequest(provider, url, method, {}, std::nullopt, authorized));
    }
    // Holds only for answers the test did not script; the fake then replies with the method, path
    // and body it received.
    static Json echo(const ShellCloud::DriveAnswer& answer) { return json::parse(answer.body); }
};

const std::string listFolder = "https://api.dropboxapi.com/2/files/list_folder";

TEST_F(ShellCloudRequests, AnAuthorizedRequestCarriesTheConnectionsToken) {
    connected("dropbox");
    const auto answer =
        request(listFolder, "post", {{"Content-Type", "application/json"}}, toBytes("{\"path\":\"\"}"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(echo(answer),
              (Json{{"method", "POST"}, {"path", "/2/files/list_folder"}, {"body", "{\"path\":\"\"}"}}));
    EXPECT_EQ(answer.headers.at("content-type"), "application/json");
    const auto sent = drive.requestsTo("/2/files/list_folder");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].headers.get("authorization"), "Bearer access-1");
    EXPECT_EQ(sent[0].headers.get("content-type"), "application/json");

    // Port 443 written out is the https default and is accepted, and the address goes to the
    // client just as the page wrote it. The refusals in the next test include port 8443.
    const auto download = request("https://content.dropboxapi.com:443/2/files/download?arg=1");
    EXPECT_EQ(echo(download)["path"], "/2/files/download");
    EXPECT_EQ(drive.requestsTo("/2/files/download")[0].query, "arg=1");
    EXPECT_EQ(http.addresses.back(), "https://content.dropboxapi.com:443/2/files/download?arg=1");
}

TEST_F(ShellCloudRequests, AddressesOutsideTheDrivesHostsAreRefusedBeforeAnythingIsSent) {
    connected("dropbox");
    // Counted after the connect, so the sign-in's own requests do not hide or imitate one sent by
    // a refused call.
    const auto sent = drive.requests().size();
    const CloudError notAnAddress("invalid", "Not an address.");
    const CloudError onlyDropbox("invalid", "Quorin only talks to Dropbox from here.");
    // The first group fails on form: a scheme other than lower-case https, a user part, another
    // port, no scheme, nothing at all, or a space. The second group is well formed but names
    // another host. Hosts are compared exactly, so capital letters do not match, nor does a longer
    // name that merely begins with api.dropboxapi.com.
    const std::pair<std::string, CloudError> cases[] = {
        {"HTTPS://api.dropboxapi.com/2/files/list_folder", notAnAddress},
        {"http://api.dropboxapi.com/2/files/list_folder", notAnAddress},
        {"https://user@api.dropboxapi.com/2/files/list_folder", notAnAddress},
        {"https://user:pw@api.dropboxapi.com/2/files/list_folder", notAnAddress},
        {"https://api.dropboxapi.com:8443/2/files/list_folder", notAnAddress},
        {"api.dropboxapi.com/2/files/list_folder", notAnAddress},
        {"", notAnAddress},
        {"https://api.dropboxapi.com/2/files list", notAnAddress},
        {"https://API.dropboxapi.com/2/files/list_folder", onlyDropbox},
        {"https://notify.dropboxapi.com/2/files/list_folder/longpoll", onlyDropbox},
        {"https://www.googleapis.com/drive/v3/files", onlyDropbox},
        {"https://api.dropboxapi.com.evil.example/2/files", onlyDropbox},
        {"https://127.0.0.1/2/files", onlyDropbox},
    };
    for (const auto& [url, error] : cases)
        EXPECT_EQ(refusal(url), error) << url;
    // The flag selects the hosts as well as the token: the API host is refused without
    // authorization, just as the notification host is refused with it in the table above.
    EXPECT_EQ(refusal(listFolder, "POST", false), onlyDropbox);
    // Google Drive is not connected here either, yet the error is "invalid" and not "reconnect":
    // the host is checked before the stored provider.
    EXPECT_EQ(refusal("https://api.dropboxapi.com/2/files/list_folder", "POST", true, "googleDrive"),
              CloudError("invalid", "Quorin only talks to Google Drive from here."));
    EXPECT_EQ(refusal(listFolder, "TRACE"), CloudError("invalid", "Not a method Quorin sends."));
    EXPECT_EQ(refusal(listFolder, "CONNECT"), CloudError("invalid", "Not a method Quorin sends."));
    EXPECT_EQ(drive.requests().size(), sent);
}

TEST_F(ShellCloudRequests, AnAuthorizedRequestNeedsTheStoredProvider) {
    connected("dropbox");
    const auto sent = drive.requests().size();
    // The address is right for Google Drive, so what refuses the call is that the stored provider
    // is Dropbox.
    EXPECT_EQ(refusal("https://www.googleapis.com/drive/v3/files", "GET", true, "googleDrive"),
              CloudError("reconnect", "Google Drive isn't connected."));
    // A new service with an empty Dropbox id takes over the same keychain and settings, so Dropbox
    // is still the stored provider. Google Drive is refused as before.
    make({"", std::string(googleId)});
    EXPECT_EQ(refusal("https://www.googleapis.com/drive/v3/files", "GET", true, "googleDrive"),
              CloudError("reconnect", "Google Drive isn't connected."));
    EXPECT_EQ(drive.requests().size(), sent);
}

// There is no connect in this test: an unauthorized request needs neither a stored provider nor
// tokens.
TEST_F(ShellCloudRequests, TheNotificationHostIsReachedWithoutAToken) {
    const auto answer = request("https://notify.dropboxapi.com/2/files/list_folder/longpoll", "POST", {},
                                toBytes("{}"), false);
    EXPECT_EQ(answer.status, 200);
    const auto sent = drive.requestsTo("/2/files/list_folder/longpoll");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].headers.get("authorization"));
    EXPECT_EQ(http.addresses,
              std::vector<std::string>{"https://notify.dropboxapi.com/2/files/list_folder/longpoll"});
}

TEST_F(ShellCloudRequests, HeadersThePageMayNotSetAreDropped) {
    connected("dropbox");
    // Three kinds of header are mixed here: those that belong to the service or the HTTP client,
    // those with a malformed name or a line break or NUL in the value, and two ordinary ones at
    // the end that must pass. The NUL value is given its length, because a string made from the
    // bare literal would stop after "a".
    const std::map<std::string, std::string> asked = {
        {"Authorization", "Bearer stolen"},
        {"Cookie", "a=b"},
        {"Host", "elsewhere.example"},
        {"Origin", "https://elsewhere.example"},
        {"Referer", "https://elsewhere.example/"},
        {"Proxy-Authorization", "Basic eA=="},
        {"Proxy-Connection", "keep-alive"},
        {"Content-Length", "1"},
        {"Transfer-Encoding", "chunked"},
        {"Connection", "close"},
        {"TE", "trailers"},
        {"Upgrade", "websocket"},
        {"Expect", "100-continue"},
        {"Keep-Alive", "timeout=5"},
        {"Bad Name", "x"},
        {"X-Split", "a\r\nInjected: yes"},
        {"X-Line", "a\nb"},
        {"X-Nul", std::string("a\0b", 3)},
        {"Dropbox-API-Arg", "{\"path\":\"/a\"}"},
        {"Content-Type", "application/octet-stream"},
    };
    const auto answer =
        request("https://content.dropboxapi.com/2/files/upload", "POST", asked, toBytes("data"));
    EXPECT_EQ(answer.status, 200);
    const auto sent = drive.requestsTo("/2/files/upload");
    ASSERT_EQ(sent.size(), 1u);
    const auto& headers = sent[0].headers;
    EXPECT_EQ(headers.get("authorization"), "Bearer access-1");
    EXPECT_EQ(headers.get("dropbox-api-arg"), "{\"path\":\"/a\"}");
    EXPECT_EQ(headers.get("content-type"), "application/octet-stream");
    // The page asked for a length of 1; the length sent is that of the four bytes in "data".
    EXPECT_EQ(headers.get("content-length"), "4");
    EXPECT_EQ(sent[0].body, "data");
    // The name "injected" is looked for too, since a value sent with its line break would turn up
    // as a second header.
    for (const auto* name :
         {"cookie", "origin", "referer", "proxy-authorization", "proxy-connection", "transfer-encoding", "te",
          "upgrade", "expect", "keep-alive", "x-split", "injected", "x-line", "x-nul", "bad name"})
        EXPECT_FALSE(headers.get(name)) << name;
    // The client may send its own Connection and Host, so only the page's values are ruled out.
    EXPECT_NE(headers.get("connection"), "close");
    EXPECT_NE(headers.get("host"), "elsewhere.example");
}

// Methods are put in upper case whatever their spelling. A GET loses the body it was given, and a
// PUT without one arrives with an empty body.
TEST_F(ShellCloudRequests, MethodsAndBodies) {
    connected("dropbox");
    EXPECT_EQ(echo(request(listFolder, "patch", {}, toBytes("p")))["method"], "PATCH");
    EXPECT_EQ(echo(request(listFolder, "Delete"))["method"], "DELETE");
    const auto get = request(listFolder, "GET", {}, toBytes("ignored"));
    EXPECT_EQ(echo(get), (Json{{"method", "GET"}, {"path", "/2/files/list_folder"}, {"body", ""}}));
    EXPECT_EQ(echo(request(listFolder, "PUT", {}, std::nullopt))["body"], "");
}

// Header names of an answer are looked up in lower case, however the drive wrote them. Two calls
// make two requests, so neither the 302 nor the 409 is tried again.
TEST_F(ShellCloudRequests, AnswersOfEveryStatusComeBackAndRedirectsAreNotFollowed) {
    connected("dropbox");
    drive.script("/2/files/list_folder",
                 {302, {{"Location", "https://elsewhere.example/x"}, {"X-Drive", "A"}}, "moved"});
    auto answer = request(listFolder);
    EXPECT_EQ(answer.status, 302);
    EXPECT_EQ(answer.headers.at("location"), "https://elsewhere.example/x");
    EXPECT_EQ(answer.headers.at("x-drive"), "A");
    EXPECT_EQ(toString(answer.body), "moved");
    drive.script("/2/files/list_folder", FakeDriveAnswer::json(409, {{"error_summary", "path/not_found/"}}));
    EXPECT_EQ(request(listFolder).status, 409);
    EXPECT_EQ(drive.requestsTo("/2/files/list_folder").size(), 2u);
}

TEST_F(ShellCloudRequests, ARefusedTokenIsRenewedOnce) {
    connected("dropbox");
    // The drive now refuses access-1, although its expiry still looks good to the service. Only
    // the refusal can trigger the renewal: access-1 is refused, access-2 is fetched and stored,
    // and the request is repeated with it.
    drive.forgetAccessTokens();
    const auto answer = request(listFolder);
    EXPECT_EQ(answer.status, 200);
    const auto sent = drive.requestsTo("/2/files/list_folder");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].headers.get("authorization"), "Bearer access-1");
    EXPECT_EQ(sent[1].headers.get("authorization"), "Bearer access-2");
    EXPECT_EQ(tokens("dropbox")->accessToken, "access-2");
    EXPECT_EQ(cloud->currentStatus()["state"], "connected");
}

TEST_F(ShellCloudRequests, ATokenRefusedTwiceEndsTheConnection) {
    connected("dropbox");
    told.clear();
    // Two refusals are scripted, one for the first try and one for the repeat with the renewed
    // token. After the second the caller gets the 401 as an answer, the tokens are removed and a
    // single "reconnect" status is told.
    drive.script("/2/files/list_folder", FakeDriveAnswer::json(401, {{"error", "expired"}}));
    drive.script("/2/files/list_folder", FakeDriveAnswer::json(401, {{"error", "expired"}}));
    const auto answer = request(listFolder);
    EXPECT_EQ(answer.status, 401);
    EXPECT_EQ(drive.requestsTo("/2/files/list_folder").size(), 2u);
    EXPECT_FALSE(tokens("dropbox"));
    EXPECT_EQ(cloud->currentStatus()["state"], "reconnect");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0]["state"], "reconnect");
}

// No token was sent, so there is none to renew. The count covers all paths, which rules out a call
// to the token endpoint as well as a repeat.
TEST_F(ShellCloudRequests, ANotificationRequestRefusedIsNotRetried) {
    drive.script("/2/files/list_folder/longpoll", FakeDriveAnswer::json(401, Json::object()));
    EXPECT_EQ(
        request("https://notify.dropboxapi.com/2/files/list_folder/longpoll", "POST", {}, {}, false).status,
        401);
    EXPECT_EQ(drive.requests().size(), 1u);
    EXPECT_EQ(cloud->currentStatus()["state"], "none");
}

TEST_F(ShellCloudRequests, UnreachableDrivesMakeTheConnectionOfflineUntilOneAnswers) {
    connected("dropbox");
    told.clear();
    // Nothing is expected to listen on this port, so the connection itself fails and no status
    // comes back.
    http.sendTo("http://127.0.0.1:1");
    // The second round fails in the same way but tells nothing, because a status is told when the
    // state changes and not for each failure.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(refusal(listFolder), CloudError("offline", "Can't reach Dropbox."));
    EXPECT_EQ(stored("quorin.cloud.offline"), "1");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0]["state"], "offline");

    http.sendTo(drive.origin());
    // Even a 500 shows that the drive can be reached, so it ends the offline state. The 200 after
    // it changes nothing more, which leaves two statuses in all: offline, then connected.
    drive.script("/2/files/list_folder", FakeDriveAnswer::json(500, Json::object()));
    EXPECT_EQ(request(listFolder).status, 500);
    EXPECT_EQ(request(listFolder).status, 200);
    EXPECT_EQ(stored("quorin.cloud.offline"), std::nullopt);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1]["state"], "connected");
}

} // namespace
