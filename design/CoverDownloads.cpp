/*
 * Decides which cover addresses may be fetched, downloads them and decodes the bytes. The fetcher
 * checks an address with the rules, then starts a coroutine on the run loop that reports through
 * one callback: the body, or nothing for a refusal, a failure or a non-success status. Redirect
 * targets go through the same shared rules object. Decoding is a separate step for the caller to
 * run.
 */
#include "design/CoverDownloads.hpp"

#include "platform/CancelToken.hpp"
#include "platform/Task.hpp"
#include "platform/UprightPicture.hpp"

#include <glib.h>

#include <memory>

namespace quorin {
namespace {

struct ParsedUrl {
    std::string scheme;
    std::string host;
    int port = -1;
};

std::string lowered(std::string text) {
    for (char& c : text)
        c = g_ascii_tolower(c);
    return text;
}

std::optional<ParsedUrl> parsed(std::string_view url) {
    const std::string text(url);
    GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return std::nullopt;
    ParsedUrl out;
    if (const char* scheme = g_uri_get_scheme(uri)) out.scheme = lowered(scheme);
    if (const char* host = g_uri_get_host(uri)) out.host = host;
    // Stays -1 when the address writes no port; allows then fills in 80 for http.
    out.port = g_uri_get_port(uri);
    const bool hasUser = g_uri_get_userinfo(uri) != nullptr;
    g_uri_unref(uri);
    // Credentials in an address are never sent.
    if (hasUser || out.host.empty()) return std::nullopt;
    return out;
}

bool isLoopback(const std::string& host) {
    const std::string lower = lowered(host);
    if (lower == "localhost" || lower == "::1") return true;
    return lower.starts_with("127.") && lower.find_first_not_of("0123456789.") == std::string::npos;
}

Task<void> download(HttpClient& client, HttpRequest request, std::function<void(std::optional<Bytes>)> done) {
    std::optional<Bytes> body;
    try {
        HttpStream stream = co_await client.open(std::move(request));
        if (stream.status() >= 200 && stream.status() < 300) body = co_await stream.readAll();
    } catch (...) {
        // Any failure is no picture; the cover keeps its neutral fill.
        body.reset();
    }
    // Outside the try, so done is called once whatever happened above, and an exception it throws
    // is not taken for a failed download.
    done(std::move(body));
}

} // namespace

bool CoverDownloadRules::allows(std::string_view url) const {
    const auto address = parsed(url);
    if (!address) return false;
    if (address->scheme == "https") return true;
    if (address->scheme != "http") return false;
    if (isLoopback(address->host)) return true;
    const int port = address->port > 0 ? address->port : 80;
    return ownServer && ownServer("http://" + address->host + ":" + std::to_string(port));
}

// The fetcher holds client and loop by reference, so both must outlive it and its downloads.
CoverFiles::Fetcher coverFetcher(HttpClient& client, RunLoop& loop, CoverDownloadRules rules) {
    auto shared = std::make_shared<CoverDownloadRules>(std::move(rules));
    return [&client, &loop, shared](const std::string& url, std::function<void(std::optional<Bytes>)> done) {
        if (!shared->allows(url)) {
            done(std::nullopt);
            return;
        }
        HttpRequest request;
        request.url = url;
        request.timeLimit =
            std::chrono::duration_cast<std::chrono::milliseconds>(CoverDownloadRules::timeLimit);
        request.maxBodyBytes = shared->byteLimit;
        request.redirects.maxFollowed = CoverDownloadRules::maxRedirects;
        // allows has already parsed this url, so a result is present. The check below wants equal
        // schemes: https cannot step down to http, nor http up to https.
        const auto scheme = parsed(url)->scheme;
        request.redirects.allows = [shared, scheme](std::string_view target) {
            const auto next = parsed(target);
            return next && next->scheme == scheme && shared->allows(target);
        };
        spawn(loop, download(client, std::move(request), std::move(done)));
    };
}

std::optional<ui::Image> decodeCoverImage(ByteView bytes) {
    const auto picture = uprightRgbaPicture(bytes, CoverDownloadRules::longestSide, CancelToken());
    if (!picture) return std::nullopt;
    return ui::Image::fromRgba(picture->width, picture->height, picture->pixels);
}

} // namespace quorin
