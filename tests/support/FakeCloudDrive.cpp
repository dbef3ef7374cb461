/*
 * Serves the drives' HTTP calls from one catch-all handler. handle() turns a message into a plain
 * request, answerFor() picks the answer, and the request is recorded before the response is filled
 * in. Issued tokens live in two sets that the token calls fill, revocation empties and the bearer
 * check reads. There is no locking, so requests and the test's own calls must run on the same
 * thread.
 */
#include "tests/support/FakeCloudDrive.hpp"
#include "tests/support/ServerMessageParts.hpp"

#include <libsoup/soup.h>

#include <stdexcept>

namespace quorin::testing {
namespace {

// Text with a broken escape comes back as it was instead of being lost: "a%20b" gives "a b", while
// "a%zz" stays.
std::string unescape(const std::string& text) {
    char* plain = g_uri_unescape_string(text.c_str(), nullptr);
    std::string out = plain ? plain : text;
    g_free(plain);
    return out;
}

// A missing header or another scheme gives an empty token, which matches no issued one. The 7
// skipped characters are "Bearer " with its space.
std::string bearer(const FakeDriveRequest& request) {
    const auto header = request.headers.get("authorization").value_or("");
    return header.starts_with("Bearer ") ? header.substr(7) : "";
}

} // namespace

// Fields are split first and decoded after, so an escaped "&" or "=" stays inside its value:
// "code=a%26b&x" gives code "a&b" and an empty x. If a field repeats, the last value wins.
std::map<std::string, std::string> FakeDriveRequest::form() const {
    std::map<std::string, std::string> fields;
    std::string_view rest = body;
    while (!rest.empty()) {
        const auto end = rest.find('&');
        const auto item = rest.substr(0, end);
        const auto equals = item.find('=');
        fields[unescape(std::string(item.substr(0, equals)))] =
            equals == std::string_view::npos ? "" : unescape(std::string(item.substr(equals + 1)));
        // Needed at the last field: npos + 1 wraps to 0, so the line below would remove nothing
        // and the loop would not end.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return fields;
}

FakeDriveAnswer FakeDriveAnswer::json(int status, const json::Json& body) {
    return {status, {{"Content-Type", "application/json"}}, body.dump()};
}

// The handler keeps a plain pointer to this object, so it must stay at one address while the
// server runs. Port 0 lets the system choose a free port, which is read back below.
FakeCloudDrive::FakeCloudDrive() : server(soup_server_new(nullptr, nullptr)) {
    soup_server_add_handler(
        server, nullptr,
        [](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
            static_cast<FakeCloudDrive*>(data)->handle(message);
        },
        this, nullptr);
    if (!soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr))
        throw std::runtime_error("cannot listen on the loopback address");
    GSList* uris = soup_server_get_uris(server);
    port = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

// Held answers are resumed first, so that no message is still paused when the server is
// disconnected.
FakeCloudDrive::~FakeCloudDrive() {
    release();
    soup_server_disconnect(server);
    g_object_unref(server);
}

std::string FakeCloudDrive::origin() const {
    return "http://127.0.0.1:" + std::to_string(port);
}

void FakeCloudDrive::script(std::string path, FakeDriveAnswer answer) {
    scripted[std::move(path)].push_back(std::move(answer));
}

void FakeCloudDrive::release() {
    holding = false;
    // The list is emptied before the messages resume, so heldAnswers() is already 0 and no message
    // is resumed twice.
    for (auto* message : std::exchange(held, {}))
        soup_server_message_unpause(message);
}

std::vector<FakeDriveRequest> FakeCloudDrive::requestsTo(std::string_view path) const {
    std::vector<FakeDriveRequest> found;
    for (const auto& request : seen)
        if (request.path == path) found.push_back(request);
    return found;
}

void FakeCloudDrive::handle(SoupServerMessage* message) {
    FakeDriveRequest request;
    request.method = soup_server_message_get_method(message);
    GUri* uri = soup_server_message_get_uri(message);
    request.path = g_uri_get_path(uri);
    if (const char* query = g_uri_get_query(uri)) request.query = query;
    request.headers = requestHeaders(message);
    request.body = requestBody(message);

    const auto answer = answerFor(request);
    seen.push_back(std::move(request));
    soup_server_message_set_status(message, static_cast<guint>(answer.status), nullptr);
    auto* headers = soup_server_message_get_response_headers(message);
    for (const auto& [field, text] : answer.headers.fields())
        soup_message_headers_append(headers, field.c_str(), text.c_str());
    // The body is copied because the answer is a local that ends with this method, before the
    // message has been sent.
    soup_server_message_set_response(message,
                                     answer.headers.get("Content-Type").value_or("text/plain").c_str(),
                                     SOUP_MEMORY_COPY, answer.body.data(), answer.body.size());
    // The path is read from the recorded copy, since the request itself was moved away above.
    const bool tokenCall = seen.back().path == dropboxToken || seen.back().path == googleToken;
    if (holding && tokenCall) {
        // The answer is complete and its token already valid by now; only the sending waits for
        // release().
        soup_server_message_pause(message);
        held.push_back(message);
    }
}

// The order of the checks matters. A scripted answer skips the drive's own effects, so a scripted
// token answer issues nothing, and once its queue is empty the path behaves normally again. Token
// and revocation calls come before the bearer check, as they are not turned away for lacking a
// live token.
FakeDriveAnswer FakeCloudDrive::answerFor(const FakeDriveRequest& request) {
    if (auto found = scripted.find(request.path); found != scripted.end() && !found->second.empty()) {
        auto answer = std::move(found->second.front());
        found->second.pop_front();
        return answer;
    }
    if (request.path == dropboxToken || request.path == googleToken) return issueTokens(request);
    if (request.path == dropboxRevoke) {
        // Only the access token sent as bearer ends here; the refresh token stays usable.
        validAccess.erase(bearer(request));
        return FakeDriveAnswer::json(200, nullptr);
    }
    if (request.path == googleRevoke) {
        // The token is whatever follows the first "=": "token=access-1" gives "access-1". It may
        // be of either kind, so both sets drop it.
        const auto token = unescape(request.query.substr(request.query.find('=') + 1));
        validAccess.erase(token);
        validRefresh.erase(token);
        return FakeDriveAnswer::json(200, json::Json::object());
    }
    // The long poll is let through without a bearer token.
    const bool notification = request.path.starts_with("/2/files/list_folder/longpoll");
    if (!notification && !authorized(request))
        return FakeDriveAnswer::json(401, {{"error", "invalid_access_token"}});
    if (request.path == dropboxAccount)
        return FakeDriveAnswer::json(200, {{"email", email}, {"name", {{"display_name", displayName}}}});
    if (request.path == googleAbout)
        return FakeDriveAnswer::json(200,
                                     {{"user", {{"emailAddress", email}, {"displayName", displayName}}}});
    // Other calls get their own method, path and body back, so a test can check what was sent.
    return FakeDriveAnswer::json(
        200, {{"method", request.method}, {"path", request.path}, {"body", request.body}});
}

FakeDriveAnswer FakeCloudDrive::issueTokens(const FakeDriveRequest& request) {
    const auto form = request.form();
    const auto grant = form.find("grant_type");
    json::Json answer{{"token_type", "bearer"}, {"expires_in", expiresIn}};
    // The number is used up even when the request is refused: a code exchange gives access-1 and
    // refresh-1, a refused call takes 2, and the next refresh gives access-3.
    const auto access = "access-" + std::to_string(++issued);
    if (grant != form.end() && grant->second == "authorization_code" && form.contains("code")) {
        const auto refresh = "refresh-" + std::to_string(issued);
        validRefresh.insert(refresh);
        answer["refresh_token"] = refresh;
    } else if (grant != form.end() && grant->second == "refresh_token" && form.contains("refresh_token") &&
               validRefresh.contains(form.at("refresh_token"))) {
        // A refresh brings a new access token only, as Google's does.
    } else {
        return FakeDriveAnswer::json(400, {{"error", "invalid_grant"}});
    }
    // Reached only when the grant was accepted. Earlier access tokens stay valid beside the new
    // one.
    validAccess.insert(access);
    answer["access_token"] = access;
    return FakeDriveAnswer::json(200, answer);
}

bool FakeCloudDrive::authorized(const FakeDriveRequest& request) const {
    return validAccess.contains(bearer(request));
}

} // namespace quorin::testing
