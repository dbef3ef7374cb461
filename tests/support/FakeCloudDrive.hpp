#pragma once
// Both cloud drives on one loopback SoupServer, as far as the tests use them: the token
// endpoints (code exchange and refresh), token revocation, the account lookups and any file
// call. Tokens it issues are "access-<n>" and "refresh-<n>"; a file call or lookup with a bearer
// token it did not issue, or has since forgotten, gets 401. Scripted answers go first, in order.
// It runs on the default main context of the thread that makes it.
#include "platform/HttpHeaders.hpp"
#include "platform/Json.hpp"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;

namespace quorin::testing {

struct FakeDriveRequest {
    std::string method;
    std::string path;
    // Without the "?"; empty when there is none.
    std::string query;
    HttpHeaders headers;
    std::string body;
    // The fields of a form body, decoded.
    std::map<std::string, std::string> form() const;
};

struct FakeDriveAnswer {
    int status = 200;
    HttpHeaders headers;
    std::string body;

    static FakeDriveAnswer json(int status, const json::Json& body);
};

class FakeCloudDrive {
  public:
    static constexpr std::string_view dropboxToken = "/oauth2/token";
    static constexpr std::string_view googleToken = "/token";
    static constexpr std::string_view dropboxRevoke = "/2/auth/token/revoke";
    static constexpr std::string_view googleRevoke = "/revoke";
    static constexpr std::string_view dropboxAccount = "/2/users/get_current_account";
    static constexpr std::string_view googleAbout = "/drive/v3/about";

    FakeCloudDrive();
    ~FakeCloudDrive();
    FakeCloudDrive(const FakeCloudDrive&) = delete;
    FakeCloudDrive& operator=(const FakeCloudDrive&) = delete;

    // "http://127.0.0.1:<port>".
    std::string origin() const;

    // The next request for the path gets this answer instead of the drive's own.
    void script(std::string path, FakeDriveAnswer answer);
    // Token answers wait until release().
    void holdTokenAnswers() { holding = true; }
    void release();
    std::size_t heldAnswers() const { return held.size(); }

    // Access tokens it issued stop being accepted, as when they run out.
    void forgetAccessTokens() { validAccess.clear(); }

    // What the account lookups answer.
    std::string email = "reader@example.com";
    std::string displayName = "A Reader";
    // The lifetime token answers give, in seconds.
    int expiresIn = 14400;

    const std::vector<FakeDriveRequest>& requests() const { return seen; }
    std::vector<FakeDriveRequest> requestsTo(std::string_view path) const;

  private:
    void handle(SoupServerMessage* message);
    FakeDriveAnswer answerFor(const FakeDriveRequest& request);
    FakeDriveAnswer issueTokens(const FakeDriveRequest& request);
    bool authorized(const FakeDriveRequest& request) const;

    SoupServer* server;
    int port = 0;
    std::map<std::string, std::deque<FakeDriveAnswer>, std::less<>> scripted;
    std::vector<FakeDriveRequest> seen;
    std::set<std::string> validAccess;
    std::set<std::string> validRefresh;
    int issued = 0;
    bool holding = false;
    std::vector<SoupServerMessage*> held;
};

} // namespace quorin::testing
