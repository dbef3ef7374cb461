/*
 * Splits a request path into decoded segments, or refuses it whole. The split on "/" comes before
 * decoding, so "%2F" cannot make a new segment: it decodes to a slash inside its piece, and the
 * check for forbidden characters refuses the path.
 */
#include "shell/SchemePaths.hpp"

#include "platform/Unicode.hpp"
#include "shell/Url.hpp"

#include <algorithm>

namespace quorin {

// Looking at single bytes is enough for UTF-8, where the bytes of a character beyond ASCII are all
// 0x80 or above.
bool hasForbiddenScalar(std::string_view text) {
    return std::ranges::any_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x1F || byte == 0x7F || c == '/' || c == '\\';
    });
}

std::optional<std::vector<std::string>> pathSegments(std::string_view encodedPath) {
    if (!encodedPath.starts_with('/')) return std::nullopt;
    std::string_view rest = encodedPath.substr(1);
    std::vector<std::string_view> pieces;
    pieces.reserve(1 + static_cast<std::size_t>(std::ranges::count(rest, '/')));
    for (;;) {
        const auto slash = rest.find('/');
        pieces.push_back(rest.substr(0, slash));
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    // One empty piece at the end is the trailing slash: "/a/" gives "a", while "/a//" keeps an
    // empty piece and is refused below.
    if (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
    if (pieces.size() == 1 && pieces.front().empty()) return std::vector<std::string>{};

    std::vector<std::string> segments;
    segments.reserve(pieces.size());
    for (auto piece : pieces) {
        auto segment = percentDecode(piece);
        if (!segment || segment->empty() || *segment == "." || *segment == ".." ||
            hasForbiddenScalar(*segment))
            return std::nullopt;
        // No more characters than bytes: only a long segment needs counting.
        if (segment->size() > 255) {
            const auto length = unicode::graphemeCount(*segment);
            if (!length || *length > 255) return std::nullopt;
        }
        segments.push_back(std::move(*segment));
    }
    return segments;
}

} // namespace quorin
