#pragma once
// One provider's OAuth tokens, their stored form, and how a token endpoint's answer turns into
// them. Pure: storage and requests are the cloud service's.
#include "platform/Bytes.hpp"
#include "platform/Json.hpp"

#include <optional>
#include <string>

namespace quorin::cloud {

struct Tokens {
    std::string accessToken;
    std::optional<std::string> refreshToken;
    // When the access token runs out, in milliseconds since 1970.
    double expiresAt = 0;

    bool operator==(const Tokens&) const = default;
};

// {"accessToken", "refreshToken" (left out when none), "expiresAt"}.
Bytes encodeTokens(const Tokens& tokens);
// The JSON object the bytes hold; an empty object for anything else.
json::Json jsonObjectOf(ByteView bytes);

// Nothing for bytes that are not that form.
std::optional<Tokens> decodeTokens(ByteView bytes);

// The tokens of a token endpoint's answer at nowMs, keeping the earlier refresh token when the
// answer brings none. Throws CloudError "reconnect" for a 400 or 401 and "protocol" for any
// other status or a success without an access token.
Tokens tokensFromAnswer(const std::string& provider, int status, ByteView body,
                        const std::optional<std::string>& earlierRefreshToken, double nowMs);

// An access token is used as it is while more than this is left of it.
inline constexpr double refreshMarginMs = 60000;

} // namespace quorin::cloud
