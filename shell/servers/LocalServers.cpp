/*
 * Lists self-hosted servers found by browsing the local network. A listing starts a browse or
 * prolongs the running one; the browser's handler replaces the results, and the listing turns them
 * into entries, resolving the services whose TXT data has no usable URL. Handlers and timers hold
 * weak pointers, so they do not keep the instance alive.
 */
#include "shell/servers/LocalServers.hpp"

#include "platform/Awaitables.hpp"
#include "shell/servers/ServerName.hpp"
#include "shell/servers/ShellServer.hpp"

#include <algorithm>
#include <regex>
#include <utility>

namespace quorin {
namespace {

// The whole value must match; a malformed one is treated like a missing one.
std::optional<std::string> matching(const std::map<std::string, std::string>& txt, const std::string& key,
                                    const std::regex& pattern) {
    const auto value = txt.find(key);
    if (value == txt.end() || !std::regex_match(value->second, pattern)) return std::nullopt;
    return value->second;
}

// "http://host:port" of a resolved address, for the address rules to judge.
std::optional<std::string> addressOrigin(const ServiceAddress& address) {
    std::string host = address.host.substr(0, address.host.find('%'));
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return ShellServer::normalizedOrigin("http://" + host + ":" + std::to_string(address.port));
}

} // namespace

json::Json localServerJson(const LocalServerEntry& entry) {
    return {{"name", entry.name},
            {"origin", entry.origin},
            {"serverId", entry.serverId ? json::Json(*entry.serverId) : json::Json(nullptr)},
            {"version", entry.version ? json::Json(*entry.version) : json::Json(nullptr)}};
}

LocalServers::LocalServers(RunLoop& loop, std::shared_ptr<ServiceBrowser> browser)
    : loop(loop), browser(std::move(browser)) {}

LocalServers::~LocalServers() {
    if (stopTimer) loop.cancel(stopTimer);
}

std::optional<LocalServerEntry> LocalServers::serverEntry(const std::string& serviceName,
                                                          const std::map<std::string, std::string>& txt,
                                                          const std::optional<std::string>& resolvedOrigin) {
    std::optional<std::string> origin;
    if (const auto url = txt.find("url"); url != txt.end())
        origin = ShellServer::normalizedOrigin(url->second);
    // Reached with no origin both when "url" is absent and when it is present but unusable.
    if (!origin && resolvedOrigin) origin = ShellServer::normalizedOrigin(*resolvedOrigin);
    if (!origin) return std::nullopt;
    LocalServerEntry entry;
    entry.origin = *origin;
    const auto name = txt.find("name");
    entry.name = trimmedServerName(name == txt.end() ? "" : name->second);
    // An announced name that is blank after trimming gives way to the service name.
    if (entry.name.empty()) entry.name = trimmedServerName(serviceName);
    static const std::regex idPattern("^[a-z0-9]{1,32}$");
    static const std::regex versionPattern("^[0-9A-Za-z.+-]{1,40}$");
    entry.serverId = matching(txt, "id", idPattern);
    entry.version = matching(txt, "v", versionPattern);
    return entry;
}

Task<std::vector<LocalServerEntry>> LocalServers::list(std::chrono::nanoseconds wait) {
    const auto self = shared_from_this();
    if (startBrowsing()) co_await sleepFor(loop, wait);
    // A copy, because resolving below suspends, and meanwhile the browser may replace the results
    // or the timer may clear them.
    const auto found = results;
    std::vector<LocalServerEntry> entries;
    for (const auto& service : found) {
        std::optional<LocalServerEntry> entry;
        const auto url = service.txt.find("url");
        if (url != service.txt.end() && ShellServer::normalizedOrigin(url->second)) {
            entry = serverEntry(service.name, service.txt, std::nullopt);
        } else {
            const auto origin = co_await resolve(service);
            entry = serverEntry(service.name, service.txt, origin);
        }
        // The first service with an origin wins; a later one announcing the same origin is
        // dropped, even under another name.
        if (entry && std::none_of(entries.begin(), entries.end(),
                                  [&](const LocalServerEntry& kept) { return kept.origin == entry->origin; }))
            entries.push_back(std::move(*entry));
    }
    co_return entries;
}

bool LocalServers::startBrowsing() {
    // Each call outdates the earlier timers. The callback compares its number with the current
    // one, so an old timer that still runs cannot end a browse that was prolonged.
    const auto current = ++generation;
    if (stopTimer) loop.cancel(stopTimer);
    stopTimer = loop.postAfter(browseFor, [weak = weak_from_this(), current] {
        const auto self = weak.lock();
        if (!self || self->generation != current) return;
        self->stopTimer = 0;
        self->stopBrowsing();
    });
    // A browse is already running, so only its end has moved and the caller need not wait.
    if (browse) return false;
    // A failing browser is ended after its handler has returned, never from inside it.
    browse = browser->browse(
        serviceType,
        [weak = weak_from_this()](std::vector<FoundService> services) {
            if (const auto self = weak.lock()) self->results = std::move(services);
        },
        [weak = weak_from_this(), &loop = loop] {
            loop.post([weak] {
                if (const auto self = weak.lock()) self->stopBrowsing();
            });
        });
    return true;
}

// Clearing the results keeps services from an ended browse out of the next one. The resolved
// origins stay.
void LocalServers::stopBrowsing() {
    browse.reset();
    results.clear();
}

// Holds no pointer to the instance itself; it relies on list, which keeps one across the wait. A
// remembered origin is used for the rest of the instance's life, even if the service later moves.
Task<std::optional<std::string>> LocalServers::resolve(FoundService service) {
    if (const auto known = resolved.find(service.name); known != resolved.end()) co_return known->second;
    const auto start = [&](ReplyOnce<std::optional<ServiceAddress>> reply) {
        browser->resolve(service, resolveLimit,
                         [reply](std::optional<ServiceAddress> address) { reply(address); });
        // The loop's own timer answers with nothing after the same limit, so the wait ends even if
        // the browser never replies.
        loop.postAfter(resolveLimit, [reply] { reply(std::nullopt); });
    };
    const auto address = co_await awaitReply<std::optional<ServiceAddress>>(loop, start);
    if (!address) co_return std::nullopt;
    auto origin = addressOrigin(*address);
    if (origin) resolved[service.name] = *origin;
    co_return origin;
}

} // namespace quorin
