/*
 * Decides what a proxied account request may reach and carry, and what its answer may show. A path
 * goes through resolveProxyPath, which tests it as text, resolves it against the base and tests
 * the result again. Request headers pass only if they are on an allow list, while response headers
 * pass unless they are on a hidden list. redactSecrets cuts known secrets out of a text in several
 * spellings. GLib does the address parsing, with escapes left undecoded.
 */
#include "shell/accounts/ProxyRules.hpp"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <regex>

namespace quorin::accounts {

namespace {

using GText = std::unique_ptr<gchar, decltype(&g_free)>;

// Changes ASCII letters only, whatever the locale, which suits header names.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool startsWithAuthPath(std::string_view path) {
    return path.starts_with("/api/auth/");
}

struct UriParts {
    std::optional<std::string> scheme;
    std::optional<std::string> userinfo;
    std::optional<std::string> host;
    int port = -1;
    std::string path;
};

std::optional<UriParts> split(const std::string& uri) {
    gchar *scheme = nullptr, *userinfo = nullptr, *host = nullptr, *path = nullptr;
    gint port = -1;
    const bool ok = g_uri_split(uri.c_str(), G_URI_FLAGS_ENCODED, &scheme, &userinfo, &host, &port, &path,
                                nullptr, nullptr, nullptr);
    // Takes ownership before the result is tested, so the strings are freed on both ways out.
    const GText owners[] = {{scheme, g_free}, {userinfo, g_free}, {host, g_free}, {path, g_free}};
    if (!ok) return std::nullopt;
    const auto part = [](const gchar* text) {
        return text ? std::optional<std::string>(text) : std::nullopt;
    };
    return UriParts{part(scheme), part(userinfo), part(host), port, path ? path : ""};
}

bool hasForbiddenCharacter(std::string_view path) {
    return std::ranges::any_of(path, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f || c == '\\';
    });
}

// Refuses the escapes of "/", "\", the null byte and ".". Resolving leaves escapes as they are, so
// a server that decodes "%2e%2e" could otherwise read a parent step that the path check did not
// see.
bool hasForbiddenEscape(const std::string& path) {
    static const std::regex escape("%(2f|5c|00|2e)", std::regex::icase);
    return std::regex_search(path, escape);
}

// Matches a secret written by an encoder stricter than GLib's: "a-b/" first becomes "a-b%2F" and
// then "a%2Db%2F".
std::string percentEncodedAll(const std::string& text) {
    GText escaped(g_uri_escape_string(text.c_str(), nullptr, FALSE), g_free);
    std::string out;
    // GLib leaves "-._~" as they are; every character outside the alphanumerics is escaped here.
    for (const char* c = escaped.get(); *c; ++c) {
        if (*c == '-' || *c == '.' || *c == '_' || *c == '~') {
            static constexpr char digits[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(*c);
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0xf];
        } else {
            out += *c;
        }
    }
    return out;
}

// Gives the first non-empty part between dots, so ".abc.def" gives "abc" and a text of dots alone
// gives the empty text.
std::string firstPiece(const std::string& secret) {
    std::size_t start = 0;
    // After a trailing dot start equals the size, which substr still accepts.
    while (start <= secret.size()) {
        const auto dot = secret.find('.', start);
        const auto piece = secret.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!piece.empty()) return piece;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return {};
}

} // namespace

std::optional<std::string> resolveUrl(std::string_view path, std::string_view base) {
    // GLib reads up to a null byte, which a view need not have, so both texts are copied.
    const std::string ownedBase(base), ownedPath(path);
    GText resolved(g_uri_resolve_relative(ownedBase.c_str(), ownedPath.c_str(), G_URI_FLAGS_ENCODED, nullptr),
                   g_free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

std::optional<std::string> resolveProxyPath(std::string_view path, std::string_view base) {
    // The length is tested first, which bounds the work of the regular expression.
    if (path.size() > maxProxyPathLength || !startsWithAuthPath(path)) return std::nullopt;
    if (hasForbiddenCharacter(path) || hasForbiddenEscape(std::string(path))) return std::nullopt;
    auto candidate = resolveUrl(path, base);
    if (!candidate) return std::nullopt;
    // A fragment is for the client alone and is not part of a request.
    candidate = candidate->substr(0, candidate->find('#'));
    const auto from = split(std::string(base));
    const auto to = split(*candidate);
    if (!from || !to) return std::nullopt;
    // An absent port is -1 on both sides, so a base without a port matches only a result without
    // one.
    if (from->scheme != to->scheme || from->host != to->host || from->port != to->port) return std::nullopt;
    // Resolving removes dot segments, so the prefix is tested again: "/api/auth/../x" passes the
    // first test but becomes "/api/x" and is refused here. Userinfo in the base carries over to
    // the result, so such a base is refused too.
    if (!startsWithAuthPath(to->path) || to->userinfo) return std::nullopt;
    return candidate;
}

HttpHeaders proxyRequestHeaders(const json::Json& headers) {
    HttpHeaders kept;
    if (!headers.is_object()) return kept;
    for (const auto& [name, value] : headers.items()) {
        const auto lower = lowered(name);
        if (std::ranges::find(allowedRequestHeaders, lower) == allowedRequestHeaders.end()) continue;
        if (!value.is_string()) continue;
        const auto& text = value.get_ref<const std::string&>();
        // A line break in a value could begin another header, so that header is dropped while the
        // rest go on.
        if (text.size() > maxProxyHeaderValueLength || text.find_first_of("\r\n") != std::string::npos)
            continue;
        kept.set(lower, text);
    }
    return kept;
}

json::Json proxyResponseHeaders(const HttpHeaders& headers) {
    auto visible = json::Json::object();
    for (const auto& [name, value] : headers.fields()) {
        const auto lower = lowered(name);
        if (std::ranges::find(hiddenResponseHeaders, lower) != hiddenResponseHeaders.end()) continue;
        // Names that differ only in case share one key, and the last value stays.
        visible[lower] = value;
    }
    return visible;
}

std::string redactSecrets(std::string text, const std::vector<std::optional<std::string>>& secrets) {
    std::vector<std::string> candidates;
    for (const auto& secret : secrets) {
        if (!secret) continue;
        // Candidates under 16 characters are left out, because short ones could match ordinary
        // text. This also shuts out the empty text, which would be found at the same place forever
        // in the loop below.
        for (auto candidate : {*secret, percentEncodedAll(*secret), firstPiece(*secret)})
            if (candidate.size() >= 16 && std::ranges::find(candidates, candidate) == candidates.end())
                candidates.push_back(std::move(candidate));
    }
    // Longest first, because a secret contains its own first piece: removing the piece before the
    // whole would leave the remainder of the secret in the text.
    std::ranges::stable_sort(candidates, std::greater{}, &std::string::size);
    for (const auto& candidate : candidates)
        for (auto at = text.find(candidate); at != std::string::npos; at = text.find(candidate, at))
            text.erase(at, candidate.size());
    return text;
}

} // namespace quorin::accounts
