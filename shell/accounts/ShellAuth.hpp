#pragma once
// Account sessions: the sign-in through the server's own web pages, the session tokens in the
// keychain (never handed to a page), the requests that carry them, the page's requests to its
// server's account endpoints and the backend tokens fetched with a session. Used on the main
// thread. Every operation that acts for a page takes the calling page's place; nothing means
// the call has no page, and the saved list's current place stands in.
#include "platform/Clock.hpp"
#include "platform/HttpClient.hpp"
#include "platform/Json.hpp"
#include "platform/Log.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "platform/WebAuthSession.hpp"
#include "shell/accounts/BackendTokenCache.hpp"
#include "shell/accounts/SessionUser.hpp"
#include "shell/library/KeychainItems.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorin {

namespace places {
class SavedPlaces;
}

// An answer of the server that cannot be used as one.
class BadServerResponse : public std::runtime_error {
  public:
    BadServerResponse() : std::runtime_error("The server's answer could not be used.") {}
};

// The place of the page whose call is being handled; nothing outside a page call.
using CallerPlace = std::optional<std::string>;

class ShellAuth {
  public:
    struct Options {
        RunLoop& loop;
        // Keeps no cookies and no cache; each request refuses redirects itself.
        HttpClient& http;
        KeychainItems keychain;
        places::SavedPlaces& places;
        WebAuthSession& webAuth;
        const Clock& clock;
        // The hosted service's web application, without a trailing "/".
        std::string cloudService;
        // The computer's name, sent with the code exchange.
        std::string deviceName;
    };

    // A session request that takes longer than this fails.
    static constexpr std::chrono::seconds requestLimit{60};
    // The longest silence of the server during one.
    static constexpr std::chrono::seconds idleLimit{30};

    explicit ShellAuth(Options options);
    ShellAuth(const ShellAuth&) = delete;
    ShellAuth& operator=(const ShellAuth&) = delete;

    const std::string& cloudService() const { return hostedService; }
    void setCloudService(std::string url) { hostedService = std::move(url); }

    // The server of the calling page: its self-hosted server's application address (on the
    // origin in use), else the hosted service.
    std::string pageBaseURL(const CallerPlace& caller);
    // The same for a saved account.
    std::string accountBaseURL(std::string_view userId);
    // The keychain account holding the calling page's session: "session." and the user id of
    // an account place, "session" (the pending session) without a self-hosted server, none in
    // pending account mode on a self-hosted server.
    std::optional<std::string> pageSessionSlot(const CallerPlace& caller);
    std::optional<std::string> pageSession(const CallerPlace& caller);
    // Writes the token into the page's slot, or deletes the slot's item for none.
    void storePageSession(const CallerPlace& caller, const std::optional<std::string>& token);

    struct SessionRequest {
        std::string url;
        std::string method = "GET";
        HttpHeaders headers;
        std::optional<std::string> body;
        std::optional<std::string> token;
        // Whether a new token in the answer replaces the calling page's session.
        bool rotate = false;
        CallerPlace caller;
    };
    struct SessionReply {
        HttpResponse response;
        std::optional<std::string> setAuthToken;
    };
    // Fails with HttpError when no answer arrives.
    Task<SessionReply> send(SessionRequest request);

    // Whose session the token is; none for any failure. Against the page's server when no
    // base is given.
    Task<std::optional<SessionUser>> getSession(std::string token, std::optional<std::string> base,
                                                CallerPlace caller);
    // Ends the token's session at the server; never fails. A token in the answer is never
    // kept: the revoked token may belong to another account or server than the calling page.
    Task<void> revoke(std::string token, std::optional<std::string> base, CallerPlace caller);

    // Runs the whole web sign-in for the calling page's server; none for any failure. A new
    // sign-in, or the page's sign-out, ends one still waiting with none.
    Task<std::optional<SessionUser>> signIn(CallerPlace caller, std::shared_ptr<Window> window,
                                            std::optional<std::string> provider);
    // Whether a sign-in waits on the browser.
    bool signInOpen() const { return sheet.has_value(); }

    Task<void> signOutPage(CallerPlace caller);
    Task<void> signOutAccount(std::string userId);
    // Whether a pending session is stored (a session of the single-account form).
    bool hasPendingSession() const;
    // At start: the pending session becomes its user's account session; the user to save, or
    // none.
    Task<std::optional<SessionUser>> adoptPendingSession();

    // Sends the page's request to its server's account endpoints; answers {"status",
    // "headers", "body"}. Fails with LibraryError invalid_argument for a request it does not
    // send, HttpError for a failed request.
    Task<json::Json> proxyFetch(CallerPlace caller, std::string path, std::optional<std::string> method,
                                json::Json headers, std::optional<std::string> body);

    // The calling page's backend token, through the one-entry cache unless fresh. Fails with
    // HttpError or BadServerResponse.
    Task<std::optional<std::string>> pageBackendToken(CallerPlace caller, bool fresh);
    // A saved account's backend token, never cached. Fails with HttpError.
    Task<std::optional<std::string>> accountBackendToken(std::string userId);

  private:
    struct OpenSheet {
        std::uint64_t generation;
        CancelToken cancel;
    };

    Task<std::optional<std::string>> obtain(CallerPlace caller, std::shared_ptr<Window> window,
                                            std::optional<std::string> provider);
    Task<std::optional<std::string>> exchangeCode(CallerPlace caller, std::string code, std::string verifier);
    bool isUserOnOtherServer(const std::string& userId, const CallerPlace& caller);
    std::optional<std::string> savedAccountBaseURL(const std::string& userId);
    std::optional<std::string> baseOfServer(const std::optional<json::Json>& stored) const;
    std::optional<std::string> readToken(const std::string& account) const;
    bool writeToken(const std::string& account, const std::string& token) const;
    void deleteToken(const std::string& account) const;

    RunLoop& loop;
    HttpClient& http;
    KeychainItems keychain;
    places::SavedPlaces& places;
    WebAuthSession& webAuth;
    const Clock& clock;
    std::string hostedService;
    std::string deviceName;
    accounts::BackendTokenCache backendTokens;
    // The sign-in waiting on the browser. Each flow has its own generation and clears this
    // only while it still holds its own, so a flow that ends late leaves a newer one in place.
    std::optional<OpenSheet> sheet;
    std::uint64_t sheetGenerations = 0;
    Log log{"com.quorin.shell", "auth"};
};

} // namespace quorin
