/*
 * Answers an account client's HTTP requests on the loopback address, with users, sessions, sign-in
 * codes and backend tokens held in memory. Each request goes through handle, which records it,
 * lets respond choose the answer and copies that answer into the message. A sign-in leaves a code
 * that exchange trades for a session token; that session then obtains a backend token, which query
 * accepts. Scripted answers come before all of this. Tests steer the outcome through members such
 * as signInUser, rotating and backendStatus, which are read anew for each request.
 */
#include "tests/support/FakeAccountServer.hpp"
#include "tests/support/ServerMessageParts.hpp"

#include "shell/accounts/AuthRules.hpp"

#include "platform/Crypto.hpp"

#include <libsoup/soup.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace quorin::testing {

namespace {

using json::Json;

std::string randomToken() {
    // completeSignIn puts the result into an address unescaped, so it must stay within characters
    // that a query takes as they are.
    return accounts::base64Url(toString(crypto::randomBytes(32)));
}

FakeAnswer jsonAnswer(int status, const Json& body) {
    return FakeAnswer{status, body.dump(), {{"Content-Type", "application/json"}}};
}

FakeAnswer redirectTo(const std::string& location) {
    return FakeAnswer{302, "", {{"Location", location}}};
}

// Takes a full address or just "?" and a query. The first item of that name wins; a missing query,
// a query that does not parse, a missing item and an item without a value all give an empty
// string.
std::string queryItem(std::string_view address, std::string_view name) {
    const auto question = address.find('?');
    if (question == std::string_view::npos) return {};
    const auto items = accounts::parseQueryItems(address.substr(question + 1));
    if (!items) return {};
    for (const auto& [key, value] : *items)
        if (key == name) return value.value_or("");
    return {};
}

std::string escaped(const std::string& text) {
    // With no reserved characters allowed, "a b&c" becomes "a%20b%26c", so a state value cannot
    // end its own query item early.
    std::unique_ptr<gchar, decltype(&g_free)> out(g_uri_escape_string(text.c_str(), nullptr, FALSE), g_free);
    return out.get();
}

Json userJson(const FakeAccountUser& user) {
    Json made{{"id", user.id}, {"name", user.name}, {"email", user.email}};
    // A user without an image gets an explicit null, so the key is present either way.
    made["image"] = user.image ? Json(*user.image) : Json(nullptr);
    return made;
}

} // namespace

std::optional<std::string> FakeAccountRequest::bearer() const {
    const auto value = headers.get("Authorization");
    if (!value || !value->starts_with("Bearer ")) return std::nullopt;
    // "Bearer " is 7 characters: "Bearer abc" gives "abc". The scheme is matched with its case and
    // its single space.
    return value->substr(7);
}

FakeAccountServer::FakeAccountServer() : server(soup_server_new(nullptr, nullptr)) {
    // Seconds since the epoch, one hour ahead; issueBackendToken writes it as the exp claim.
    backendExpiry =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() + 3600;
    // The null path makes this the handler for every path. It keeps a plain pointer to this
    // object, which must therefore stay at its address for as long as the server runs.
    soup_server_add_handler(
        server, nullptr,
        [](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
            static_cast<FakeAccountServer*>(data)->handle(message);
        },
        this, nullptr);
    // Port 0 lets the system pick a free one, so several servers can run at once; the port is read
    // back from the server's own address below.
    if (!soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr))
        throw std::runtime_error("the fake account server cannot listen on the loopback address");
    GSList* uris = soup_server_get_uris(server);
    if (!uris) throw std::runtime_error("the fake account server has no address");
    port = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

FakeAccountServer::~FakeAccountServer() {
    // Closes the listener and the open connections first, so that no later request reaches the
    // handler with a pointer to a destroyed object.
    soup_server_disconnect(server);
    g_object_unref(server);
}

std::string FakeAccountServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port);
}

std::string FakeAccountServer::url(std::string_view path) const {
    return baseUrl() + std::string(path);
}

void FakeAccountServer::addUser(FakeAccountUser user) {
    // The id is copied out before the user is moved from. Adding an id again replaces the earlier
    // user.
    auto id = user.id;
    users[id] = std::move(user);
}

std::string FakeAccountServer::openSession(const std::string& userId) {
    auto token = randomToken();
    sessions[token] = userId;
    return token;
}

bool FakeAccountServer::isLive(const std::string& session) const {
    return sessions.contains(session);
}

