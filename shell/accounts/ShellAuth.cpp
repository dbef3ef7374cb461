/*
 * Works out which server and keychain slot a page or saved account belongs to, and carries the
 * requests that use the session kept there. A caller's place leads through the saved places to a
 * base address and a slot name; send then attaches the token and, when asked to rotate, stores a
 * replacement from the answer in the page's slot. getSession and revoke are built on send, and
 * sign-out and the adoption of a pending session on those two. Sign-out reads the token first,
 * ends it at the server and then deletes it, because the server needs the token to know the
 * session.
 */
#include "shell/accounts/ShellAuth.hpp"

#include "platform/Unicode.hpp"
#include "shell/accounts/AuthRules.hpp"
#include "shell/accounts/ProxyRules.hpp"
#include "shell/places/PlaceIds.hpp"
#include "shell/places/SavedPlaces.hpp"
#include "shell/servers/ShellServer.hpp"

namespace quorin {

namespace {

// Has no "." after it, so it can't equal an account's slot, whatever the user id.
constexpr std::string_view pendingSlot = "session";

// User "u1" gives "session.u1". signIn and accountBackendToken put the same name together
// themselves, so a changed prefix has to change there too.
std::string accountSlot(std::string_view userId) {
    return "session." + std::string(userId);
}

// None unless the answer is a 200 with a JSON object holding a "user" object with a valid id. The
// parse is told not to throw; text that isn't JSON gives a value that fails the object test.
std::optional<SessionUser> sessionUserFrom(const HttpResponse& response) {
    if (response.status != 200) return std::nullopt;
    const auto document = json::Json::parse(toString(response.body), nullptr, false);
    if (!document.is_object()) return std::nullopt;
    const auto user = document.find("user");
    if (user == document.end() || !user->is_object()) return std::nullopt;
    const auto id = user->find("id");
    // The id becomes part of a keychain slot name and is looked up in the saved places, so a
    // malformed one rejects the whole user, while a missing name or email just becomes empty.
    if (id == user->end() || !id->is_string() || !places::isValidUserId(id->get_ref<const std::string&>()))
        return std::nullopt;
    const auto text = [&](const char* key) {
        const auto found = user->find(key);
        return found != user->end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    SessionUser made{id->get<std::string>(), text("name"), text("email"), std::nullopt};
    if (auto image = text("image"); image.starts_with("https://")) made.image = std::move(image);
    return made;
}

} // namespace

ShellAuth::ShellAuth(Options options)
    : loop(options.loop), http(options.http), keychain(std::move(options.keychain)), places(options.places),
      webAuth(options.webAuth), clock(options.clock), hostedService(std::move(options.cloudService)),
      deviceName(std::move(options.deviceName)) {}

// None for no stored server, one that can't be read, or an unusable address. The callers here turn
// none into the hosted service.
std::optional<std::string> ShellAuth::baseOfServer(const std::optional<json::Json>& stored) const {
    const auto server = stored ? serverFromJson(*stored) : std::nullopt;
    if (!server) return std::nullopt;
    auto app = server->urls.app;
    if (server->active && *server->active != server->origin)
        app = ShellServer::rebased(*server, *server->active, app);
    // Checked after the rebase, so that the test covers the address really used and not the stored
    // one.
    if (!ShellServer::isUsableURL(app)) return std::nullopt;
    return app;
}

std::string ShellAuth::pageBaseURL(const CallerPlace& caller) {
    const auto place = caller ? caller : places.loadState().current;
    return baseOfServer(places.serverForPlace(place)).value_or(hostedService);
}

std::string ShellAuth::accountBaseURL(std::string_view userId) {
    const auto state = places.loadState();
    // The account is a pointer obtained from state, so state stays in a local for as long as the
    // account is read.
    const auto* account = places::findAccount(state, userId);
    if (!account) return hostedService;
    return baseOfServer(account->server).value_or(hostedService);
}

// Tells an unknown user from one at the hosted service, which accountBaseURL answers alike. signIn
// relies on this to know whether it has a server at which to revoke an older session.
std::optional<std::string> ShellAuth::savedAccountBaseURL(const std::string& userId) {
    if (!places::findAccount(places.loadState(), userId)) return std::nullopt;
    return accountBaseURL(userId);
}

// The account test comes first, so an account on a self-hosted server still gets its own slot; the
// server matters only for a place without a user id.
std::optional<std::string> ShellAuth::pageSessionSlot(const CallerPlace& caller) {
    const auto place = caller ? caller : places.loadState().current;
    if (const auto userId = places::accountUserId(place)) return accountSlot(*userId);
    if (!places.serverForPlace(place)) return std::string(pendingSlot);
    return std::nullopt;
}

// An item that isn't UTF-8 counts as no session, the same as a missing one.
std::optional<std::string> ShellAuth::readToken(const std::string& account) const {
    const auto data = keychain.keychainReadData(keychainServices::shellAuth, account);
    if (!data) return std::nullopt;
    auto text = toString(*data);
    if (!unicode::isValidUtf8(text)) return std::nullopt;
    return text;
}

bool ShellAuth::writeToken(const std::string& account, const std::string& token) const {
    return keychain.keychainWriteString(keychainServices::shellAuth, account, token);
}

void ShellAuth::deleteToken(const std::string& account) const {
    keychain.keychainDelete(keychainServices::shellAuth, account);
}

std::optional<std::string> ShellAuth::pageSession(const CallerPlace& caller) {
    const auto slot = pageSessionSlot(caller);
    return slot ? readToken(*slot) : std::nullopt;
}

// Three outcomes: none deletes the item, a well-formed token replaces it, and a string that fails
// isSessionToken changes nothing. A failed write is logged and not reported to the caller.
void ShellAuth::storePageSession(const CallerPlace& caller, const std::optional<std::string>& token) {
    const auto slot = pageSessionSlot(caller);
    if (!slot) return;
    if (!token) {
        deleteToken(*slot);
    } else if (accounts::isSessionToken(*token) && !writeToken(*slot, *token)) {
        log.error({"The page's session could not be kept in the keychain."});
    }
}

Task<ShellAuth::SessionReply> ShellAuth::send(SessionRequest request) {
    HttpRequest outgoing;
    outgoing.method = request.method;
    outgoing.url = request.url;
    outgoing.headers = request.headers;
    // Origin and Authorization are set after the copy of the request's headers. Neither is among
    // the names a page may send.
    outgoing.headers.set("Origin", accounts::requestOrigin(request.url));
    if (request.token) outgoing.headers.set("Authorization", "Bearer " + *request.token);
    if (request.body) outgoing.body = toBytes(*request.body);
    outgoing.timeLimit = requestLimit;
    outgoing.idleLimit = idleLimit;
    auto response = co_await http.send(std::move(outgoing));
    auto header = response.headers.get("set-auth-token");
    // Rotation needs a token that was sent and a different, well-formed one in the answer. A
    // request without a token, such as the start of a sign-in, therefore stores nothing here; its
    // caller finds the header in the reply and decides.
    if (request.rotate && request.token && header && *header != *request.token &&
        accounts::isSessionToken(*header))
        storePageSession(request.caller, header);
    co_return SessionReply{std::move(response), std::move(header)};
}

// Leaves rotate off: the token checked may not be the page's own, and storing its replacement
// would overwrite the page's session.
Task<std::optional<SessionUser>> ShellAuth::getSession(std::string token, std::optional<std::string> base,
                                                       CallerPlace caller) {
    const auto url = accounts::resolveUrl("/api/auth/get-session", base ? *base : pageBaseURL(caller));
    if (!url) co_return std::nullopt;
    SessionRequest request;
    request.url = *url;
    request.token = token;
    request.caller = caller;
    try {
        const auto reply = co_await send(std::move(request));
        co_return sessionUserFrom(reply.response);
    } catch (const Cancelled&) {
        // Passed on so that a cancelled task ends as cancelled and isn't taken for a token without
        // a user.
        throw;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// Apart from cancellation, failures end here in a log line, and the answer's status isn't
// examined. Callers can go on to delete or replace the local token either way.
Task<void> ShellAuth::revoke(std::string token, std::optional<std::string> base, CallerPlace caller) {
    const auto url = accounts::resolveUrl("/api/auth/sign-out", base ? *base : pageBaseURL(caller));
    if (!url) co_return;
    SessionRequest request;
    request.url = *url;
    request.method = "POST";
    request.headers = {{"content-type", "application/json"}};
    request.body = "{}";
    request.token = token;
    request.rotate = false;
    request.caller = caller;
    try {
        co_await send(std::move(request));
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        log.info({"A session could not be revoked at its server."});
    }
}

Task<void> ShellAuth::signOutPage(CallerPlace caller) {
    // Only asks the waiting sign-in to end; obtain clears the member when its wait returns.
    if (sheet) sheet->cancel.cancel();
    // Backend tokens were fetched with a session, so they must not outlive it in the cache.
    backendTokens.clear();
    if (const auto token = pageSession(caller)) co_await revoke(*token, std::nullopt, caller);
    storePageSession(caller, std::nullopt);
}

Task<void> ShellAuth::signOutAccount(std::string userId) {
    backendTokens.clear();
    const auto slot = accountSlot(userId);
    // Uses the account's own server, not the page's. The account must still be in the saved list
    // at this point, or accountBaseURL falls back to the hosted service.
    if (const auto token = readToken(slot)) co_await revoke(*token, accountBaseURL(userId), std::nullopt);
    deleteToken(slot);
}

bool ShellAuth::hasPendingSession() const {
    return readToken(std::string(pendingSlot)).has_value();
}

// A failed check leaves the pending item where it is, so a start without a network loses nothing
// and the next one can try again.
Task<std::optional<SessionUser>> ShellAuth::adoptPendingSession() {
    const auto token = readToken(std::string(pendingSlot));
    if (!token) co_return std::nullopt;
    auto user = co_await getSession(*token, hostedService, std::nullopt);
    if (!user) co_return std::nullopt;
    // The token was checked at the hosted service. A user the saved places tie to another server
    // keeps their slot for that server's session.
    if (places.serverForUser(user->id)) co_return std::nullopt;
    // A session already in the account's slot wins: the pending token isn't written over it, and
    // the pending item is deleted all the same.
    const auto slot = accountSlot(user->id);
    // The pending item goes only once the account's own item holds a session.
    if (!readToken(slot) && !writeToken(slot, *token)) {
        log.error({"The pending session could not be moved to its account; it is kept for a later start."});
        co_return std::nullopt;
    }
    deleteToken(std::string(pendingSlot));
    co_return user;
}

} // namespace quorin
