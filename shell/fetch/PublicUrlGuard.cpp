/*
 * Decides whether the host may fetch a URL for a page, in two stages. PublicUrlGuard::allows
 * judges the URL by its text and then by what its host resolves to; refusesPeer judges the address
 * a connection is about to use. Both are needed, because the name may resolve differently by the
 * time the connection is made. Hosts and guarded domains are lower-cased before they are compared,
 * and a test origin, once set, loosens both stages.
 */
#include "shell/fetch/PublicUrlGuard.hpp"

#include "platform/HttpPeer.hpp"

#include <glib.h>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

namespace quorin {
namespace {

std::string lowered(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// Matches subdomains only, on a label boundary. With domain "example.com", "shop.example.com" has
// its dot at index 16 - 11 - 1 = 4 and matches, while "badexample.com" has a "d" in that place and
// does not. An empty domain matches nothing.
bool endsWithLabel(std::string_view host, const std::string& domain) {
    return !domain.empty() && host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.';
}

bool isLocalName(std::string_view host) {
    return host == "localhost" || host.ends_with(".localhost") || host.ends_with(".local") ||
           host.ends_with(".internal");
}

struct UriDeleter {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriDeleter>;

// Null when the text is no URI. The password flag makes GLib split the user info, so that allows
// can ask for user and password separately.
UriPtr parse(std::string_view url) {
    const std::string text(url);
    return UriPtr(g_uri_parse(
        text.c_str(), static_cast<GUriFlags>(G_URI_FLAGS_HAS_PASSWORD | G_URI_FLAGS_ENCODED), nullptr));
}

// "scheme://host:port", lower-cased, the port always written.
std::optional<std::string> originOf(std::string_view url) {
    const auto uri = parse(url);
    if (!uri || !g_uri_get_host(uri.get())) return std::nullopt;
    const std::string scheme = lowered(g_uri_get_scheme(uri.get()));
    int port = g_uri_get_port(uri.get());
    if (port < 0) port = scheme == "https" ? 443 : 80;
    return scheme + "://" + lowered(g_uri_get_host(uri.get())) + ":" + std::to_string(port);
}

const std::array<unsigned char, 4> loopback{127, 0, 0, 1};

} // namespace

std::vector<Bytes> resolveWithSystem(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver would list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::vector<Bytes> addresses;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return addresses;
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> freed(found, &::freeaddrinfo);
    for (auto* each = found; each; each = each->ai_next) {
        if (each->ai_family == AF_INET) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(
                &reinterpret_cast<const sockaddr_in*>(each->ai_addr)->sin_addr);
            addresses.emplace_back(bytes, bytes + 4);
        } else if (each->ai_family == AF_INET6) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(
                &reinterpret_cast<const sockaddr_in6*>(each->ai_addr)->sin6_addr);
            addresses.emplace_back(bytes, bytes + 16);
        }
    }
    return addresses;
}

bool resolvesToPrivateAddress(const std::string& host, const HostResolver& resolve) {
    return std::ranges::any_of(resolve(host),
                               [](const Bytes& address) { return isPrivatePeerAddress(address); });
}

PublicUrlGuard::PublicUrlGuard(GuardedDomains domains, HostResolver resolve)
    : domains{lowered(domains.product), lowered(domains.backendApi), lowered(domains.backendSite)},
      resolve(std::move(resolve)) {}

void PublicUrlGuard::allowTestOrigin(std::string origin) {
    testOrigin = originOf(origin);
}

bool PublicUrlGuard::allows(std::string_view url) const {
    if (testOrigin && originOf(url) == testOrigin) return true;
    const auto uri = parse(url);
    if (!uri || lowered(g_uri_get_scheme(uri.get())) != "https") return false;
    const char* rawHost = g_uri_get_host(uri.get());
    const std::string host = lowered(rawHost ? rawHost : "");
    if (host.empty()) return false;
    if (g_uri_get_user(uri.get()) || g_uri_get_password(uri.get())) return false;
    if (host == domains.product || endsWithLabel(host, domains.product)) return false;
    if (endsWithLabel(host, domains.backendApi) || endsWithLabel(host, domains.backendSite)) return false;
    // The checks on the name come before the lookup, so a URL refused by them costs no blocking
    // resolver call.
    if (isLocalName(host)) return false;
    return !resolvesToPrivateAddress(host, resolve);
}

bool PublicUrlGuard::refusesPeer(ByteView address) const {
    if (testOrigin && std::ranges::equal(address, loopback)) return false;
    return isPrivatePeerAddress(address);
}

} // namespace quorin
