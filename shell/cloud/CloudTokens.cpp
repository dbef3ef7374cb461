/*
 * Converts tokens between three shapes: the struct, the stored JSON with camel-case keys, and a
 * token endpoint's answer with OAuth's snake-case keys. Both readers start from jsonObjectOf, so
 * unreadable bytes become an object without keys and take the ordinary missing-field path. Bad
 * stored bytes give nothing, while a bad answer throws CloudError.
 */
#include "shell/cloud/CloudTokens.hpp"

#include "shell/CloudError.hpp"
#include "shell/cloud/CloudProviders.hpp"

#include <algorithm>

namespace quorin::cloud {

using json::Json;

Json jsonObjectOf(ByteView bytes) {
    try {
        auto value = json::parse(bytes);
        if (value.is_object()) return value;
    } catch (const json::JsonError&) {
    }
    return Json::object();
}

Bytes encodeTokens(const Tokens& tokens) {
    Json form{{"accessToken", tokens.accessToken}, {"expiresAt", tokens.expiresAt}};
    if (tokens.refreshToken) form["refreshToken"] = *tokens.refreshToken;
    return toBytes(form.dump());
}

std::optional<Tokens> decodeTokens(ByteView bytes) {
    const auto form = jsonObjectOf(bytes);
    const auto access = form.find("accessToken");
    const auto expires = form.find("expiresAt");
    // Types are checked before get, which would otherwise throw on a mismatch.
    if (access == form.end() || !access->is_string() || expires == form.end() || !expires->is_number())
        return std::nullopt;
    Tokens tokens{access->get<std::string>(), std::nullopt, expires->get<double>()};
    if (const auto refresh = form.find("refreshToken"); refresh != form.end()) {
        // A missing refresh token is fine, but one of the wrong type rejects the whole form.
        if (!refresh->is_string()) return std::nullopt;
        tokens.refreshToken = refresh->get<std::string>();
    }
    return tokens;
}

Tokens tokensFromAnswer(const std::string& provider, int status, ByteView body,
                        const std::optional<std::string>& earlierRefreshToken, double nowMs) {
    const auto answer = jsonObjectOf(body);
    const auto name = displayName(provider);
    if (status >= 200 && status <= 299) {
        const auto access = answer.find("access_token");
        if (access != answer.end() && access->is_string() && !access->get<std::string>().empty()) {
            const auto expiresIn = answer.find("expires_in");
            // Seconds, with 3600 assumed when the answer gives no number. The floor below turns a
            // lifetime of 10 into nowMs + 60000, while 3600 gives nowMs + 3600000.
            const double lifetime =
                expiresIn != answer.end() && expiresIn->is_number() ? expiresIn->get<double>() : 3600;
            const auto refresh = answer.find("refresh_token");
            return Tokens{access->get<std::string>(),
                          refresh != answer.end() && refresh->is_string()
                              ? std::optional(refresh->get<std::string>())
                              : earlierRefreshToken,
                          std::max(lifetime, 60.0) * 1000 + nowMs};
        }
    } else if (status == 400 || status == 401) {
        const auto error = answer.find("error");
        const auto reason =
            error != answer.end() && error->is_string() ? error->get<std::string>() : std::to_string(status);
        throw CloudError("reconnect", name + " refused the sign-in (" + reason + ").");
    }
    // A success status whose access token is missing, empty or not a string also falls through to
    // here.
    throw CloudError("protocol", "Unexpected answer from " + name + " (" + std::to_string(status) + ").");
}

} // namespace quorin::cloud
