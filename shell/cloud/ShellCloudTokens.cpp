/*
 * Keeps the provider's tokens in the keychain and hands out an access token that is still good.
 * validAccessToken returns the stored one while enough time is left, and otherwise joins or starts
 * the provider's single refresh. runRefresh carries that out apart from its callers and passes the
 * one result to all waiters. The refreshing map, keyed by provider, is what lets callers find a
 * refresh already under way.
 */
#include "platform/Awaitables.hpp"
#include "platform/Log.hpp"
#include "shell/CloudError.hpp"
#include "shell/ShellCloud.hpp"
#include "shell/cloud/CloudDefaultsKeys.hpp"

namespace quorin {
namespace {

const Log log("com.quorin.shell", "cloud");

// Wall-clock time, because expiresAt is stored and must still make sense after a restart.
double nowMs(const Clock& clock) {
    return std::chrono::duration<double, std::milli>(clock.wallNow().time_since_epoch()).count();
}

} // namespace

// The provider's refresh under way, and the callers waiting for it.
struct ShellCloud::Refresh {
    std::vector<ReplyOnce<std::string>> waiters;
};

std::optional<cloud::Tokens> ShellCloud::readTokens(const std::string& provider) const {
    const auto data = drive().keychain.keychainReadData(keychainServices::cloudTokens, provider);
    // A missing entry and an undecodable one look the same to callers: no tokens.
    return data ? cloud::decodeTokens(*data) : std::nullopt;
}

void ShellCloud::storeTokens(const std::string& provider, const cloud::Tokens& tokens) const {
    // A refused write is only logged, so the caller goes on with the tokens it holds.
    if (!drive().keychain.keychainWriteData(keychainServices::cloudTokens, provider,
                                            cloud::encodeTokens(tokens)))
        log.error({"the keychain refused the tokens of ", Log::Public(provider)});
}

void ShellCloud::deleteTokens(const std::string& provider) const {
    drive().keychain.keychainDelete(keychainServices::cloudTokens, provider);
}

Task<cloud::Tokens> ShellCloud::requestTokens(std::string provider, cloud::FormFields fields,
                                              std::optional<std::string> earlierRefreshToken) {
    auto& parts = drive();
    HttpRequest request;
    request.method = "POST";
    request.url = cloud::tokenUrl(provider);
    request.headers = {{"content-type", "application/x-www-form-urlencoded"}, {"accept", "application/json"}};
    request.body = toBytes(cloud::formEncode(fields));
    HttpResponse answer;
    try {
        answer = co_await parts.http.send(std::move(request));
    } catch (const HttpError&) {
        // Only transport failures become "offline"; an answer with an error status is judged by
        // tokensFromAnswer.
        throw CloudError("offline", "Can't reach " + cloud::displayName(provider) + ".");
    }
    co_return cloud::tokensFromAnswer(provider, answer.status, answer.body, earlierRefreshToken,
                                      nowMs(parts.clock));
}

Task<std::string> ShellCloud::validAccessToken(std::string provider, bool force) {
    auto& parts = drive();
    const auto tokens = readTokens(provider);
    if (!tokens) needsReconnect(provider);
    // With 90 seconds left the stored token is returned; with exactly 60 it is refreshed. force
    // skips this test, for a token the provider has just answered with 401.
    if (!force && tokens->expiresAt - nowMs(parts.clock) > cloud::refreshMarginMs)
        co_return tokens->accessToken;
    auto& entry = refreshing[provider];
    // The first caller creates the entry and starts the refresh, and later ones just add
    // themselves as waiters. Three requests at once thus send one refresh, not three.
    if (!entry) {
        entry = std::make_shared<Refresh>();
        spawn(parts.loop, runRefresh(shared_from_this(), provider, *tokens, entry));
    }
    auto wait = [refresh = entry](ReplyOnce<std::string> reply) {
        refresh->waiters.push_back(std::move(reply));
    };
    co_return co_await awaitReply<std::string>(parts.loop, wait);
}

// Runs on its own, so a waiter that gives up leaves the others their answer.
Task<void> ShellCloud::runRefresh(std::shared_ptr<ShellCloud> self, std::string provider,
                                  cloud::Tokens tokens, std::shared_ptr<Refresh> refresh) {
    std::optional<std::string> token;
    std::exception_ptr failure;
    try {
        token = co_await self->refreshTokens(provider, std::move(tokens));
    } catch (...) {
        failure = std::current_exception();
    }
    // Erased before the waiters are answered, so a caller arriving from now on starts a new
    // refresh instead of joining a finished one. The shared pointer parameter keeps the waiter
    // list alive.
    self->refreshing.erase(provider);
    for (const auto& waiter : refresh->waiters) {
        // Either token or failure is set, never both, so each waiter gets a value or the same
        // exception.
        if (token)
            waiter(*token);
        else
            waiter.fail(failure);
    }
}

Task<std::string> ShellCloud::refreshTokens(std::string provider, cloud::Tokens tokens) {
    if (!tokens.refreshToken)
        throw CloudError("reconnect", cloud::displayName(provider) + " needs to be connected again.");
    cloud::FormFields fields{{"grant_type", "refresh_token"},
                             {"refresh_token", *tokens.refreshToken},
                             {"client_id", cloud::clientId(drive().clientIds, provider)}};
    std::optional<cloud::Tokens> renewed;
    std::optional<CloudError> refused;
    try {
        // Passes the current refresh token along, since an answer may omit a new one.
        renewed = co_await requestTokens(provider, std::move(fields), tokens.refreshToken);
    } catch (const CloudError& error) {
        // Only a refusal by the provider ends the connection. "offline" and "protocol" go to the
        // waiters with the stored tokens untouched, so a later call can try again.
        if (error.code != "reconnect") throw;
        refused = error;
    }
    if (refused) {
        log.info({"the refresh of ", Log::Public(provider), " was refused"});
        deleteTokens(provider);
        setFlag(cloud::defaultsKeys::reconnect, true);
        notify();
        throw *refused;
    }
    // Stored before the access token is returned, as the answer may have replaced the refresh
    // token too.
    storeTokens(provider, *renewed);
    co_return renewed->accessToken;
}

} // namespace quorin
