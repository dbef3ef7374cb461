#pragma once
// Reading URLs the way the web host needs them: parts kept percent-encoded, and strict
// percent-decoding.
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

struct Url {
    std::string scheme; // lower-cased
    std::optional<std::string> host;
    std::optional<int> port;
    std::string path; // percent-encoded, possibly empty
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    bool operator==(const Url&) const = default;
};

// None for text that is not an absolute URL of RFC 3986 characters only (no spaces, no
// control or non-ASCII characters), or whose parts do not parse.
std::optional<Url> parseUrl(std::string_view text);

// None when an escape is broken or the decoded bytes are not valid UTF-8.
std::optional<std::string> percentDecode(std::string_view text);

} // namespace quorin
