#pragma once
// Percent-encoding of the values that go into application paths: ids as path segments, days
// and queries as query values, block ids as fragments. A value with "/", "?", "#" or "&" can
// then never add a piece, a query item or a fragment of its own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// What a URL path allows, less "/": "/" and everything else are escaped.
std::string encodePathSegment(std::string_view text);
// What a query allows, less the characters that end an item ("&", "=", "+") and "#".
std::string encodeQueryValue(std::string_view text);
// What a fragment allows.
std::string encodeFragment(std::string_view text);

// None when a "%" is not followed by two hexadecimal digits.
std::optional<std::string> percentDecode(std::string_view text);
// The decoded text, or the text as it is when it does not decode.
std::string decodedOrKept(std::string_view text);

// The non-empty pieces of the text between separators, as views into it.
std::vector<std::string_view> pieces(std::string_view text, char separator);

// Whether a byte may stand unescaped anywhere in a URL reference (ASCII only).
bool urlReferenceAllows(unsigned char c);

} // namespace quorin
