#pragma once
// The record of a self-hosted server kept with each account on one, and the pure address rules
// shared by everything that talks to such servers. None of these functions does input or output;
// a rule that an address breaks answers nothing, and the caller turns that into a Problem.
#include "platform/Json.hpp"
#include "platform/Task.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorin {

class HttpClient;

struct ShellServer {
    // Base URLs, without a trailing "/".
    struct Urls {
        std::string app;
        std::string convex;
        std::string convexSite;

        bool operator==(const Urls&) const = default;
    };

    // What a server operation reports to the user: a snake_case code and the sentence shown.
    struct Problem {
        std::string code;
        std::string message;

        static Problem badAddress();
        static Problem unreachable();
        static Problem notQuorin();
        static Problem quorinCloud();
        static Problem appOutdated();
        static Problem serverOutdated();
        static Problem needsSetup();

        bool operator==(const Problem&) const = default;
    };

    std::string origin; // normalised, as added
    std::string name;
    std::string version;
    std::optional<std::string> serverId;
    Urls urls;
    std::vector<std::string> hostnames; // further names of the same server, in the server's order
    std::optional<std::string> active;  // the origin in use when it is not `origin`

    bool operator==(const ShellServer&) const = default;

    // The product's web domain and the backend's cloud and site domains.
    static const std::array<std::string_view, 3> hostedDomains;

    // A typed address as "scheme://host[:port]": https, or http for a home-network host only.
    static std::optional<std::string> normalizedOrigin(std::string_view address);
    // Loopback, private, link-local and shared ranges, ".local" names and single-label names.
    static bool isHomeNetworkHost(std::string_view host);
    static std::optional<std::array<int, 4>> ipv4Octets(std::string_view host);
    // A URL whose scheme, host and port alone make a usable origin; the path is not examined.
    static bool isUsableURL(std::string_view url);
    static std::optional<std::string> originOf(std::string_view url);
    static std::vector<std::int64_t> versionParts(std::string_view version);
    // -1, 0 or 1; missing parts count as 0.
    static int compareVersions(std::string_view a, std::string_view b);
    static bool isHostedService(std::string_view origin, const std::optional<std::string>& cloudService);
    static bool sameServer(const std::optional<ShellServer>& a, const std::optional<ShellServer>& b);
    // Names that spell out a local address first (they are the quickest way in at home), then
    // the added origin, then the other names; each origin once.
    static std::vector<std::string> candidateOrigins(const ShellServer& server);
    // Moves a URL under the record's origin onto the target origin; others are left alone.
    static std::string rebased(const ShellServer& server, std::string_view target, std::string_view url);

    // Where a server serves the document that describes it, under its origin.
    static constexpr std::string_view documentPath = "/.well-known/quorin.json";
    static constexpr std::size_t maxDocumentBytes = 65536;
    static constexpr std::chrono::seconds connectTimeLimit{10};

    // The server document of an origin: a JSON object from a 200 answer of limited size, or
    // the problem with the answer. What keeps an answer from arriving is thrown as HttpError.
    // The client must follow no redirect and keep no cookies or cache.
    static Task<std::variant<json::Json, Problem>> fetchDocument(HttpClient& client, std::string origin,
                                                                 std::chrono::milliseconds timeLimit);
    // The record a document describes when it was fetched from the origin, or why it is no
    // server this application can use.
    static std::variant<ShellServer, Problem>
    validateDocument(const json::Json& document, const std::string& origin, std::string_view appVersion,
                     const std::optional<std::string>& cloudService);
    // Whether a document fetched at the record's application origin names that origin and the
    // record's identity (or none when the record has none).
    static bool documentMatches(const json::Json& document, std::string_view origin,
                                const ShellServer& server);
    // The record of the server at a typed address, checked at its application origin too when
    // that is another one; every failure is a Problem.
    static Task<std::variant<ShellServer, Problem>> connect(HttpClient& client, std::string address,
                                                            std::string appVersion,
                                                            std::optional<std::string> cloudService);

    // The connect sources of a server's pages: https and wss (http and ws) of each URL, under
    // each origin it may be reached at.
    static std::vector<std::string> connectSources(const ShellServer& server);
    // The "Content-Security-Policy" of an application page. Outside account mode a page talks
    // to itself alone; an account page to the hosted service's backend, or to its own server;
    // a page of the sign-in stage to any web address.
    static std::string contentSecurityPolicy(std::string_view mode, std::string_view serviceOrigin,
                                             const std::vector<std::string>& extraConnect,
                                             const ShellServer* server, bool signIn);
};

// The page form: the origin in use as "origin", the added one as "addedOrigin", and the URLs
// moved onto the origin in use.
json::Json placeOriginFromServer(const ShellServer& server);

// The form stored with the account in the saved places list.
json::Json serverJson(const ShellServer& server);
// Nothing when a key that serverJson always writes is missing or of another type.
std::optional<ShellServer> serverFromJson(const json::Json& value);

} // namespace quorin
