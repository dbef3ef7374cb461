/*
 * Runs the web sign-in from the browser page to a stored account session. signIn calls obtain,
 * which shows the page and waits for its callback, and exchangeCode then trades the code for a
 * token. The token is kept only after the server has named its user and that user isn't saved
 * under a different server; otherwise it is revoked. One sign-in waits at a time, tracked in the
 * sheet member by a generation number.
 */
#include "shell/accounts/AuthRules.hpp"
#include "shell/accounts/ProxyRules.hpp"
#include "shell/accounts/ShellAuth.hpp"
#include "shell/places/PlaceIds.hpp"
#include "shell/places/SavedPlaces.hpp"
#include "shell/servers/ShellServer.hpp"

#include <glib.h>

#include <memory>
#include <utility>
#include <vector>

namespace quorin {

namespace {

using GText = std::unique_ptr<gchar, decltype(&g_free)>;

// Another name, or none, isn't an error: obtain then opens the "connect" page and sends no
// provider.
bool isSheetProvider(const std::optional<std::string>& provider) {
    return provider && (*provider == "google" || *provider == "apple");
}

// ":" and "/" stay readable, other reserved characters and non-ASCII bytes are percent-encoded: "a
// b&c" becomes "a%20b%26c".
std::string escapedQueryValue(const std::string& value) {
    return GText(g_uri_escape_string(value.c_str(), ":/", FALSE), g_free).get();
}

// The base with the path component appended and its query replaced by the items.
std::optional<std::string> pageAddress(const std::string& base, std::string_view component,
                                       const std::vector<std::pair<std::string, std::string>>& items) {
    gchar *scheme = nullptr, *userinfo = nullptr, *host = nullptr, *path = nullptr;
    gint port = -1;
    // The encoded flag keeps the parts as written, so the join below doesn't encode them twice.
    // The base's query and fragment aren't asked for and so are dropped.
    const bool ok = g_uri_split(base.c_str(), G_URI_FLAGS_ENCODED, &scheme, &userinfo, &host, &port, &path,
                                nullptr, nullptr, nullptr);
    // Takes over all four strings before the first return, so each path frees them; a null one is
    // skipped.
    const GText owners[] = {{scheme, g_free}, {userinfo, g_free}, {host, g_free}, {path, g_free}};
    if (!ok || !scheme || !host) return std::nullopt;
    std::string joinedPath = path ? path : "";
    // A base path of "/app" gives "/app/connect", and an empty one "/connect".
    if (!joinedPath.ends_with('/')) joinedPath += '/';
    joinedPath += component;
    std::string query;
    // Names go in unescaped, so they must be plain words like those in obtain.
    for (const auto& [name, value] : items)
        query += (query.empty() ? "" : "&") + name + "=" + escapedQueryValue(value);
    GText joined(g_uri_join(G_URI_FLAGS_ENCODED, scheme, userinfo, host, port, joinedPath.c_str(),
                            query.c_str(), nullptr),
                 g_free);
    if (!joined) return std::nullopt;
    return std::string(joined.get());
}

} // namespace

Task<std::optional<std::string>> ShellAuth::obtain(CallerPlace caller, std::shared_ptr<Window> window,
                                                   std::optional<std::string> provider) {
    if (sheet) sheet->cancel.cancel();
    // Made anew for each sign-in. Only the challenge goes into the page's address; the verifier
    // stays here until exchangeCode sends it, which ties the code to this flow.
    const auto pkce = accounts::makePkce();
    const auto state = accounts::makeState();
    std::vector<std::pair<std::string, std::string>> items = {
        {"client_id", std::string(accounts::shellClientId)},
        {"redirect_uri", std::string(accounts::callbackAddress)},
        {"code_challenge", pkce.challenge},
        {"code_challenge_method", "S256"},
        {"state", state},
    };
    if (isSheetProvider(provider)) items.emplace_back("provider", *provider);
    const auto address =
        pageAddress(pageBaseURL(caller), isSheetProvider(provider) ? "app-google" : "connect", items);
    // Returns before the sheet is set, so signInOpen doesn't report a wait that never began.
    if (!address) co_return std::nullopt;

    const auto generation = ++sheetGenerations;
    CancelToken cancel;
    sheet = OpenSheet{generation, cancel};
    WebAuthRequest request{*address, std::string(accounts::callbackScheme), state, std::move(window)};
    std::optional<std::string> callback;
    try {
        callback = co_await webAuth.start(std::move(request), cancel);
    } catch (const std::exception&) {
        log.info({"The sign-in page could not be shown."});
    }
    // Reached after a failed start as well, so the sheet doesn't stay behind. If flow 1 is
    // cancelled by flow 2, it wakes to find generation 2 and leaves it alone.
    if (sheet && sheet->generation == generation) sheet.reset();
    if (!callback) co_return std::nullopt;
    const auto code = accounts::callbackCode(*callback, state);
    if (!code) co_return std::nullopt;
    co_return co_await exchangeCode(std::move(caller), *code, pkce.verifier);
}

// Sends the client id and redirect address that obtain put in the page's address, as the code
// exchange requires. The new token is only returned, not stored, because its user isn't known yet.
Task<std::optional<std::string>> ShellAuth::exchangeCode(CallerPlace caller, std::string code,
                                                         std::string verifier) {
    const json::Json body{{"grant_type", "authorization_code"},
                          {"code", code},
                          {"code_verifier", verifier},
                          {"client_id", accounts::shellClientId},
                          {"redirect_uri", accounts::callbackAddress},
                          {"device_name", places::firstCharacters(deviceName, 60)}};
    const auto url = accounts::resolveUrl("/api/auth/native/token", pageBaseURL(caller));
    if (!url) co_return std::nullopt;
    SessionRequest request;
    request.url = *url;
    request.method = "POST";
    request.headers = {{"content-type", "application/json"}};
    request.body = body.dump();
    request.caller = caller;
    try {
        const auto reply = co_await send(std::move(request));
        if (reply.response.status != 200) co_return std::nullopt;
        const auto answer = json::Json::parse(toString(reply.response.body), nullptr, false);
        if (!answer.is_object()) co_return std::nullopt;
        const auto token = answer.find("access_token");
        // A malformed token is refused here, before it can be put in an Authorization header or
        // the keychain.
        if (token == answer.end() || !token->is_string() ||
            !accounts::isSessionToken(token->get_ref<const std::string&>()))
            co_return std::nullopt;
        co_return token->get<std::string>();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// Slots are named by user id alone, so the same id on two servers would share one. An id that
// isn't saved yet can't clash and gives false; for a saved one, no server on either side stands
// for the hosted service.
bool ShellAuth::isUserOnOtherServer(const std::string& userId, const CallerPlace& caller) {
    const auto state = places.loadState();
    const auto* account = places::findAccount(state, userId);
    if (!account) return false;
    const auto place = caller ? caller : state.current;
    const auto pageServer = places.serverForPlace(place);
    const auto saved = account->server ? serverFromJson(*account->server) : std::nullopt;
    const auto calling = pageServer ? serverFromJson(*pageServer) : std::nullopt;
    return !ShellServer::sameServer(saved, calling);
}

// Saves the token but doesn't add the user to the saved places; that is left to the caller.
Task<std::optional<SessionUser>> ShellAuth::signIn(CallerPlace caller, std::shared_ptr<Window> window,
                                                   std::optional<std::string> provider) {
    const auto token = co_await obtain(caller, std::move(window), std::move(provider));
    if (!token) co_return std::nullopt;
    auto user = co_await getSession(*token, std::nullopt, caller);
    // A token that won't be kept is revoked, so that no unused session stays open at the server.
    if (!user || isUserOnOtherServer(user->id, caller)) {
        co_await revoke(*token, std::nullopt, caller);
        co_return std::nullopt;
    }
    const auto slot = "session." + user->id;
    // Both are read before the write replaces the old token. Without a saved account there is no
    // known server for the old token, and it is then not revoked.
    const auto previous = readToken(slot);
    const auto previousBase = savedAccountBaseURL(user->id);
    if (!writeToken(slot, *token)) {
        // An account without its session would look signed in and fail every request.
        log.error({"A new session could not be kept in the keychain; the sign-in is undone."});
        co_await revoke(*token, std::nullopt, caller);
        co_return std::nullopt;
    }
    // Comes last, so that a failed write above leaves the earlier session still valid at its
    // server.
    if (previous && *previous != *token && previousBase) co_await revoke(*previous, *previousBase, caller);
    co_return user;
}

} // namespace quorin
