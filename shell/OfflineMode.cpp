/*
 * Recognises network addresses and holds the one process-wide gate, whose flag is only ever
 * switched on.
 */
#include "shell/OfflineMode.hpp"

#include "shell/HostConfiguration.hpp"

#include <glib.h>

namespace quorin {

bool isNetworkUrl(std::string_view url) {
    const std::string text(url);
    // GLib returns the scheme in lower case, or null without one, so "HTTPS:" matches too.
    const char* scheme = g_uri_peek_scheme(text.c_str());
    if (!scheme) return false;
    const std::string_view name(scheme);
    return name == "http" || name == "https" || name == "ws" || name == "wss";
}

void NetworkGate::installOfflineMode(const HostConfiguration& configuration) {
    if (configuration.isOffline()) installed = true;
}

NetworkGate& networkGate() {
    static NetworkGate gate;
    return gate;
}

} // namespace quorin
