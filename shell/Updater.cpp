/*
 * Builds the update feed's address from a base address, refusing a base that does not parse, has
 * no host, or is neither https nor on localhost.
 */
#include "shell/Updater.hpp"

#include "shell/Url.hpp"

#include <algorithm>
#include <cctype>

namespace quorin {

std::optional<std::string> Updater::feedURLString(const std::optional<std::string>& base) {
    if (!base) return std::nullopt;
    const auto url = parseUrl(*base);
    if (!url || !url->host) return std::nullopt;
    auto host = *url->host;
    // parseUrl lowers only the scheme, and host names ignore case.
    std::ranges::transform(host, host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (url->scheme != "https" && host != "localhost") return std::nullopt;
    auto feed = *base;
    while (feed.ends_with('/'))
        feed.pop_back();
    return feed + "/mac/appcast.xml";
}

} // namespace quorin
