/*
 * Passes a page's account requests on to its server and fetches backend tokens with a stored
 * session. Both page paths read the page's token, let send attach it and store its replacement,
 * and then look at the slot again, since it may have changed during the wait. What a page gets
 * back has the known tokens removed first. The account path works on a named user's slot and does
 * its own storing, because send writes to the calling page's slot.
 */
#include "platform/Unicode.hpp"
#include "shell/Url.hpp"
#include "shell/accounts/AuthRules.hpp"
#include "shell/accounts/ProxyRules.hpp"
#include "shell/accounts/ShellAuth.hpp"
#include "shell/library/LibraryError.hpp"

#include <algorithm>

namespace quorin {

namespace {

LibraryError notSent(std::string message) {
    return LibraryError(LibraryError::Code::invalidArgument, std::move(message));
}

// Changes ASCII letters only, whatever the locale: "post" becomes "POST", other bytes stay.
std::string upper(std::string text) {
    for (auto& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A non-empty string "token" of a JSON object.
std::optional<std::string> backendTokenIn(const HttpResponse& response) {
    const auto answer = json::Json::parse(toString(response.body), nullptr, false);
    if (!answer.is_object()) return std::nullopt;
    const auto token = answer.find("token");
    if (token == answer.end() || !token->is_string() || token->get_ref<const std::string&>().empty())
        return std::nullopt;
    return token->get<std::string>();
}

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

} // namespace

Task<json::Json> ShellAuth::proxyFetch(CallerPlace caller, std::string path,
                                       std::optional<std::string> method, json::Json headers,
                                       std::optional<std::string> body) {
    // The rule is applied to the resolved address, and that address is the one sent, so the test
    // and the request can't differ.
    const auto url = accounts::resolveProxyPath(path, pageBaseURL(caller));
    if (!url) throw notSent("Quorin only sends the website's /api/auth requests from here.");
    const auto verb = upper(method.value_or("GET"));
    // An empty string still counts as a body; a missing method counts as GET.
    if (verb == "GET" && body) throw notSent("Not a request Quorin sends.");
    if (verb != "GET" && verb != "POST") throw notSent("Only GET and POST.");
    if (body && body->size() > accounts::maxProxyBodyBytes) throw notSent("Not a request Quorin sends.");

    const auto parsed = parseUrl(*url);
    // Compared after dot segments are gone, so "/api/auth/x/../sign-in/social" is recognised too.
    const bool startsSession = verb == "POST" && parsed && parsed->path == "/api/auth/sign-in/social";
    // A new sign-in goes out without the old session. send stores no token for such a request, so
    // the block after it has to.
    const auto sent = startsSession ? std::nullopt : pageSession(caller);
    SessionRequest request;
    request.url = *url;
    request.method = verb;
    request.headers = accounts::proxyRequestHeaders(headers);
    request.body = body;
    request.token = sent;
    request.rotate = true;
    request.caller = caller;
    const auto reply = co_await send(std::move(request));

    if (startsSession && reply.response.status == 200 && reply.setAuthToken &&
        accounts::isSessionToken(*reply.setAuthToken)) {
        // Read before the store overwrites it. The old session is revoked last, and only if it
        // differs, so the page has its new one by then.
        const auto previous = pageSession(caller);
        storePageSession(caller, reply.setAuthToken);
        if (previous && *previous != *reply.setAuthToken) co_await revoke(*previous, std::nullopt, caller);
    }

    auto text = toString(reply.response.body);
    // The reply is JSON, whose strings must be UTF-8; a body of other bytes reaches the page as
    // empty text, with status and headers kept.
    if (!unicode::isValidUtf8(text)) text.clear();
    // The slot is read once more because it may now hold a token that is neither the one sent nor
    // the one answered.
    text = accounts::redactSecrets(std::move(text), {sent, reply.setAuthToken, pageSession(caller)});
    co_return json::Json{{"status", reply.response.status},
                         {"headers", accounts::proxyResponseHeaders(reply.response.headers)},
                         {"body", std::move(text)}};
}

Task<std::optional<std::string>> ShellAuth::pageBackendToken(CallerPlace caller, bool fresh) {
    const auto session = pageSession(caller);
    if (!session) co_return std::nullopt;
    const auto url = accounts::resolveUrl("/api/auth/convex/token", pageBaseURL(caller));
    if (!url) co_return std::nullopt;
    if (!fresh)
        if (auto cached = backendTokens.cached(*session, clock.wallNow())) co_return cached;
    SessionRequest request;
    request.url = *url;
    request.token = session;
    request.rotate = true;
    request.caller = caller;
    const auto reply = co_await send(std::move(request));
    const auto status = reply.response.status;
    // 401 ends the session here: the cache and the stored token both go. 403 gives no token but
    // keeps the session, and other statuses outside 200 to 299 throw.
    if (status == 401) {
        backendTokens.clear();
        storePageSession(caller, std::nullopt);
        co_return std::nullopt;
    }
    if (status == 403) co_return std::nullopt;
    if (!isSuccess(status)) throw BadServerResponse();
    auto token = backendTokenIn(reply.response);
    if (!token) co_return std::nullopt;
    // Remembered under the session now in the slot. If A was sent and the answer brought B, the
    // next call reads B and must find the entry under B.
    const auto now = pageSession(caller);
    backendTokens.remember(token, now ? now : session);
    co_return token;
}

Task<std::optional<std::string>> ShellAuth::accountBackendToken(std::string userId) {
    const auto slot = "session." + userId;
    const auto session = readToken(slot);
    if (!session) co_return std::nullopt;
    const auto url = accounts::resolveUrl("/api/auth/convex/token", accountBaseURL(userId));
    if (!url) co_return std::nullopt;
    SessionRequest request;
    request.url = *url;
    // rotate stays off, as send would put the new token into the calling page's slot and not into
    // this account's.
    request.token = session;
    const auto reply = co_await send(std::move(request));
    // Stored before the status is looked at, so a replacement that comes with an error answer
    // isn't lost.
    const auto& rotated = reply.setAuthToken;
    if (rotated && *rotated != *session && accounts::isSessionToken(*rotated) && !writeToken(slot, *rotated))
        log.error({"An account's new session could not be kept in the keychain."});
    if (!isSuccess(reply.response.status)) co_return std::nullopt;
    co_return backendTokenIn(reply.response);
}

} // namespace quorin
