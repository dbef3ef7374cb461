#pragma once
// The pure rules of account sessions: token shapes, the PKCE pair and state, the sign-in
// callback, request origins and backend-token expiry. None of them does input or output.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorin::accounts {

// The native shell's public OAuth client id; no client secret exists.
inline constexpr std::string_view shellClientId = "quorin-shell";
inline constexpr std::string_view callbackAddress = "quorin://auth/callback";
inline constexpr std::string_view callbackScheme = "quorin";
inline constexpr std::size_t maxCodeLength = 128;

// "^[A-Za-z0-9._~+/=-]{16,1024}$": a token of any other shape is never stored.
bool isSessionToken(std::string_view token);

// Standard base64 with "+" as "-", "/" as "_" and no padding.
std::string base64Url(std::string_view bytes);

struct Pkce {
    std::string verifier;
    std::string challenge;
};
// A verifier of 32 random bytes and its S256 challenge, 43 characters each.
Pkce makePkce();
// The S256 challenge of a verifier.
std::string pkceChallenge(std::string_view verifier);
// 24 random bytes, 32 characters.
std::string makeState();

// A query's items in order, percent-decoded; an item without "=" has no value. None when an
// escape is broken or not UTF-8.
using QueryItems = std::vector<std::pair<std::string, std::optional<std::string>>>;
std::optional<QueryItems> parseQueryItems(std::string_view encodedQuery);

// The code of a sign-in callback: host "auth", path "/callback", the first "state" equal to the
// flow's exactly, no "error" item, and a first "code" with a value of at most 128 characters.
std::optional<std::string> callbackCode(std::string_view callbackUrl, std::string_view state);

// "scheme://host[:port]", the host in brackets when it holds ":"; the empty text for an address
// that does not parse.
std::string requestOrigin(std::string_view url);

// The "exp" claim of a compact JWT: three non-empty pieces, the middle one base64url JSON.
std::optional<std::chrono::system_clock::time_point> jwtExpiry(std::string_view token);

} // namespace quorin::accounts
