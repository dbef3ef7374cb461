/*
 * Signs the library in to and out of a drive provider and derives the status given to the
 * listener. connect opens a numbered flow, waits for the browser and passes the callback to
 * finishConnect, which verifies it, trades its code for tokens and records the provider and
 * account. The state is computed on demand from the running flow and the flags in the defaults, so
 * code that changes either calls notify afterwards. Sign-out cancels a running flow, asks the
 * provider to revoke the tokens, then clears what is stored here.
 */
#include "platform/Base64.hpp"
#include "platform/Crypto.hpp"
#include "platform/Log.hpp"
#include "shell/CloudError.hpp"
#include "shell/ShellCloud.hpp"
#include "shell/Url.hpp"
#include "shell/cloud/CloudDefaultsKeys.hpp"

#include <stdexcept>

namespace quorin {
namespace {

using json::Json;

const Log log("com.quorin.shell", "cloud");

namespace keys = cloud::defaultsKeys;

// The URL-safe base64 alphabet without padding, so the result needs no escaping in an address. 32
// bytes give 43 characters, as the one "=" is dropped.
std::string base64Url(ByteView bytes) {
    std::string text = base64::encode(bytes);
    std::erase(text, '=');
    for (auto& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return text;
}

// The items of a query as (name, value); an item without "=" has no value.
std::vector<std::pair<std::string, std::optional<std::string>>> queryItems(std::string_view query) {
    std::vector<std::pair<std::string, std::optional<std::string>>> items;
    while (!query.empty()) {
        const auto end = query.find('&');
        const auto item = query.substr(0, end);
        const auto equals = item.find('=');
        // A name or value that does not decode is kept as written. "a=1&b" gives ("a", "1") and
        // ("b", nothing), and "a=b=c" splits at the first "=".
        auto name = percentDecode(item.substr(0, equals)).value_or(std::string(item.substr(0, equals)));
        std::optional<std::string> value;
        if (equals != std::string_view::npos)
            value = percentDecode(item.substr(equals + 1)).value_or(std::string(item.substr(equals + 1)));
        items.emplace_back(std::move(name), std::move(value));
        if (end == std::string_view::npos) break;
        query.remove_prefix(end + 1);
    }
    return items;
}

// The value of the first item of that name: nothing when there is none, and an empty optional
// inside when it has no value.
std::optional<std::optional<std::string>>
firstItem(const std::vector<std::pair<std::string, std::optional<std::string>>>& items,
          std::string_view name) {
    for (const auto& [itemName, value] : items)
        if (itemName == name) return value;
    return std::nullopt;
}

// A value of another type counts as absent, so callers can try the next field.
std::optional<std::string> stringAt(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

} // namespace

ShellCloud::ShellCloud(std::filesystem::path dataFolder) : dataFolder(std::move(dataFolder)) {}

ShellCloud::ShellCloud(std::filesystem::path dataFolder, Drives drives)
    : dataFolder(std::move(dataFolder)), drives(std::move(drives)) {}

// An object built without drives can exist, but using the drives through it throws here instead of
// dereferencing nothing.
const ShellCloud::Drives& ShellCloud::drive() const {
    if (!drives) throw std::logic_error("the cloud drives are not in this build");
    return *drives;
}

void ShellCloud::notify() const {
    if (onStatus) onStatus(currentStatus());
}

// Gives the provider as recorded, even if this build has no client id for it. Callers check
// isAvailable themselves.
std::optional<std::string> ShellCloud::storedProvider() const {
    const auto value = drive().defaults.value(keys::provider);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// A set flag is the string "1" and a cleared one has no entry; other values read as not set.
bool ShellCloud::flagIsSet(const std::string& key) const {
    const auto value = drive().defaults.value(key);
    return value && value->is_string() && value->get<std::string>() == "1";
}

// Returns whether the flag changed, so a caller can notify on a change and stay quiet on repeats.
bool ShellCloud::setFlag(const std::string& key, bool on) const {
    if (flagIsSet(key) == on) return false;
    if (on)
        drive().defaults.set(key, "1");
    else
        drive().defaults.remove(key);
    return true;
}

// Does not return: validAccessToken relies on the throw before it dereferences its tokens.
void ShellCloud::needsReconnect(const std::string& provider) const {
    setFlag(keys::reconnect, true);
    notify();
    throw CloudError("reconnect", cloud::displayName(provider) + " needs to be connected again.");
}

std::vector<std::string> ShellCloud::availableProviders() const {
    return cloud::availableProviders(drive().clientIds);
}

Json ShellCloud::currentStatus() const {
    const auto available = availableProviders();
    auto provider = storedProvider();
    // A provider this build can't use is reported as none, but its stored entry stays.
    if (provider && !cloud::isAvailable(drive().clientIds, *provider)) provider.reset();
    std::string state = "connected";
    // The order sets the precedence: a running sign-in hides the flags, and needing a reconnect
    // outranks being offline.
    if (flow)
        state = "connecting";
    else if (!provider)
        state = "none";
    else if (flagIsSet(keys::reconnect))
        state = "reconnect";
    else if (flagIsSet(keys::offline))
        state = "offline";
    // Stays JSON null unless a provider is shown and a string account is stored for it.
    Json account;
    if (provider)
        if (const auto stored = drive().defaults.value(keys::account); stored && stored->is_string())
            account = *stored;
    return Json{{"available", available},
                {"provider", provider ? Json(*provider) : Json()},
                {"state", state},
                {"account", account}};
}

// Ends the flow only if it is still the caller's own. When flow 2 has replaced flow 1, the late
// end of flow 1 leaves flow 2 running.
void ShellCloud::endFlow(std::uint64_t generation) {
    if (flow && flow->generation == generation) flow.reset();
}

Task<Json> ShellCloud::connect(std::string provider, std::shared_ptr<Window> window) {
    auto& parts = drive();
    const auto name = cloud::displayName(provider);
    if (!cloud::isAvailable(parts.clientIds, provider))
        throw CloudError("unavailable", name + " isn't in this build of Quorin.");
    // Connecting the same provider again is allowed, which is how a refused connection is renewed.
    // A stored provider that this build can't use does not block a new one.
    if (const auto stored = storedProvider();
        stored && cloud::isAvailable(parts.clientIds, *stored) && *stored != provider) {
        const auto other = cloud::displayName(*stored);
        throw CloudError("one_connection",
                         "This library syncs with " + other + ". Sign out of " + other + " first.");
    }
    // One sign-in at a time: a later connect closes the earlier one's browser wait.
    if (flow) flow->cancel.cancel();
    const auto generation = ++generations;
    flow = Flow{generation, provider, CancelToken()};
    const auto cancel = flow->cancel;
    notify();

    // PKCE: the browser gets only the SHA-256 of the verifier, and the verifier itself goes out
    // with the code in finishConnect. The hash is taken over the base64url text, not the 32 random
    // bytes.
    const auto verifier = base64Url(crypto::randomBytes(32));
    const auto challenge = base64Url(crypto::sha256(asBytes(verifier)));
    // Comes back in the callback, where finishConnect compares it to tie the answer to this
    // sign-in.
    const auto state = base64Url(crypto::randomBytes(16));
    auto redirect = cloud::redirectFor(parts.clientIds, provider);
    WebAuthRequest request{
        cloud::authorizationUrl(parts.clientIds, provider, redirect.address, challenge, state),
        redirect.scheme, state, std::move(window)};
    std::optional<std::string> callback;
    try {
        callback = co_await parts.webAuth.start(std::move(request), cancel);
    } catch (const std::exception&) {
        // A failed or closed browser wait becomes a missing callback, which finishConnect reports
        // as "cancelled".
        callback.reset();
    }

    // The failure is held until the flow has ended and the listener has been told. Thrown straight
    // away, it would leave the state at "connecting".
    std::exception_ptr failure;
    try {
        co_await finishConnect(provider, std::move(callback), state, std::move(redirect), verifier);
    } catch (...) {
        failure = std::current_exception();
    }
    endFlow(generation);
    notify();
    if (failure) std::rethrow_exception(failure);
    co_return currentStatus();
}

Task<void> ShellCloud::finishConnect(std::string provider, std::optional<std::string> callback,
                                     std::string state, cloud::CloudRedirect redirect, std::string verifier) {
    const auto name = cloud::displayName(provider);
    const CloudError closed("cancelled", "The " + name + " sign-in was closed.");
    const auto url = callback ? parseUrl(*callback) : std::nullopt;
    if (!url || !url->query) throw closed;
    const auto items = queryItems(*url->query);
    const auto sentState = firstItem(items, "state");
    // Compared before the code or error is read, so a callback from another sign-in is treated as
    // a closed one. A "state" item without "=" fails here too.
    if (!sentState || !*sentState || **sentState != state) throw closed;
    const auto code = firstItem(items, "code");
    if (!code || !*code) {
        // OAuth reports a refusal in "error"; its text, when present, goes into the message.
        const auto error = firstItem(items, "error");
        const auto reason = error && *error ? **error : std::string("no code");
        throw CloudError("cancelled", name + " didn't sign Quorin in (" + reason + ").");
    }

    // The redirect address must repeat the one used in the authorization request, or the provider
    // rejects the code.
    cloud::FormFields fields{{"grant_type", "authorization_code"},
                             {"code", **code},
                             {"code_verifier", verifier},
                             {"client_id", cloud::clientId(drive().clientIds, provider)},
                             {"redirect_uri", redirect.address}};
    // A new sign-in has no earlier refresh token to fall back on.
    const auto tokens = co_await requestTokens(provider, std::move(fields), std::nullopt);
    storeTokens(provider, tokens);
    auto& defaults = drive().defaults;
    // Recorded after the token exchange has succeeded, so a failed sign-in leaves the earlier
    // provider entry as it was.
    defaults.set(keys::provider, provider);
    const auto account = co_await lookUpAccount(provider, tokens.accessToken);
    if (account)
        defaults.set(keys::account, *account);
    else
        defaults.remove(keys::account);
    defaults.remove(keys::reconnect);
    defaults.remove(keys::offline);
    log.info({"connected to ", Log::Public(provider)});
}

void ShellCloud::cancelSignIn() {
    // The cancel runs on the loop, where the flow is looked up afresh. The weak pointer keeps a
    // queued task from prolonging the object's life.
    drive().loop.post([weak = weak_from_this()] {
        const auto self = weak.lock();
        if (self && self->flow) self->flow->cancel.cancel();
    });
}

// The account is only a label, so an HTTP failure or a status other than 200 gives nothing and the
// sign-in still succeeds. Cancellation is passed on.
Task<std::optional<std::string>> ShellCloud::lookUpAccount(std::string provider, std::string accessToken) {
    HttpRequest request;
    request.url = cloud::accountUrl(provider);
    request.headers.add("authorization", "Bearer " + accessToken);
    if (provider == cloud::dropbox) {
        request.method = "POST";
        request.headers.add("content-type", "application/json");
        // Dropbox's account call is a POST without arguments, which it expects as the JSON value
        // null.
        request.body = toBytes("null");
    }
    HttpResponse answer;
    try {
        answer = co_await drive().http.send(std::move(request));
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    if (answer.status != 200) co_return std::nullopt;
    const auto object = cloud::jsonObjectOf(answer.body);
    // Dropbox puts "email" at the top level and the display name inside "name"; the other answer
    // nests both under "user". The email address is preferred in either case.
    if (provider == cloud::dropbox) {
        if (auto email = stringAt(object, "email")) co_return email;
        const auto name = object.find("name");
        if (name != object.end() && name->is_object()) co_return stringAt(*name, "display_name");
        co_return std::nullopt;
    }
    const auto user = object.find("user");
    if (user == object.end() || !user->is_object()) co_return std::nullopt;
    if (auto email = stringAt(*user, "emailAddress")) co_return email;
    co_return stringAt(*user, "displayName");
}

Task<Json> ShellCloud::signOut() {
    auto& parts = drive();
    cancelSignIn();
    if (const auto provider = storedProvider()) {
        if (const auto tokens = readTokens(*provider)) {
            HttpRequest request;
            request.method = "POST";
            // The refresh token is preferred, since revoking just the access token could leave the
            // longer-lived grant usable.
            request.url = cloud::revokeUrl(*provider, tokens->refreshToken.value_or(tokens->accessToken));
            if (*provider == cloud::dropbox)
                request.headers.add("authorization", "Bearer " + tokens->accessToken);
            try {
                co_await parts.http.send(std::move(request));
            } catch (const Cancelled&) {
                throw;
            } catch (const std::exception&) {
                // Being unable to reach the provider does not keep the user signed in: the local
                // tokens and entries are removed all the same.
                log.info({"the revocation of ", Log::Public(*provider), " did not go through"});
            }
        }
        deleteTokens(*provider);
    }
    for (const auto* key : {&keys::provider, &keys::account, &keys::reconnect, &keys::offline})
        parts.defaults.remove(*key);
    notify();
    co_return currentStatus();
}

} // namespace quorin