std::string FakeAccountServer::completeSignIn(std::string_view signInPage, const std::string& userId) {
    auto code = randomToken();
    // The challenge and redirect address are kept with the code, because exchange must later
    // compare them with what the client sends.
    codes[code] =
        PendingCode{userId, queryItem(signInPage, "code_challenge"), queryItem(signInPage, "redirect_uri")};
    return std::string(accounts::callbackAddress) + "?code=" + code +
           "&state=" + escaped(queryItem(signInPage, "state"));
}

std::string FakeAccountServer::declineSignIn(std::string_view signInPage) const {
    return std::string(accounts::callbackAddress) +
           "?error=access_denied&state=" + escaped(queryItem(signInPage, "state"));
}

Json FakeAccountServer::serverDocument() const {
    // An override replaces the whole document; nothing is merged into it.
    if (documentOverride) return *documentOverride;
    return Json{{"kind", "quorin-server"},
                {"apiVersion", 1},
                {"needsSetup", false},
                {"version", "1.0.0"},
                {"urls", {{"app", baseUrl()}, {"convex", baseUrl()}, {"convexSite", baseUrl()}}},
                {"connect", {{"hostnames", Json::array()}, {"serverId", "fakeserver"}}},
                {"name", "Fake Server"}};
}

std::vector<FakeAccountRequest> FakeAccountServer::requestsTo(std::string_view path) const {
    std::vector<FakeAccountRequest> found;
    for (const auto& request : seen)
        if (request.path == path) found.push_back(request);
    return found;
}

std::optional<std::string> FakeAccountServer::liveUser(const FakeAccountRequest& request) const {
    const auto token = request.bearer();
    if (!token) return std::nullopt;
    const auto found = sessions.find(*token);
    if (found == sessions.end()) return std::nullopt;
    return found->second;
}

std::string FakeAccountServer::issueBackendToken(const std::string& userId) {
    Json claims{{"sub", userId}, {"iss", baseUrl()}};
    if (backendExpiry) claims["exp"] = *backendExpiry;
    // Has the three parts of a JWT, but the last is random rather than a signature. It also keeps
    // two tokens with equal claims distinct.
    auto token = accounts::base64Url(R"({"alg":"none","typ":"JWT"})") + "." +
                 accounts::base64Url(claims.dump()) + "." + randomToken();
    issuedBackendTokens.push_back(token);
    return token;
}

FakeAnswer FakeAccountServer::signInPage(const FakeAccountRequest& request) {
    if (!signInUser)
        return FakeAnswer{200, "<!doctype html><title>Sign in</title>", {{"Content-Type", "text/html"}}};
    // queryItem looks for a question mark, which request.query does not include, so one is put in
    // front.
    return redirectTo(completeSignIn("?" + request.query, *signInUser));
}

FakeAnswer FakeAccountServer::exchange(const FakeAccountRequest& request) {
    // Without exceptions, malformed JSON gives a discarded value. That is no object, so text
    // answers an empty string for each key and the request ends in invalid_grant.
    const auto body = Json::parse(request.body, nullptr, false);
    const auto text = [&](const char* key) {
        return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>()
                                                                               : std::string();
    };
    const auto found = codes.find(text("code"));
    // The test against end comes first because the later ones read found->second.
    const bool valid = found != codes.end() && text("grant_type") == "authorization_code" &&
                       text("client_id") == accounts::shellClientId &&
                       text("redirect_uri") == found->second.redirect &&
                       accounts::pkceChallenge(text("code_verifier")) == found->second.challenge;
    if (!valid) return jsonAnswer(400, Json{{"error", "invalid_grant"}});
    // Copied before the erase, which invalidates found. Erasing makes a code work once; a refused
    // attempt leaves it in place.
    const auto userId = found->second.userId;
    codes.erase(found);
    return jsonAnswer(200, Json{{"access_token", openSession(userId)}, {"token_type", "bearer"}});
}

FakeAnswer FakeAccountServer::query(const FakeAccountRequest& request) {
    const auto token = request.bearer();
    // Being on the issued list is the whole test: neither the exp claim nor the end of the session
    // is looked at here.
    if (!token || std::ranges::find(issuedBackendTokens, *token) == issuedBackendTokens.end())
        return jsonAnswer(401, Json{{"status", "error"}, {"errorMessage", "Unauthenticated"}});
    const auto body = Json::parse(request.body, nullptr, false);
    if (!body.is_object() || body.value("path", "") != "notifications:unreadCount")
        return jsonAnswer(200, Json{{"status", "error"}, {"errorMessage", "Unknown query"}});
    return jsonAnswer(200, Json{{"status", "success"}, {"value", unreadCount}});
}

