/*
 * Sorts a link by parsing it with GLib and looking at its scheme and, for web addresses, its host.
 */
#include "screens/ExternalLinks.hpp"

#include <glib.h>

#include <memory>

namespace quorin {

ExternalLink classifyExternalLink(std::string_view text) {
    // g_uri_parse needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    GUri* parsed = g_uri_parse(copy.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!parsed) return ExternalLink::notAUrl;
    const std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(parsed, g_uri_unref);
    const std::string scheme = g_uri_get_scheme(uri.get());
    if (scheme == "http" || scheme == "https") {
        // A web address without a host, such as "https:/x", is refused.
        const char* host = g_uri_get_host(uri.get());
        return host && *host ? ExternalLink::open : ExternalLink::refused;
    }
    if (scheme == "mailto") return ExternalLink::open;
    return ExternalLink::refused;
}

} // namespace quorin
