#include "shell/background/AccountPolling.hpp"

#include "shell/Url.hpp"
#include "shell/background/BackgroundSync.hpp"
#include "shell/background/JwtExpiry.hpp"
#include "shell/background/UnreadQuery.hpp"
#include "shell/places/PlaceIds.hpp"
#include "shell/servers/ShellServer.hpp"

#include <utility>

namespace quorin::background {
namespace {

constexpr Seconds firstPollDelay{5};
// A token is not used in its last minute.
constexpr Seconds tokenMargin{60};
// How long a token without a readable expiry is used.
constexpr Seconds tokenWithoutExpiry{300};

WallMoment::duration wallSpan(Seconds seconds) {
    return std::chrono::duration_cast<WallMoment::duration>(seconds);
}

} // namespace

AccountPolling::AccountPolling(RunLoop& loop, const Clock& clock, PollingServices services,
                               Seconds pollInterval, BackgroundSync& sync)
    : loop(loop), clock(clock), services(std::move(services)), interval(pollInterval), sync(sync),
      calls(loop) {}

AccountPolling::~AccountPolling() {
    stopping.cancel();
}

void AccountPolling::start() {
    schedulePolling();
    calls.after(firstPollDelay, [this] { pollAccounts(); });
}

void AccountPolling::stop() {
    poll.reset();
}

std::optional<Seconds> AccountPolling::timerInterval() const {
    if (!poll) return std::nullopt;
    return poll->interval();
}

void AccountPolling::schedulePolling() {
    if (!becameActive) {
        // Activity changes matter only while polling is on.
        becameActive = services.activity.onDidBecomeActive([this] {
            if (poll) schedulePolling();
        });
        resignedActive = services.activity.onDidResignActive([this] {
            if (poll) schedulePolling();
        });
    }
    const bool active = services.activity.isActive();
    const auto every = pollInterval(interval, active);
    if (!poll || poll->interval() != every)
        poll = std::make_unique<RepeatingTimer>(loop, every, [this] { pollAccounts(); });
    if (active && lastPollAt && Seconds(clock.monotonicNow() - *lastPollAt) >= interval) pollAccounts();
}

void AccountPolling::pollAccounts() {
    if (polling || services.offline()) return;
    const auto fallback = defaultBackendURL();
    std::vector<std::string> accounts;
    for (const auto& place : sync.wanted()) {
        if (places::accountUserId(place)) accounts.push_back(place);
    }
    if (accounts.empty()) return;
    lastPollAt = clock.monotonicNow();
    polling = true;
    spawn(loop, pollEach(std::move(accounts), fallback, stopping));
}

Task<void> AccountPolling::pollEach(std::vector<std::string> accounts, std::optional<std::string> fallback,
                                    CancelToken gone) {
    // The task starts from the loop, so this may already be gone by then.
    gone.throwIfCancelled();
    for (const auto& place : accounts) {
        const auto userId = *places::accountUserId(place);
        const auto backend = backendFor(place, fallback);
        if (!backend) continue;
        const auto count = co_await fetchUnread(userId, place, *backend);
        gone.throwIfCancelled();
        if (!count) continue;
        const auto previous = unread.find(place);
        const bool grew = previous != unread.end() && previous->second < *count;
        unread[place] = *count;
        services.places.updateAccount(place, json::Json{{"unread", *count}});
        if (grew && !sync.isAwake(place)) sync.wake(place, reason::notification);
    }
    polling = false;
}

std::optional<std::string> AccountPolling::backendFor(const std::string& place,
                                                      const std::optional<std::string>& fallback) {
    const auto state = services.places.loadState();
    const auto userId = places::accountUserId(place);
    const auto* account = userId ? places::findAccount(state, *userId) : nullptr;
    if (account && account->server) {
        if (const auto server = serverFromJson(*account->server)) {
            const auto convex = server->active
                                    ? ShellServer::rebased(*server, *server->active, server->urls.convex)
                                    : server->urls.convex;
            if (auto address = backendAddress(convex)) return address;
        }
    }
    return fallback;
}

Task<std::optional<std::int64_t>> AccountPolling::fetchUnread(std::string userId, std::string place,
                                                              std::string backend) {
    const auto gone = stopping;
    const auto token = co_await backendToken(userId, place);
    gone.throwIfCancelled();
    if (!token) co_return std::nullopt;
    auto request = unreadRequest(backend, *token);
    request.cancel = gone;
    HttpResponse response;
    try {
        response = co_await services.http.send(std::move(request));
    } catch (const HttpError&) {
        co_return std::nullopt;
    }
    gone.throwIfCancelled();
    if (response.status == 401 || response.status == 403) {
        cachedTokens.erase(place);
        co_return std::nullopt;
    }
    co_return unreadCount(response);
}

Task<std::optional<std::string>> AccountPolling::backendToken(std::string userId, std::string place) {
    const auto gone = stopping;
    if (const auto cached = cachedTokens.find(place);
        cached != cachedTokens.end() && cached->second.until > clock.wallNow())
        co_return cached->second.jwt;
    std::optional<std::string> token;
    try {
        token = co_await services.accountBackendToken(userId);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        token.reset();
    }
    gone.throwIfCancelled();
    if (!token) co_return std::nullopt;
    const auto expiry = jwtExpiry(*token);
    const auto until =
        expiry ? *expiry - wallSpan(tokenMargin) : clock.wallNow() + wallSpan(tokenWithoutExpiry);
    cachedTokens[place] = CachedToken{*token, until};
    co_return token;
}

std::optional<std::string> AccountPolling::defaultBackendURL() const {
    const auto info = services.buildFile();
    if (!info || !info->is_object()) return std::nullopt;
    const auto found = info->find("convexUrl");
    if (found == info->end() || !found->is_string()) return std::nullopt;
    const auto text = found->get<std::string>();
    const auto url = parseUrl(text);
    if (!url || (url->scheme != "https" && url->scheme != "http")) return std::nullopt;
    return backendAddress(text);
}

void AccountPolling::keepOnly(const std::set<std::string>& wanted) {
    std::erase_if(unread, [&](const auto& entry) { return !wanted.contains(entry.first); });
}

} // namespace quorin::background
