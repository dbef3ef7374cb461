#pragma once
// What a page may ask of a drive through the host: an https address on port 443 at one of the
// provider's own hosts, one of five methods, and headers that neither replace the host's own
// nor change how the request is framed or carried.
#include "platform/HttpHeaders.hpp"

#include <map>
#include <string>
#include <string_view>

namespace quorin::cloud {

// Throws CloudError "invalid": "Not an address." unless the address is absolute, written with
// "https" in lower case, without user information and on port 443 (said or not); "Quorin only
// talks to <provider> from here." when its host, as written, is not one of allowedHosts.
void checkDriveAddress(std::string_view provider, std::string_view url, bool authorized);

// The method upper-cased; throws CloudError "invalid" "Not a method Quorin sends." unless it
// is GET, POST, PUT, PATCH or DELETE.
std::string driveMethod(std::string_view method);

// The page's headers that go out. Dropped without a word: names that are not HTTP tokens,
// values holding CR, LF or NUL, the names that carry the host's own credentials and identity
// (authorization, cookie, host, origin, referer), and those of framing and hop-by-hop
// handling (content-length, transfer-encoding, connection, te, upgrade, expect, keep-alive,
// proxy-*).
HttpHeaders pageHeaders(const std::map<std::string, std::string>& headers);

} // namespace quorin::cloud
