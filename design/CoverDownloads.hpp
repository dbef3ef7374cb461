#pragma once
// Where cover pictures may come from and how they are fetched and decoded. Their addresses come
// from synced note data, so they are outside input: only https, and http to this computer or to
// the current place's own server; a session of their own with no cookies or credentials, a time
// limit, a size limit while the body streams, success statuses only, and redirects that keep
// their scheme and these rules.
#include "design/CoverFiles.hpp"
#include "platform/HttpClient.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

struct CoverDownloadRules {
    static constexpr std::size_t maxBytes = 25 * 1024 * 1024;
    static constexpr std::chrono::seconds timeLimit{30};
    static constexpr int maxRedirects = 5;
    // The longest side a picture is decoded to.
    static constexpr int longestSide = 1200;

    // Told an http origin ("http://host:port", the port always written); true for the current
    // place's own server. None: only loopback http.
    std::function<bool(std::string_view origin)> ownServer;
    // Bodies longer than this are refused while they stream.
    std::size_t byteLimit = maxBytes;

    bool allows(std::string_view url) const;
};

// Fetches through the client, which should be one kept for covers alone.
CoverFiles::Fetcher coverFetcher(HttpClient& client, RunLoop& loop, CoverDownloadRules rules);

// Upright, at most 1200 pixels on the longer side, refused from its header when it has more
// pixels than decoding may safely hold; absent for bytes that are no picture.
std::optional<ui::Image> decodeCoverImage(ByteView bytes);

} // namespace quorin
