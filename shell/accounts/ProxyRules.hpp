#pragma once
// What the page may send to its server's account endpoints through the host, and what of the
// answer it may see: the path rule, the request and answer header rules, and the removal of
// every copy of a secret from an answer's body.
#include "platform/HttpHeaders.hpp"
#include "platform/Json.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::accounts {

inline constexpr std::size_t maxProxyPathLength = 4096;
inline constexpr std::size_t maxProxyHeaderValueLength = 1000;
inline constexpr std::size_t maxProxyBodyBytes = 1000000;
inline constexpr std::array<std::string_view, 5> allowedRequestHeaders = {
    "accept", "accept-language", "content-type", "cache-control", "pragma"};
inline constexpr std::array<std::string_view, 3> hiddenResponseHeaders = {"set-cookie", "set-cookie2",
                                                                          "set-auth-token"};

// The path resolved against the base, dot segments removed and fragment dropped, when it stays
// under "/api/auth/" on the base's scheme, host and port with no user information.
std::optional<std::string> resolveProxyPath(std::string_view path, std::string_view base);

// The page's header entries that may go out, under lower-case names; the others are dropped.
HttpHeaders proxyRequestHeaders(const json::Json& headers);
// The answer's headers the page may see, under lower-case names.
json::Json proxyResponseHeaders(const HttpHeaders& headers);

// The text without any copy of the secrets: each as it is, percent-encoded, and its part
// before the first "."; copies shorter than 16 characters stay.
std::string redactSecrets(std::string text, const std::vector<std::optional<std::string>>& secrets);

// The address of path resolved against base, dot segments removed; none when either does not
// parse.
std::optional<std::string> resolveUrl(std::string_view path, std::string_view base);

} // namespace quorin::accounts