FakeAnswer FakeAccountServer::respond(const FakeAccountRequest& request) {
    // A scripted path skips the routes below, so it changes no session, code or token.
    if (const auto scripted = script.find(request.path); scripted != script.end()) return scripted->second;
    const auto& path = request.path;
    if (request.method == "GET" && (path == "/connect" || path == "/app-google")) return signInPage(request);
    if (path == "/.well-known/quorin.json") return jsonAnswer(200, serverDocument());
    if (path == "/api/auth/native/token" && request.method == "POST") return exchange(request);
    if (path == "/api/query" && request.method == "POST") return query(request);
    if (path == "/api/auth/sign-in/social" && request.method == "POST") {
        if (!signInUser) return jsonAnswer(401, Json{{"message", "No user signs in."}});
        const auto token = openSession(*signInUser);
        auto answer = jsonAnswer(200, Json{{"token", token}, {"user", userJson(users[*signInUser])}});
        answer.headers.add("set-auth-token", token);
        return answer;
    }

    auto userId = liveUser(request);
    // Past this line every path under /api/auth/ has a live user, which the branches below rely on
    // when they dereference userId and the bearer token.
    if (path.starts_with("/api/auth/") && !userId) return jsonAnswer(401, Json{{"message", "Unauthorized"}});
    std::optional<std::string> rotated;
    // The erase runs only for a live user, so a request without a session does not use up the
    // rotation. It also removes the path, so the next request there keeps its token.
    if (userId && rotating.erase(path)) {
        sessions.erase(*request.bearer());
        rotated = openSession(*userId);
    }
    FakeAnswer answer;
    if (path == "/api/auth/get-session" && request.method == "GET") {
        const auto user = users.find(*userId);
        if (user == users.end()) return jsonAnswer(404, Json{{"message", "No such user."}});
        answer = jsonAnswer(200, Json{{"session", {{"userId", *userId}}}, {"user", userJson(user->second)}});
    } else if (path == "/api/auth/sign-out" && request.method == "POST") {
        // After a rotation the request's own token is already gone, so the replacement is what
        // must end. revokedSessions still records the token the client sent.
        sessions.erase(rotated ? *rotated : *request.bearer());
        revokedSessions.push_back(*request.bearer());
        answer = jsonAnswer(200, Json{{"success", true}});
        if (signOutToken) answer.headers.add("set-auth-token", *signOutToken);
    } else if (path == "/api/auth/convex/token" && request.method == "GET") {
        answer = backendStatus == 200 ? jsonAnswer(200, Json{{"token", issueBackendToken(*userId)}})
                                      : jsonAnswer(backendStatus, Json{{"message", "No backend token."}});
    } else if (path.starts_with("/api/auth/")) {
        answer = jsonAnswer(200, Json{{"path", path}, {"userId", *userId}});
    } else {
        return FakeAnswer{404, "Not found", {{"Content-Type", "text/plain"}}};
    }
    if (rotated) answer.headers.add("set-auth-token", *rotated);
    return answer;
}

void FakeAccountServer::handle(SoupServerMessage* message) {
    FakeAccountRequest request;
    request.method = soup_server_message_get_method(message);
    GUri* uri = soup_server_message_get_uri(message);
    request.path = g_uri_get_path(uri);
    if (const char* query = g_uri_get_query(uri)) request.query = query;
    request.headers = requestHeaders(message);
    request.body = requestBody(message);
    // Recorded before the answer is chosen, so scripted, refused and unknown requests show up in
    // requestsTo as well.
    seen.push_back(request);

    const auto answer = respond(request);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    for (const auto& [name, value] : answer.headers.fields())
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    soup_server_message_set_status(message, static_cast<guint>(answer.status), nullptr);
    // Sets Content-Type by replacing the one appended above, so it is not sent twice. The body is
    // copied because answer is gone once this returns.
    soup_server_message_set_response(message,
                                     answer.headers.get("Content-Type").value_or("text/plain").c_str(),
                                     SOUP_MEMORY_COPY, answer.body.data(), answer.body.size());
}

} // namespace quorin::testing
