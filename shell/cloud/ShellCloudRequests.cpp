/*
 * Carries a page's request to a drive and brings back the answer with lower-case header names.
 * providerRequest applies the address, method and header rules first, then sends through
 * sendDriveRequest, which adds the access token when asked. The outcome updates the offline and
 * reconnect flags, and the listener is notified when the offline flag changes or a second 401 ends
 * the connection.
 */
#include "shell/CloudError.hpp"
#include "shell/ShellCloud.hpp"
#include "shell/cloud/CloudDefaultsKeys.hpp"
#include "shell/cloud/DriveRequestRules.hpp"

#include <algorithm>
#include <cctype>

namespace quorin {
namespace {

namespace keys = cloud::defaultsKeys;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

Task<HttpResponse> ShellCloud::sendDriveRequest(const std::string& provider, const std::string& url,
                                                const std::string& method, const HttpHeaders& headers,
                                                const std::optional<Bytes>& body, bool authorized,
                                                bool forceToken) {
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.headers = headers;
    if (authorized) {
        const auto token = co_await validAccessToken(provider, forceToken);
        // Set after the page's headers are copied, so the host's own token is the one sent.
        request.headers.set("authorization", "Bearer " + token);
    }
    // A body given with GET is dropped.
    if (method != "GET" && body) request.body = *body;
    co_return co_await drive().http.send(std::move(request));
}

Task<ShellCloud::DriveAnswer> ShellCloud::providerRequest(std::string provider, std::string url,
                                                          std::string method,
                                                          std::map<std::string, std::string> headers,
                                                          std::optional<Bytes> body, bool authorized) {
    const auto name = cloud::displayName(provider);
    // Runs before a token is fetched, so no token is attached for a host outside the provider's
    // list.
    cloud::checkDriveAddress(provider, url, authorized);
    if (authorized) {
        const auto stored = storedProvider();
        if (!stored || !cloud::isAvailable(drive().clientIds, *stored) || *stored != provider)
            throw CloudError("reconnect", name + " isn't connected.");
    }
    const auto upper = cloud::driveMethod(method);
    const auto sent = cloud::pageHeaders(headers);

    HttpResponse answer;
    // At most two sends. A 401 on an authorized request leads to a second pass with a forced token
    // refresh; another 401 deletes the tokens, sets the reconnect flag and still returns that
    // answer to the page.
    for (bool retried = false;; retried = true) {
        bool reached = true;
        try {
            answer = co_await sendDriveRequest(provider, url, upper, sent, body, authorized, retried);
        } catch (const HttpError&) {
            reached = false;
        }
        if (!reached) {
            if (setFlag(keys::offline, true)) notify();
            throw CloudError("offline", "Can't reach " + name + ".");
        }
        // An answer of whatever status shows that the provider can be reached.
        if (setFlag(keys::offline, false)) notify();
        if (answer.status != 401 || !authorized) break;
        if (retried) {
            deleteTokens(provider);
            setFlag(keys::reconnect, true);
            notify();
            break;
        }
    }

    DriveAnswer result{answer.status, {}, std::move(answer.body)};
    for (const auto& [fieldName, value] : answer.headers.fields())
        result.headers.emplace(lower(fieldName), value);
    co_return result;
}

} // namespace quorin
