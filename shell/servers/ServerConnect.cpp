/*
 * Turns a typed address into a checked ShellServer. connect normalizes the address, fetches the
 * server's document, validates it and, when the document names another application origin, fetches
 * from there too and compares the two. Expected failures travel as Problem values; fetchDocument
 * alone lets transport errors through as HttpError, which reachDocument turns into a Problem for
 * connect.
 */
#include "platform/HttpClient.hpp"
#include "shell/servers/ServerName.hpp"
#include "shell/servers/ShellServer.hpp"

#include <glib.h>

#include <regex>
#include <utility>

namespace quorin {
namespace {

// The interface version this application speaks.
constexpr double apiVersion = 1;
constexpr std::size_t maxHostnames = 10;
constexpr glong maxVersionLength = 40;

const std::regex& identityPattern() {
    static const std::regex pattern("^[a-z0-9]{1,32}$");
    return pattern;
}

// Expects lowercase text, so callers lower it first. The port is checked here only for its number
// of digits.
const std::regex& hostnamePattern() {
    static const std::regex pattern("^[a-z0-9.-]{1,253}(:[0-9]{1,5})?$");
    return pattern;
}

// The pointer leads into the object, so it is good only while that object lives unchanged. Null
// stands for a missing key as well as for a value that is no object.
const json::Json* memberOf(const json::Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> stringMember(const json::Json& object, const char* key) {
    const auto* value = memberOf(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// The "connect" object's identity when it is one a record may carry.
std::optional<std::string> documentIdentity(const json::Json& document) {
    const auto* connect = memberOf(document, "connect");
    if (!connect || !connect->is_object()) return std::nullopt;
    auto identity = stringMember(*connect, "serverId");
    // An identity of the wrong form counts as none, so it is neither stored nor compared.
    if (!identity || !std::regex_match(*identity, identityPattern())) return std::nullopt;
    return identity;
}

// Changes ASCII letters only, whatever the locale.
std::string lowered(std::string text) {
    for (auto& c : text)
        c = g_ascii_tolower(c);
    return text;
}

// Counts characters, not bytes, so a multi-byte character is never split. The cut is copied out
// before the repaired text is freed.
std::string firstCharacters(const std::string& text, glong count) {
    gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
    const char* end = valid + std::char_traits<char>::length(valid);
    if (g_utf8_strlen(valid, -1) > count) end = g_utf8_offset_to_pointer(valid, count);
    std::string cut(static_cast<const char*>(valid), end);
    g_free(valid);
    return cut;
}

std::string withoutTrailingSlash(std::string url) {
    if (url.ends_with('/')) url.pop_back();
    return url;
}

// Bad entries are skipped one by one, so they do not spoil the good ones, whose order is kept. The
// caller limits the number.
std::vector<std::string> documentHostnames(const json::Json& document,
                                           const std::optional<std::string>& cloudService) {
    std::vector<std::string> kept;
    const auto* connect = memberOf(document, "connect");
    if (!connect || !connect->is_object()) return kept;
    const auto* hostnames = memberOf(*connect, "hostnames");
    if (!hostnames || !hostnames->is_array()) return kept;
    for (const auto& entry : *hostnames) {
        if (!entry.is_string()) continue;
        auto hostname = lowered(entry.get<std::string>());
        if (!std::regex_match(hostname, hostnamePattern())) continue;
        // The https origin serves only for these checks; what is kept is the bare lowercase
        // hostname with its port, if it has one.
        const auto origin = ShellServer::normalizedOrigin("https://" + hostname);
        if (!origin || ShellServer::isHostedService(*origin, cloudService)) continue;
        kept.push_back(std::move(hostname));
    }
    return kept;
}

// The document of an origin, with a transport failure turned into "unreachable".
Task<std::variant<json::Json, ShellServer::Problem>> reachDocument(HttpClient& client, std::string origin) {
    try {
        co_return co_await ShellServer::fetchDocument(client, std::move(origin),
                                                      ShellServer::connectTimeLimit);
    } catch (const HttpError&) {
        co_return ShellServer::Problem::unreachable();
    }
}

} // namespace

Task<std::variant<json::Json, ShellServer::Problem>>
ShellServer::fetchDocument(HttpClient& client, std::string origin, std::chrono::milliseconds timeLimit) {
    HttpRequest request;
    request.url = origin + std::string(documentPath);
    if (!isHttpUrl(request.url)) co_return Problem::badAddress();
    request.headers.set("Accept", "application/json");
    request.headers.set("Cache-Control", "no-cache");
    request.timeLimit = timeLimit;
    request.maxBodyBytes = maxDocumentBytes;
    HttpResponse answer;
    // Errors other than an oversized answer are thrown on, so callers must be ready to catch
    // HttpError.
    try {
        answer = co_await client.send(std::move(request));
    } catch (const HttpError& error) {
        // An answer too large to be a document is an answer all the same.
        if (error.kind() != HttpError::Kind::tooLarge) throw;
        co_return Problem::notQuorin();
    }
    if (answer.status != 200) co_return Problem::notQuorin();
    try {
        auto document = json::parse(ByteView(answer.body));
        if (!document.is_object()) co_return Problem::notQuorin();
        co_return document;
    } catch (const json::JsonError&) {
        co_return Problem::notQuorin();
    }
}

std::variant<ShellServer, ShellServer::Problem>
ShellServer::validateDocument(const json::Json& document, const std::string& origin,
                              std::string_view appVersion, const std::optional<std::string>& cloudService) {
    // The order of the checks decides which problem is reported when several apply. A missing kind
    // equals neither text and so ends as notQuorin.
    const auto kind = stringMember(document, "kind");
    if (kind == "quorin-cloud") return Problem::quorinCloud();
    if (kind != "quorin-server") return Problem::notQuorin();

    const auto* api = memberOf(document, "apiVersion");
    if (!api || !json::isNumber(*api)) return Problem::serverOutdated();
    const auto speaks = api->get<double>();
    // With apiVersion 1, values from 1 up to but not including 2 pass: 1.5 is accepted, 2 means
    // the application is too old, and 0.9 means the server is.
    if (speaks >= apiVersion + 1) return Problem::appOutdated();
    if (speaks < apiVersion) return Problem::serverOutdated();

    // Asked before the version and the URLs, so a server awaiting setup is reported as such even
    // if those are missing or unfit.
    if (const auto* setup = memberOf(document, "needsSetup");
        setup && setup->is_boolean() && setup->get<bool>())
        return Problem::needsSetup();

    const auto version = stringMember(document, "version").value_or("0");
    if (compareVersions(version, "1.0.0") < 0) return Problem::serverOutdated();
    // Without a minAppVersion the server sets no lower bound.
    if (const auto minimum = stringMember(document, "minAppVersion");
        minimum && compareVersions(appVersion, *minimum) < 0)
        return Problem::appOutdated();

    const auto* urls = memberOf(document, "urls");
    if (!urls || !urls->is_object()) return Problem::notQuorin();
    const auto app = stringMember(*urls, "app");
    const auto convex = stringMember(*urls, "convex");
    const auto convexSite = stringMember(*urls, "convexSite");
    if (!app || !convex || !convexSite) return Problem::notQuorin();
    if (!isUsableURL(*app) || !isUsableURL(*convex) || !isUsableURL(*convexSite)) return Problem::notQuorin();
    const auto appOrigin = originOf(*app);
    // All three URLs must share one origin. A URL whose origin cannot be read compares unequal and
    // is refused as well.
    if (!appOrigin || originOf(*convex) != appOrigin || originOf(*convexSite) != appOrigin)
        return Problem::notQuorin();
    // A document may not present the hosted service as a self-hosted server.
    if (isHostedService(*appOrigin, cloudService)) return Problem::notQuorin();

    ShellServer server;
    // This is the origin that was asked, which may differ from the one in urls.app; connect
    // settles that difference.
    server.origin = origin;
    server.name = trimmedServerName(stringMember(document, "name").value_or(""));
    if (server.name.empty()) server.name = "Quorin Server";
    // Shortened only for keeping; the comparison above used the full text.
    server.version = firstCharacters(version, maxVersionLength);
    server.serverId = documentIdentity(document);
    server.urls = {withoutTrailingSlash(*app), withoutTrailingSlash(*convex),
                   withoutTrailingSlash(*convexSite)};
    server.hostnames = documentHostnames(document, cloudService);
    // Cut after filtering, so refused entries do not use up any of the ten places.
    if (server.hostnames.size() > maxHostnames) server.hostnames.resize(maxHostnames);
    return server;
}

// The application URL must lead back to the origin that was asked, and the identities must be
// equal. Two absent identities count as equal, so a server without one is matched by its origin
// alone.
bool ShellServer::documentMatches(const json::Json& document, std::string_view origin,
                                  const ShellServer& server) {
    if (stringMember(document, "kind") != "quorin-server") return false;
    const auto* urls = memberOf(document, "urls");
    const auto app = urls ? stringMember(*urls, "app") : std::nullopt;
    if (!app || originOf(*app) != origin) return false;
    return documentIdentity(document) == server.serverId;
}

Task<std::variant<ShellServer, ShellServer::Problem>>
ShellServer::connect(HttpClient& client, std::string address, std::string appVersion,
                     std::optional<std::string> cloudService) {
    const auto origin = normalizedOrigin(address);
    if (!origin) co_return Problem::badAddress();

    auto fetched = co_await reachDocument(client, *origin);
    if (const auto* problem = std::get_if<Problem>(&fetched)) co_return *problem;
    auto validated = validateDocument(std::get<json::Json>(fetched), *origin, appVersion, cloudService);
    if (std::holds_alternative<Problem>(validated)) co_return validated;
    // Refers into validated, which must therefore not be moved from while server is still in use.
    const auto& server = std::get<ShellServer>(validated);

    // The typed address may be another name of the server: its application origin must then
    // confirm that it is this very server.
    const auto appOrigin = originOf(server.urls.app);
    if (appOrigin == *origin) co_return validated;
    auto confirmed = co_await reachDocument(client, *appOrigin);
    if (const auto* problem = std::get_if<Problem>(&confirmed)) co_return *problem;
    if (!documentMatches(std::get<json::Json>(confirmed), *appOrigin, server)) co_return Problem::notQuorin();
    co_return validated;
}

} // namespace quorin
