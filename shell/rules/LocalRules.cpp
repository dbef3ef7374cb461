#include "shell/rules/LocalRules.hpp"

#include "platform/Awaitables.hpp"
#include "shell/ContentRules.hpp"
#include "shell/places/PlaceIds.hpp"
#include "shell/servers/ShellServer.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <exception>
#include <set>
#include <utility>

namespace quorin {
namespace {

constexpr std::string_view prefixes[] = {"^https?://", "^wss?://"};
// Anything up to the host's first label, which ends in a dot.
constexpr std::string_view anySubdomain = "[^/]*\\.";
// The host must end where a port or a path begins.
constexpr std::string_view hostEnd = "[:/]";

// The product's web domain, then the backend's cloud and site domains.
std::string domainPattern(std::size_t index) {
    return escapedPattern(ShellServer::hostedDomains.at(index));
}

} // namespace

std::string escapedPattern(std::string_view text) {
    static constexpr std::string_view special = "\\^$.|?*+()[]{}";
    std::string escaped;
    for (const char c : text) {
        if (special.find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string localRulesJSON(std::string_view serviceHost) {
    std::string host(serviceHost);
    std::ranges::transform(host, host.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::vector<std::string> hosts = {domainPattern(0), std::string(anySubdomain) + domainPattern(0),
                                      std::string(anySubdomain) + domainPattern(1),
                                      std::string(anySubdomain) + domainPattern(2)};
    if (!host.empty()) hosts.push_back(escapedPattern(host));

    std::set<std::string> patterns;
    for (const auto prefix : prefixes)
        for (const auto& pattern : hosts)
            patterns.insert(std::string(prefix) + pattern + std::string(hostEnd));

    // Members in the order the format shows them; no spaces.
    auto rules = nlohmann::ordered_json::array();
    for (const auto& pattern : patterns)
        rules.push_back({{"trigger", {{"url-filter", pattern}, {"url-filter-is-case-sensitive", false}}},
                         {"action", {{"type", "block"}}}});
    return rules.dump();
}

Task<std::shared_ptr<ContentRuleList>> compileLocalRules(RunLoop& loop, std::string serviceHost,
                                                         ContentRuleStore* store) {
    co_return co_await compileContentRuleList(loop, std::string(localRulesName), localRulesJSON(serviceHost),
                                              store);
}

struct LocalRulesAhead::Compilation {
    std::string serviceHost;
    bool done = false;
    std::shared_ptr<ContentRuleList> list;
    std::exception_ptr error;
    std::vector<ReplyOnce<void>> waiting;
};

LocalRulesAhead::LocalRulesAhead(RunLoop& loop, std::string serviceHost, ContentRuleStore* store)
    : loop(loop), store(store), begun(std::make_shared<Compilation>()) {
    begun->serviceHost = std::move(serviceHost);
    spawn(loop, run(loop, store, begun));
}

Task<void> LocalRulesAhead::run(RunLoop& loop, ContentRuleStore* store,
                                std::shared_ptr<Compilation> compilation) {
    try {
        compilation->list = co_await compileLocalRules(loop, compilation->serviceHost, store);
    } catch (...) {
        compilation->error = std::current_exception();
    }
    compilation->done = true;
    for (auto& waiter : std::exchange(compilation->waiting, {}))
        waiter();
}

Task<std::shared_ptr<ContentRuleList>> LocalRulesAhead::list(std::string serviceHost) {
    const auto compilation = begun;
    if (serviceHost != compilation->serviceHost)
        co_return co_await compileLocalRules(loop, std::move(serviceHost), store);
    if (!compilation->done) {
        auto wait = [compilation](ReplyOnce<void> reply) {
            compilation->waiting.push_back(std::move(reply));
        };
        co_await awaitReply<void>(loop, wait);
    }
    if (compilation->error) std::rethrow_exception(compilation->error);
    co_return compilation->list;
}

std::vector<std::shared_ptr<ContentRuleList>> ruleListsFor(const std::shared_ptr<ContentRuleList>& localRules,
                                                           const std::optional<std::string>& place,
                                                           ViewRole) {
    if (place != places::libraryPlace || !localRules) return {};
    return {localRules};
}

void configureWebView(WebViewSetup& setup, const std::optional<std::string>&, ViewRole role) {
    // A hidden library view elsewhere is also meant to be neither suspended nor slowed at the
    // process level. WebKitGTK never suspends or throttles a hidden page's web process, and has
    // no setting for it, so there is nothing to set for the place: only the page's own timer
    // throttling, which it does have, is turned off, and only for the views that work unseen.
    if (role == ViewRole::runner || role == ViewRole::menuNote) setup.hiddenPageThrottling = false;
}

} // namespace quorin
