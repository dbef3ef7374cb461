/*
 * Decides with GLib's URI parser whether an address is http or https, and where a redirect leads.
 * nextRedirect resolves Location against the answering address, filters the target by scheme and
 * policy, checks the count and builds the next hop. It keeps no state: the caller passes in how
 * many redirects it has followed.
 */
#include "platform/HttpRedirect.hpp"

#include "platform/HttpError.hpp"

#include <glib.h>

#include <memory>

namespace quorin {

namespace {

struct UriUnref {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;

// As libsoup parses request addresses: encoded parts stay as they are, default ports go.
constexpr auto uriFlags =
    static_cast<GUriFlags>(G_URI_FLAGS_HAS_PASSWORD | G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY |
                           G_URI_FLAGS_ENCODED_FRAGMENT | G_URI_FLAGS_SCHEME_NORMALIZE);

UriPtr parse(std::string_view text) {
    const std::string copy(text);
    // c_str() would end at an embedded NUL, and only the front of the address would be checked.
    if (copy.find('\0') != std::string::npos) return nullptr;
    return UriPtr(g_uri_parse(copy.c_str(), uriFlags, nullptr));
}

bool isHttp(GUri* uri) {
    const char* scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    return (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0) && host &&
           *host;
}

bool sameOrigin(GUri* a, GUri* b) {
    // An omitted port and the scheme's default compare equal under uriFlags, so https with and
    // without :443 is one origin.
    return g_ascii_strcasecmp(g_uri_get_scheme(a), g_uri_get_scheme(b)) == 0 &&
           g_ascii_strcasecmp(g_uri_get_host(a), g_uri_get_host(b)) == 0 &&
           g_uri_get_port(a) == g_uri_get_port(b);
}

} // namespace

bool isHttpUrl(std::string_view url) {
    auto uri = parse(url);
    return uri && isHttp(uri.get());
}

std::optional<RedirectHop> nextRedirect(const RedirectPolicy& policy, std::string_view url,
                                        std::string_view method, int status, const HttpHeaders& headers,
                                        int followed) {
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)
        return std::nullopt;
    const auto location = headers.get("Location");
    auto base = parse(url);
    if (!location || !base || policy.maxFollowed <= 0) return std::nullopt;
    UriPtr target(g_uri_parse_relative(base.get(), location->c_str(), uriFlags, nullptr));
    if (!target || !isHttp(target.get())) return std::nullopt;
    if (g_ascii_strcasecmp(g_uri_get_scheme(target.get()), g_uri_get_scheme(base.get())) != 0)
        return std::nullopt;
    std::unique_ptr<char, decltype(&g_free)> text(g_uri_to_string(target.get()), g_free);
    if (policy.allows && !policy.allows(text.get())) return std::nullopt;
    // Tested after the filters, so a refused target still yields its 3xx at the limit. With
    // maxFollowed 3, followed 2 goes on and 3 throws.
    if (followed >= policy.maxFollowed)
        throw HttpError(HttpError::Kind::redirect,
                        "more than " + std::to_string(policy.maxFollowed) + " redirects");
    RedirectHop hop;
    hop.url = text.get();
    // A 302 to a POST becomes a GET without its body; a 302 to a PUT, or a 307 to a POST, keeps
    // method and body, and a 303 to a HEAD stays HEAD.
    const bool becomesGet =
        (status == 303 && method != "HEAD") || ((status == 301 || status == 302) && method == "POST");
    hop.method = becomesGet ? "GET" : std::string(method);
    hop.keepsBody = !becomesGet;
    hop.sameOrigin = sameOrigin(base.get(), target.get());
    return hop;
}

} // namespace quorin
