#pragma once
// Reading items of a URL's query.
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

// The percent-decoded value of the first item named exactly `name` in a still-encoded query
// ("a=1&type=image%2Fpng"). None when there is no such item, or when an item before it (or
// the item itself) cannot be read: one without "=", or with a broken or non-UTF-8 escape.
std::optional<std::string> firstQueryItem(std::string_view encodedQuery, std::string_view name);

} // namespace quorin
