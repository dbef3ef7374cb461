#pragma once
// The path rules of the app scheme.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// True when the text holds U+0000 to U+001F, "/", a backslash or U+007F.
bool hasForbiddenScalar(std::string_view text);

// The decoded segments of a percent-encoded path; a trailing "/" is ignored and "/" gives
// none. Nothing when the path does not begin with "/" or a segment is empty, does not
// decode, is "." or "..", is longer than 255 characters or holds a forbidden character once
// decoded (so encoded dots, slashes and backslashes are refused too).
std::optional<std::vector<std::string>> pathSegments(std::string_view encodedPath);

} // namespace quorin
