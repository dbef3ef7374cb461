/*
 * Builds the Content-Security-Policy text for a page; only the connect and media directives depend
 * on the mode. In "account" mode the connect list comes from the given server or, without one,
 * from the hosted service and the caller's extra sources. In other modes a page may connect only
 * to its own origin.
 */
#include "shell/servers/ShellServer.hpp"

#include <glib.h>

#include <algorithm>

namespace quorin {
namespace {

// Keeps the order of first appearance, so the resulting policy is the same for the same input.
void addOnce(std::vector<std::string>& list, std::string entry) {
    if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(std::move(entry));
}

std::string lowered(std::string text) {
    for (auto& c : text)
        c = g_ascii_tolower(c);
    return text;
}

// "scheme" and "host[:port]" of a URL, the host of an IPv6 address in brackets.
std::optional<std::pair<std::string, std::string>> schemeAndHost(const std::string& url) {
    // Both start as null so that the g_free calls below are harmless when the split fails.
    gchar *scheme = nullptr, *host = nullptr;
    gint port = -1;
    const bool split = g_uri_split_network(url.c_str(), G_URI_FLAGS_ENCODED, &scheme, &host, &port, nullptr);
    std::optional<std::pair<std::string, std::string>> parts;
    if (split && scheme && *scheme && host && *host) {
        std::string hostPart = host;
        // A colon inside the host means an IPv6 address, which needs its brackets back before a
        // port can follow: "::1" with port 8080 becomes "[::1]:8080".
        if (hostPart.find(':') != std::string::npos && !hostPart.starts_with('['))
            hostPart = "[" + hostPart + "]";
        // The port stays -1 when the URL names none.
        if (port >= 0) hostPart += ":" + std::to_string(port);
        parts.emplace(lowered(scheme), std::move(hostPart));
    }
    g_free(scheme);
    g_free(host);
    return parts;
}

} // namespace

// The server's three URLs are rebased onto each candidate origin, so a page can still connect when
// another candidate comes into use. URLs that share an origin would repeat their sources, hence
// addOnce.
std::vector<std::string> ShellServer::connectSources(const ShellServer& server) {
    std::vector<std::string> sources;
    for (const auto& candidate : candidateOrigins(server)) {
        for (const auto* url : {&server.urls.app, &server.urls.convex, &server.urls.convexSite}) {
            const auto parts = schemeAndHost(rebased(server, candidate, *url));
            if (!parts) continue;
            const auto& [scheme, host] = *parts;
            addOnce(sources, scheme + "://" + host);
            addOnce(sources, std::string(scheme == "https" ? "wss" : "ws") + "://" + host);
        }
    }
    return sources;
}

std::string ShellServer::contentSecurityPolicy(std::string_view mode, std::string_view serviceOrigin,
                                               const std::vector<std::string>& extraConnect,
                                               const ShellServer* server, bool signIn) {
    const bool account = mode == "account";
    std::vector<std::string> connect = {"'self'"};
    if (account) {
        // With a server, serviceOrigin and extraConnect play no part.
        if (server) {
            for (auto& source : connectSources(*server))
                addOnce(connect, std::move(source));
        } else {
            const auto cloud = std::string(hostedDomains[1]);
            const auto site = std::string(hostedDomains[2]);
            for (auto source :
                 {std::string(serviceOrigin), "https://*." + cloud, "wss://*." + cloud, "https://*." + site})
                addOnce(connect, std::move(source));
            for (const auto& source : extraConnect)
                addOnce(connect, source);
        }
        // Sign-in opens connections to hosts of either scheme, but only in account mode.
        if (signIn) {
            addOnce(connect, "https:");
            addOnce(connect, "http:");
        }
    }
    std::string connectSrc = "connect-src";
    for (const auto& source : connect)
        connectSrc += " " + source;

    const std::string directives[] = {
        "default-src 'self'",
        "script-src 'self' 'unsafe-inline'",
        "style-src 'self' 'unsafe-inline'",
        "img-src 'self' data: blob: https:",
        account ? "media-src 'self' blob: https:" : "media-src 'self' blob:",
        "font-src 'self'",
        connectSrc,
        "frame-src https:",
        "worker-src 'self' blob:",
        "object-src 'none'",
        "base-uri 'self'",
        "form-action 'self'",
    };
    std::string policy;
    for (const auto& directive : directives)
        policy += (policy.empty() ? "" : "; ") + directive;
    return policy;
}

} // namespace quorin
