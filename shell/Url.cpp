#include "shell/Url.hpp"

#include "platform/Unicode.hpp"

#include <glib.h>

#include <algorithm>
#include <memory>

namespace quorin {
namespace {

bool isUriCharacter(char c) {
    static constexpr std::string_view punctuation = "-._~:/?#[]@!$&'()*+,;=%";
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           punctuation.find(c) != std::string_view::npos;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> part(const char* text) {
    if (!text) return std::nullopt;
    return std::string(text);
}

} // namespace

std::optional<Url> parseUrl(std::string_view text) {
    if (text.empty() || !std::ranges::all_of(text, isUriCharacter)) return std::nullopt;
    const std::string owned(text);
    gchar *scheme = nullptr, *host = nullptr, *path = nullptr, *query = nullptr, *fragment = nullptr;
    gint port = -1;
    // Splitting leaves dot segments where they are, so that the path rules can refuse them.
    const bool split = g_uri_split(owned.c_str(), GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_NON_DNS),
                                   &scheme, nullptr, &host, &port, &path, &query, &fragment, nullptr);
    const std::unique_ptr<gchar, decltype(&g_free)> owners[] = {
        {scheme, g_free}, {host, g_free}, {path, g_free}, {query, g_free}, {fragment, g_free}};
    if (!split || !scheme) return std::nullopt;
    Url url;
    url.scheme = scheme;
    for (auto& c : url.scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    url.host = part(host);
    if (port >= 0) url.port = port;
    url.path = path ? path : "";
    url.query = part(query);
    url.fragment = part(fragment);
    return url;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (text.size() - i < 3) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (!unicode::isValidUtf8(out)) return std::nullopt;
    return out;
}

} // namespace quorin
