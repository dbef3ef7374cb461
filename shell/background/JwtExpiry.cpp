#include "shell/background/JwtExpiry.hpp"

#include "platform/Base64.hpp"
#include "platform/Json.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace quorin::background {
namespace {

std::vector<std::string_view> nonEmptyPieces(std::string_view token) {
    std::vector<std::string_view> pieces;
    while (!token.empty()) {
        const auto dot = token.find('.');
        const auto piece = token.substr(0, dot);
        if (!piece.empty()) pieces.push_back(piece);
        if (dot == std::string_view::npos) break;
        token.remove_prefix(dot + 1);
    }
    return pieces;
}

// Far enough for any real token, near enough that the clock's nanoseconds never overflow.
constexpr double latestExpiry = 200.0 * 365 * 24 * 3600;

} // namespace

std::optional<WallMoment> jwtExpiry(std::string_view token) {
    const auto pieces = nonEmptyPieces(token);
    if (pieces.size() < 2) return std::nullopt;
    std::string payload(pieces[1]);
    for (auto& c : payload) {
        if (c == '-') c = '+';
        if (c == '_') c = '/';
    }
    while (payload.size() % 4 != 0)
        payload.push_back('=');
    const auto bytes = base64::decode(payload);
    if (!bytes) return std::nullopt;
    json::Json claims;
    try {
        claims = json::parse(*bytes);
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
    if (!claims.is_object()) return std::nullopt;
    const auto exp = claims.find("exp");
    if (exp == claims.end() || !json::isNumber(*exp)) return std::nullopt;
    const double seconds = exp->get<double>();
    if (!std::isfinite(seconds) || std::fabs(seconds) > latestExpiry) return std::nullopt;
    return WallMoment() + std::chrono::duration_cast<WallMoment::duration>(Seconds(seconds));
}

} // namespace quorin::background
