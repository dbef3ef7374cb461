/*
 * Checks and builds the texts that account sign-in passes around, using nothing but its arguments
 * and random bytes. For a sign-in, makePkce and makeState produce the values that start a flow,
 * and callbackCode later accepts the answering address only if it carries the same state. The
 * base64url and splitting helpers are shared: pieces cuts both queries and tokens. Unusable input
 * gives an empty result instead of an exception.
 */
#include "shell/accounts/AuthRules.hpp"

#include "platform/Base64.hpp"
#include "platform/Crypto.hpp"
#include "platform/Json.hpp"
#include "shell/Url.hpp"

#include <algorithm>

namespace quorin::accounts {

namespace {

bool isTokenCharacter(char c) {
    static constexpr std::string_view punctuation = "._~+/=-";
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           punctuation.find(c) != std::string_view::npos;
}

// The view borrows the bytes, so the callers keep them in a local while they use it.
std::string_view asText(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Empty pieces are kept: "a..b" cut at "." gives "a", "" and "b", and an empty text gives one
// empty piece. Callers drop those they do not want.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> found;
    for (std::size_t start = 0;;) {
        const auto end = text.find(separator, start);
        found.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return found;
        start = end + 1;
    }
}

} // namespace

bool isSessionToken(std::string_view token) {
    return token.size() >= 16 && token.size() <= 1024 && std::ranges::all_of(token, isTokenCharacter);
}

std::string base64Url(std::string_view bytes) {
    auto text = base64::encode(asBytes(bytes));
    std::erase(text, '=');
    std::ranges::replace(text, '+', '-');
    std::ranges::replace(text, '/', '_');
    return text;
}

std::string pkceChallenge(std::string_view verifier) {
    const auto digest = crypto::sha256(asBytes(verifier));
    return base64Url(asText(digest));
}

// The challenge hashes the verifier's text, not the 32 raw bytes, because the text is what the
// other side receives and hashes. Base64 makes 44 characters of 32 bytes, one of them padding,
// which leaves 43.
Pkce makePkce() {
    const auto random = crypto::randomBytes(32);
    auto verifier = base64Url(asText(random));
    auto challenge = pkceChallenge(verifier);
    return {std::move(verifier), std::move(challenge)};
}

std::string makeState() {
    // 24 bytes divide evenly into groups of three, so the 32 characters never had padding.
    const auto random = crypto::randomBytes(24);
    return base64Url(asText(random));
}

std::optional<QueryItems> parseQueryItems(std::string_view encodedQuery) {
    QueryItems items;
    for (const auto item : pieces(encodedQuery, '&')) {
        // Stray separators are harmless: "a=1&&b" gives "a" with "1" and "b" without a value,
        // while "b=" would give "b" an empty value.
        if (item.empty()) continue;
        const auto equals = item.find('=');
        auto name = percentDecode(item.substr(0, equals));
        if (!name) return std::nullopt;
        std::optional<std::string> value;
        if (equals != std::string_view::npos) {
            value = percentDecode(item.substr(equals + 1));
            if (!value) return std::nullopt;
        }
        items.emplace_back(std::move(*name), std::move(value));
    }
    return items;
}

std::optional<std::string> callbackCode(std::string_view callbackUrl, std::string_view state) {
    const auto url = parseUrl(callbackUrl);
    if (!url || url->host != "auth" || url->path != "/callback" || !url->query) return std::nullopt;
    const auto items = parseQueryItems(*url->query);
    if (!items || items->empty()) return std::nullopt;
    // Finds the first item of a name, so a repeated "state" or "code" later in the query has no
    // effect.
    const auto first = [&](std::string_view name) {
        return std::ranges::find_if(*items, [&](const auto& item) { return item.first == name; });
    };
    const auto stateItem = first("state");
    // A "state" without "=" holds no value and so equals no text, not even an empty one.
    if (stateItem == items->end() || stateItem->second != state) return std::nullopt;
    if (first("error") != items->end()) return std::nullopt;
    const auto code = first("code");
    if (code == items->end() || !code->second || code->second->size() > maxCodeLength) return std::nullopt;
    return code->second;
}

std::string requestOrigin(std::string_view url) {
    const auto parsed = parseUrl(url);
    if (!parsed) return {};
    auto origin = (parsed->scheme.empty() ? std::string("https") : parsed->scheme) + "://";
    const auto host = parsed->host.value_or("");
    origin += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (parsed->port) origin += ":" + std::to_string(*parsed->port);
    return origin;
}

std::optional<std::chrono::system_clock::time_point> jwtExpiry(std::string_view token) {
    auto parts = pieces(token, '.');
    std::erase_if(parts, [](std::string_view part) { return part.empty(); });
    if (parts.size() != 3) return std::nullopt;
    std::string payload(parts[1]);
    std::ranges::replace(payload, '-', '+');
    std::ranges::replace(payload, '_', '/');
    // Restores the padding that base64url leaves out: a payload of 42 characters gets two "=" to
    // reach 44.
    while (payload.size() % 4 != 0)
        payload.push_back('=');
    const auto decoded = base64::decode(payload);
    if (!decoded) return std::nullopt;
    // With exceptions turned off, broken JSON yields a discarded value, which the object check
    // below turns away.
    const auto claims = json::Json::parse(asText(*decoded), nullptr, false);
    if (!claims.is_object()) return std::nullopt;
    const auto exp = claims.find("exp");
    if (exp == claims.end() || !exp->is_number()) return std::nullopt;
    // The claim counts seconds since 1970 and may have a fraction, hence the double.
    const std::chrono::duration<double> seconds(exp->get<double>());
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(seconds));
}

} // namespace quorin::accounts
