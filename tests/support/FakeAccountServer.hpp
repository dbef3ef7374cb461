#pragma once
// An account server on a loopback address and a port of its own: the sign-in pages and the
// code exchange, sessions and their rotation and revocation, backend tokens, the backend's
// unread-count query and the server document. Its base URL serves as the hosted service or as a
// self-hosted server in tests. It runs on the main context of the thread that makes it, which
// the test iterates while it waits, and records every request it answers.
#include "platform/HttpHeaders.hpp"
#include "platform/Json.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;

namespace quorin::testing {

struct FakeAccountUser {
    std::string id;
    std::string name;
    std::string email;
    std::optional<std::string> image;
};

struct FakeAccountRequest {
    std::string method;
    // Without its query.
    std::string path;
    std::string query;
    HttpHeaders headers;
    std::string body;
    // The bearer token the request carried, if any.
    std::optional<std::string> bearer() const;
};

struct FakeAnswer {
    int status = 200;
    std::string body;
    HttpHeaders headers;
};

class FakeAccountServer {
  public:
    FakeAccountServer();
    ~FakeAccountServer();
    FakeAccountServer(const FakeAccountServer&) = delete;
    FakeAccountServer& operator=(const FakeAccountServer&) = delete;

    // "http://127.0.0.1:port", without a trailing "/".
    std::string baseUrl() const;
    std::string url(std::string_view path) const;

    void addUser(FakeAccountUser user);
    // A new live session of the user, as a sign-in would have made it.
    std::string openSession(const std::string& userId);
    bool isLive(const std::string& session) const;
    // Sessions ended by a sign-out, in order.
    const std::vector<std::string>& revoked() const { return revokedSessions; }

    // The user whom the sign-in pages sign in when a browser opens them; none leaves the pages
    // showing without an answer.
    void setSignInUser(std::optional<std::string> userId) { signInUser = std::move(userId); }
    // Where the sign-in page that a host opened sends the browser once the user signed in: the
    // callback with a code for the user and the page's own state.
    std::string completeSignIn(std::string_view signInPage, const std::string& userId);
    // Where it sends the browser when the user declines.
    std::string declineSignIn(std::string_view signInPage) const;

    // The next answer on the path to a request with a live session ends that session and gives
    // a new one in "set-auth-token".
    void rotateNext(const std::string& path) { rotating.insert(path); }
    // A "set-auth-token" that every sign-out answer carries, as a careless server might.
    void setSignOutToken(std::optional<std::string> token) { signOutToken = std::move(token); }
    // The status of backend-token answers to live sessions (200 unless told).
    void setBackendTokenStatus(int status) { backendStatus = status; }
    // The "exp" claim of the backend tokens given from now on; none gives tokens without one.
    void setBackendTokenExpiry(std::optional<double> exp) { backendExpiry = exp; }
    // The "value" answered to "notifications:unreadCount".
    void setUnreadCount(json::Json value) { unreadCount = std::move(value); }
    // The document at "/.well-known/quorin.json"; by default a self-hosted server at this address.
    void setServerDocument(json::Json document) { documentOverride = std::move(document); }
    json::Json serverDocument() const;
    // Every request for the path gets this answer instead of the server's own.
    void answer(const std::string& path, FakeAnswer answer) { script[path] = std::move(answer); }

    const std::vector<FakeAccountRequest>& requests() const { return seen; }
    std::vector<FakeAccountRequest> requestsTo(std::string_view path) const;
    // The backend tokens handed out, in order.
    const std::vector<std::string>& backendTokens() const { return issuedBackendTokens; }

  private:
    struct PendingCode {
        std::string userId;
        std::string challenge;
        std::string redirect;
    };

    void handle(SoupServerMessage* message);
    FakeAnswer respond(const FakeAccountRequest& request);
    FakeAnswer signInPage(const FakeAccountRequest& request);
    FakeAnswer exchange(const FakeAccountRequest& request);
    FakeAnswer query(const FakeAccountRequest& request);
    std::optional<std::string> liveUser(const FakeAccountRequest& request) const;
    std::string issueBackendToken(const std::string& userId);

    SoupServer* server;
    int port = 0;
    std::map<std::string, FakeAccountUser> users;
    // Live session token to user id.
    std::map<std::string, std::string> sessions;
    std::vector<std::string> revokedSessions;
    std::map<std::string, PendingCode> codes;
    std::optional<std::string> signInUser;
    std::set<std::string> rotating;
    std::optional<std::string> signOutToken;
    int backendStatus = 200;
    std::optional<double> backendExpiry;
    std::vector<std::string> issuedBackendTokens;
    json::Json unreadCount = 0;
    std::optional<json::Json> documentOverride;
    std::map<std::string, FakeAnswer> script;
    std::vector<FakeAccountRequest> seen;
};

} // namespace quorin::testing
