/*
 * Splits URLs into their parts and decodes percent-escapes. parseUrl first refuses text with any
 * character outside the table, then tries the quick reader for plain URLs and falls back to GLib.
 * None from the quick reader means "not plain" rather than "invalid", so whatever it does accept
 * must come out as GLib would split it.
 */
#include "shell/Url.hpp"

#include "platform/Unicode.hpp"

#include <glib.h>

#include <algorithm>
#include <array>
#include <memory>

namespace quorin {
namespace {

// Every request's URL passes this test character by character: one table lookup each.
constexpr auto uriCharacters = [] {
    std::array<bool, 256> table{};
    for (char c = 'A'; c <= 'Z'; ++c)
        table[static_cast<unsigned char>(c)] = true;
    for (char c = 'a'; c <= 'z'; ++c)
        table[static_cast<unsigned char>(c)] = true;
    for (char c = '0'; c <= '9'; ++c)
        table[static_cast<unsigned char>(c)] = true;
    // A percent sign passes here on its own; this table does not check the digits after it.
    for (char c : std::string_view("-._~:/?#[]@!$&'()*+,;=%"))
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool isUriCharacter(char c) {
    // The cast keeps bytes above 127 from becoming negative indexes where char is signed; they
    // find false, so non-ASCII text is refused.
    return uriCharacters[static_cast<unsigned char>(c)];
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Changes ASCII letters only, whatever the locale.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The common "scheme://host/path" of the host's own requests, read without GLib: a host of
// lower-case letters, digits, dots and dashes, and a path that needs no normalising (no
// escapes) and ends the URL. Anything else is left to the full parser.
std::optional<Url> parsePlainUrl(std::string_view text) {
    const auto colon = text.find("://");
    if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(text[0])) return std::nullopt;
    const auto scheme = text.substr(0, colon);
    if (!std::ranges::all_of(scheme, [](char c) {
            return isAsciiLetter(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
        }))
        return std::nullopt;
    const auto hostStart = colon + 3;
    const auto pathStart = text.find('/', hostStart);
    if (pathStart == std::string_view::npos || pathStart == hostStart) return std::nullopt;
    const auto host = text.substr(hostStart, pathStart - hostStart);
    // A port, user info or a capital letter fails this test and goes to the full parser too.
    if (!std::ranges::all_of(
            host, [](char c) { return (c >= 'a' && c <= 'z') || isDigit(c) || c == '-' || c == '.'; }))
        return std::nullopt;
    const auto path = text.substr(pathStart);
    if (std::ranges::any_of(path,
                            [](char c) { return c == '%' || c == '?' || c == '#' || c == '[' || c == ']'; }))
        return std::nullopt;
    Url url;
    url.scheme = lowered(scheme);
    url.host = std::string(host);
    url.path = path;
    return url;
}

// Keeps a missing part apart from an empty one: a URL ending in "?" has an empty query, one
// without it has none.
std::optional<std::string> part(const char* text) {
    if (!text) return std::nullopt;
    return std::string(text);
}

} // namespace

std::optional<Url> parseUrl(std::string_view text) {
    if (text.empty() || !std::ranges::all_of(text, isUriCharacter)) return std::nullopt;
    if (auto plain = parsePlainUrl(text)) return plain;
    // GLib needs a terminating null, which a string view does not guarantee.
    const std::string owned(text);
    gchar *scheme = nullptr, *host = nullptr, *path = nullptr, *query = nullptr, *fragment = nullptr;
    gint port = -1;
    // Splitting leaves dot segments where they are, so that the path rules can refuse them.
    const bool split = g_uri_split(owned.c_str(), GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_NON_DNS),
                                   &scheme, nullptr, &host, &port, &path, &query, &fragment, nullptr);
    // Takes ownership before the failure check, so every return below frees the strings.
    const std::unique_ptr<gchar, decltype(&g_free)> owners[] = {
        {scheme, g_free}, {host, g_free}, {path, g_free}, {query, g_free}, {fragment, g_free}};
    // GLib also splits relative references, which have no scheme.
    if (!split || !scheme) return std::nullopt;
    Url url;
    url.scheme = lowered(scheme);
    url.host = part(host);
    // GLib reports a missing port as -1.
    if (port >= 0) url.port = port;
    url.path = path ? path : "";
    url.query = part(query);
    url.fragment = part(fragment);
    return url;
}

std::optional<std::string> percentDecode(std::string_view text) {
    if (text.find('%') == std::string_view::npos) {
        if (!unicode::isValidUtf8(text)) return std::nullopt;
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    // One pass only, so decoded output is not decoded again: "%2541" becomes "%41", not "A".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // An escape needs three characters, so "%4" at the end is refused.
        if (text.size() - i < 3) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Checked on the whole result because one character can span several escapes, as "%C3%A9"
    // does.
    if (!unicode::isValidUtf8(out)) return std::nullopt;
    return out;
}

} // namespace quorin
