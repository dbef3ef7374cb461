/*
 * Reduces typed, stored and reported addresses to one spelling of an origin, and compares, orders
 * and rewrites server records by that spelling. normalizedOrigin is the gate: isUsableURL and
 * originOf split a URL, and bareOrigin sends its scheme, host and port back through the gate, as
 * candidateOrigins does with each hostname. Because equal origins then have equal text, sameServer
 * and rebased can work on plain strings. serverJson and serverFromJson write and read the same
 * keys and have to change together, while placeOriginFromServer derives a page's form from the
 * record without altering it.
 */
#include "shell/servers/ShellServer.hpp"

#include <glib.h>

#include <algorithm>
#include <arpa/inet.h>
#include <charconv>
#include <memory>
#include <regex>

namespace quorin {
namespace {

// The parts of a URL as GLib splits it; the host comes without IPv6 brackets.
struct UrlParts {
    std::string scheme;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> host;
    // -1 when the URL names no port, which normalizedOrigin keeps apart from an explicit 0.
    int port = -1;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

// Takes ownership of a GLib string and frees it after copying. Null becomes nullopt while "" stays
// a value, so a URL ending in a bare "?" still counts as having a query.
std::optional<std::string> taken(gchar* text) {
    if (!text) return std::nullopt;
    std::string value(text);
    g_free(text);
    return value;
}

std::optional<UrlParts> splitUrl(const std::string& text) {
    gchar *scheme = nullptr, *user = nullptr, *password = nullptr, *host = nullptr, *path = nullptr,
          *query = nullptr, *fragment = nullptr;
    gint port = -1;
    // HAS_PASSWORD splits "user:password" into two parts, and ENCODED leaves percent escapes as
    // written, so an escaped character in a host reaches the host pattern as "%" and is refused
    // there.
    const auto flags = static_cast<GUriFlags>(G_URI_FLAGS_HAS_PASSWORD | G_URI_FLAGS_ENCODED);
    if (!g_uri_split_with_user(text.c_str(), flags, &scheme, &user, &password, nullptr, &host, &port, &path,
                               &query, &fragment, nullptr))
        return std::nullopt;
    UrlParts parts;
    parts.scheme = taken(scheme).value_or("");
    parts.user = taken(user);
    parts.password = taken(password);
    parts.host = taken(host);
    parts.port = port;
    parts.path = taken(path).value_or("");
    parts.query = taken(query);
    parts.fragment = taken(fragment);
    return parts;
}

// Lowers ASCII letters only, whatever the locale; the bytes of other UTF-8 characters pass
// unchanged.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return g_ascii_tolower(c); });
    return out;
}

bool isSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view trimmed(std::string_view text, bool (*space)(unsigned char)) {
    while (!text.empty() && space(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && space(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A colon left in a host means IPv6, since the port has been split off by now; without brackets
// the address would run into a port appended after it.
std::string withBrackets(const std::string& host) {
    return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

// "scheme://host[:port]" from the parts alone, for normalising.
std::optional<std::string> bareOrigin(const UrlParts& parts) {
    if (parts.scheme.empty() || !parts.host || parts.host->empty()) return std::nullopt;
    std::string text = lower(parts.scheme) + "://" + withBrackets(*parts.host);
    if (parts.port >= 0) text += ":" + std::to_string(parts.port);
    return ShellServer::normalizedOrigin(text);
}

// The host of a normalised origin, without brackets.
std::string originHost(std::string_view origin) {
    auto rest = origin.substr(origin.find("://") + 3);
    if (!rest.empty() && rest.front() == '[') return std::string(rest.substr(1, rest.find(']') - 1));
    return std::string(rest.substr(0, rest.find(':')));
}

// Empty pieces are left out, so "1..2" gives "1" and "2". The views point into the text, which
// must outlive them. At the last piece, end is the text's size, and start then moves past it and
// ends the loop.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = std::min(text.find(separator, start), text.size());
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

} // namespace

// Written in lower case and without a leading dot: isHostedService compares a lowered host with
// them and puts the dot in front itself for subdomains.
const std::array<std::string_view, 3> ShellServer::hostedDomains = {"quorin.com", "convex.cloud",
                                                                    "convex.site"};

ShellServer::Problem ShellServer::Problem::badAddress() {
    return {
        "bad_address",
        "That isn't an address Quorin can use. Use https, or http only for an address on your home network."};
}
ShellServer::Problem ShellServer::Problem::unreachable() {
    return {"unreachable",
            "Quorin couldn't reach that server. Check the address and that the server is running."};
}
ShellServer::Problem ShellServer::Problem::notQuorin() {
    return {"not_quorin", "That address isn't a Quorin server."};
}
ShellServer::Problem ShellServer::Problem::quorinCloud() {
    return {"quorin_cloud", "That's Quorin Cloud. Sign in with Quorin Cloud instead."};
}
ShellServer::Problem ShellServer::Problem::appOutdated() {
    return {"app_outdated", "This server needs a newer Quorin. Update Quorin, then try again."};
}
ShellServer::Problem ShellServer::Problem::serverOutdated() {
    return {"server_outdated",
            "This server is too old for this app. Ask the person who runs this server to update it."};
}
ShellServer::Problem ShellServer::Problem::needsSetup() {
    return {"needs_setup",
            "This server isn't set up yet. Open its address in a browser to finish setting it up."};
}

std::optional<std::string> ShellServer::normalizedOrigin(std::string_view address) {
    const auto text = trimmed(address, isSpace);
    // With an explicit length, g_utf8_validate also refuses NUL bytes, which would otherwise cut
    // the text short when splitUrl passes it on as a C string.
    if (text.empty() || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return std::nullopt;
    if (g_utf8_strlen(text.data(), static_cast<gssize>(text.size())) > 300) return std::nullopt;
    if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return isSpace(c); }))
        return std::nullopt;
    std::string full(text);
    // This has to come before the split, because in "nas.local:8443" the part before the colon
    // would otherwise be taken for a scheme.
    if (full.find("://") == std::string::npos) full = "https://" + full;
    const auto parts = splitUrl(full);
    if (!parts) return std::nullopt;
    const auto scheme = lower(parts->scheme);
    if (scheme != "https" && scheme != "http") return std::nullopt;
    if (!parts->host || parts->host->empty()) return std::nullopt;
    // Presence is what counts, so even an empty query or fragment is refused.
    if (parts->user || parts->password || parts->query || parts->fragment) return std::nullopt;
    if (!parts->path.empty() && parts->path != "/") return std::nullopt;
    auto host = trimmed(*parts->host, [](unsigned char c) { return c == '[' || c == ']'; });
    const auto name = lower(host);
    static const std::regex hostPattern("^[a-z0-9.:-]+$");
    // The pattern needs at least one character, which is what makes front() and back() below
    // valid. It also limits names to ASCII, so an international name passes only in its "xn--"
    // form.
    if (!std::regex_match(name, hostPattern)) return std::nullopt;
    if (name.front() == '.' || name.back() == '.' || name.find("..") != std::string::npos)
        return std::nullopt;
    if (scheme == "http" && !isHomeNetworkHost(name)) return std::nullopt;
    int port = parts->port;
    if (port == 0 || port > 65535) return std::nullopt;
    // Dropping the default port gives an origin one spelling with and without it; the string
    // comparisons elsewhere depend on that.
    if ((scheme == "https" && port == 443) || (scheme == "http" && port == 80)) port = -1;
    std::string origin = scheme + "://" + withBrackets(name);
    if (port > 0) origin += ":" + std::to_string(port);
    return origin;
}

// Accepts exactly four decimal pieces of one to three digits, each up to 255. "10.0.0" ends with a
// count of 3 and "1.2.3.4.5" meets the count of 4 too early, so both give nothing. The three-digit
// limit also keeps from_chars from overflowing.
std::optional<std::array<int, 4>> ShellServer::ipv4Octets(std::string_view host) {
    std::array<int, 4> octets{};
    std::size_t count = 0, start = 0;
    while (true) {
        const auto end = std::min(host.find('.', start), host.size());
        const auto piece = host.substr(start, end - start);
        if (count == 4 || piece.empty() || piece.size() > 3) return std::nullopt;
        if (!std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        int value = 0;
        std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (value > 255) return std::nullopt;
        octets[count++] = value;
        if (end == host.size()) break;
        start = end + 1;
    }
    if (count != 4) return std::nullopt;
    return octets;
}

// Expects a host without brackets or port. normalizedOrigin uses the answer to decide whether
// plain http is allowed, so widening a range here widens what may be reached without TLS.
bool ShellServer::isHomeNetworkHost(std::string_view host) {
    const auto name = lower(host);
    if (name == "localhost" || endsWith(name, ".local") || endsWith(name, ".localhost")) return true;
    if (const auto octets = ipv4Octets(name)) {
        const auto [a, b, c, d] = *octets;
        (void)c;
        (void)d;
        return a == 10 || a == 127 || (a == 100 && b >= 64 && b <= 127) || (a == 169 && b == 254) ||
               (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
    }
    if (name.find(':') != std::string::npos) {
        in6_addr address{};
        if (inet_pton(AF_INET6, name.c_str(), &address) != 1) return false;
        const auto* bytes = address.s6_addr;
        // The mask ignores the lowest bit, so first bytes 0xfc and 0xfd both match, the unique
        // local range.
        if ((bytes[0] & 0xfe) == 0xfc) return true;
        // Only the top two bits of the second byte are compared: febf::1 matches (0xbf & 0xc0 is
        // 0x80), fec0::1 does not.
        if (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80) return true;
        return IN6_IS_ADDR_LOOPBACK(&address);
    }
    static const std::regex singleLabel("^[a-z0-9-]+$");
    return name.find('.') == std::string::npos && std::regex_match(name, singleLabel);
}

// Stricter than originOf about the same URL: credentials, a query or a fragment make it unusable
// here, while originOf leaves them out along with the path.
bool ShellServer::isUsableURL(std::string_view url) {
    if (url.size() > 500 || (g_utf8_validate(url.data(), static_cast<gssize>(url.size()), nullptr) &&
                             g_utf8_strlen(url.data(), static_cast<gssize>(url.size())) > 500))
        return false;
    const auto parts = splitUrl(std::string(url));
    if (!parts || parts->user || parts->password || parts->query || parts->fragment) return false;
    return bareOrigin(*parts).has_value();
}

std::optional<std::string> ShellServer::originOf(std::string_view url) {
    const auto parts = splitUrl(std::string(url));
    if (!parts) return std::nullopt;
    return bareOrigin(*parts);
}

// Reads the release numbers only: "v1.12.0-beta.2" is cut at the dash, then each piece keeps its
// digits, giving 1, 12, 0. A piece without digits, or with a number too large for 64 bits, counts
// as 0, so the pieces after it keep their positions.
std::vector<std::int64_t> ShellServer::versionParts(std::string_view version) {
    const auto text = trimmed(version, [](unsigned char c) { return c == ' ' || c == '\t'; });
    const auto dashed = pieces(text, '-');
    const auto release = dashed.empty() ? std::string_view() : dashed.front();
    std::vector<std::int64_t> parts;
    for (const auto piece : pieces(release, '.')) {
        std::string digits;
        std::copy_if(piece.begin(), piece.end(), std::back_inserter(digits),
                     [](char c) { return c >= '0' && c <= '9'; });
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        parts.push_back(error == std::errc() && end == digits.data() + digits.size() ? value : 0);
    }
    return parts;
}

// Compares number by number, not as text: "1.10" is newer than "1.9", "1.2" equals "1.2.0", and
// "2.0.0-beta" equals "2.0.0" because versionParts drops the suffix.
int ShellServer::compareVersions(std::string_view a, std::string_view b) {
    const auto left = versionParts(a), right = versionParts(b);
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const auto l = i < left.size() ? left[i] : 0, r = i < right.size() ? right[i] : 0;
        if (l != r) return l < r ? -1 : 1;
    }
    return 0;
}

// Says yes for the configured cloud service, compared by scheme, host and port without its path,
// and for a hosted domain or a subdomain of one. The origin is expected in normalised form, as the
// first comparison is on exact text.
bool ShellServer::isHostedService(std::string_view origin, const std::optional<std::string>& cloudService) {
    if (cloudService) {
        if (const auto parts = splitUrl(*cloudService); parts && parts->host && !parts->host->empty()) {
            std::string hosted =
                (parts->scheme.empty() ? "https" : lower(parts->scheme)) + "://" + withBrackets(*parts->host);
            if (parts->port >= 0) hosted += ":" + std::to_string(parts->port);
            if (hosted == origin) return true;
        }
    }
    if (origin.find("://") == std::string_view::npos) return false;
    const auto host = lower(originHost(origin));
    return std::any_of(hostedDomains.begin(), hostedDomains.end(), [&](std::string_view domain) {
        // The added dot keeps the match on a label boundary: "x.convex.cloud" matches,
        // "myconvex.cloud" does not.
        return host == domain || endsWith(host, "." + std::string(domain));
    });
}

// Two absent records count as the same, one absent record never does. Otherwise any one match is
// enough: the added origin, the origin of the app URL, or the server id. Two records that both
// lack an id do not match on that ground.
bool ShellServer::sameServer(const std::optional<ShellServer>& a, const std::optional<ShellServer>& b) {
    if (!a || !b) return !a && !b;
    if (a->origin == b->origin) return true;
    const auto appA = originOf(a->urls.app), appB = originOf(b->urls.app);
    if (appA && appB && *appA == *appB) return true;
    return a->serverId && b->serverId && *a->serverId == *b->serverId;
}

std::vector<std::string> ShellServer::candidateOrigins(const ShellServer& server) {
    std::vector<std::string> named;
    for (const auto& hostname : server.hostnames)
        if (auto origin = normalizedOrigin("https://" + hostname)) named.push_back(std::move(*origin));
    static const std::regex dashedAddress("^\\d{1,3}-\\d{1,3}-\\d{1,3}-\\d{1,3}$");
    std::vector<std::string> ordered;
    for (const auto& origin : named) {
        const auto host = originHost(origin);
        const auto labels = pieces(host, '.');
        if (host.find('.') != std::string::npos && !labels.empty() &&
            std::regex_match(std::string(labels.front()), dashedAddress))
            ordered.push_back(origin);
    }
    ordered.push_back(server.origin);
    // This adds the dashed names a second time; the loop below keeps the first occurrence of each
    // origin, so they stay in front.
    ordered.insert(ordered.end(), named.begin(), named.end());
    std::vector<std::string> unique;
    for (auto& origin : ordered)
        if (std::find(unique.begin(), unique.end(), origin) == unique.end())
            unique.push_back(std::move(origin));
    return unique;
}

std::string ShellServer::rebased(const ShellServer& server, std::string_view target, std::string_view url) {
    const std::string_view origin = server.origin;
    if (target == origin) return std::string(url);
    if (url == origin || (url.starts_with(origin) && url.size() > origin.size() && url[origin.size()] == '/'))
        return std::string(target) + std::string(url.substr(origin.size()));
    return std::string(url);
}

// Unlike serverJson, this writes a missing serverId as an explicit null, and the URLs it gives
// hold only for the origin in use, so the result can't serve as the stored record.
json::Json placeOriginFromServer(const ShellServer& server) {
    const auto& inUse = server.active ? *server.active : server.origin;
    return {{"origin", inUse},
            {"addedOrigin", server.origin},
            {"name", server.name},
            {"version", server.version},
            {"serverId", server.serverId ? json::Json(*server.serverId) : json::Json(nullptr)},
            {"urls",
             {{"app", ShellServer::rebased(server, inUse, server.urls.app)},
              {"convex", ShellServer::rebased(server, inUse, server.urls.convex)},
              {"convexSite", ShellServer::rebased(server, inUse, server.urls.convexSite)}}}};
}

// The URLs are stored as they are in the record, not moved to the active origin, because rebased
// recognises them by the added origin. An absent serverId or active leaves its key out.
json::Json serverJson(const ShellServer& server) {
    json::Json value = {
        {"origin", server.origin},
        {"name", server.name},
        {"version", server.version},
        {"urls",
         {{"app", server.urls.app}, {"convex", server.urls.convex}, {"convexSite", server.urls.convexSite}}},
        {"hostnames", server.hostnames}};
    if (server.serverId) value["serverId"] = *server.serverId;
    if (server.active) value["active"] = *server.active;
    return value;
}

// All or nothing: one hostname that isn't a string refuses the whole record, and a JsonError
// thrown while reading ends the same way. Only the shape is checked; addresses are not normalised
// again.
std::optional<ShellServer> serverFromJson(const json::Json& value) {
    try {
        if (!value.is_object()) return std::nullopt;
        ShellServer server;
        server.origin = json::requireString(value, "origin");
        server.name = json::requireString(value, "name");
        server.version = json::requireString(value, "version");
        server.serverId = json::optionalString(value, "serverId");
        const auto& urls = json::member(value, "urls");
        if (!urls.is_object()) return std::nullopt;
        server.urls = {json::requireString(urls, "app"), json::requireString(urls, "convex"),
                       json::requireString(urls, "convexSite")};
        const auto& hostnames = json::member(value, "hostnames");
        if (!hostnames.is_array()) return std::nullopt;
        for (const auto& hostname : hostnames) {
            if (!hostname.is_string()) return std::nullopt;
            server.hostnames.push_back(hostname.get<std::string>());
        }
        server.active = json::optionalString(value, "active");
        return server;
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

} // namespace quorin
