#pragma once
// Reading the options of the page's desktop calls. A reader never fails: a missing key and a
// value of the wrong kind give its fallback.
#include "platform/Bytes.hpp"
#include "platform/Json.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// A finite number that is not a Boolean, rounded down; numbers beyond the 64-bit range stop at
// its ends.
std::optional<std::int64_t> intOption(const json::Json& options, std::string_view key);
// A string cut to its first `limit` user-perceived characters; the empty text otherwise.
std::string textOption(const json::Json& options, std::string_view key, std::size_t limit);
// A finite number that is not a Boolean; none otherwise.
std::optional<double> numberOption(const json::Json& options, std::string_view key);
// The value when it is an object; none otherwise.
std::optional<json::Json> objectOption(const json::Json& options, std::string_view key);
// A Boolean; none otherwise.
std::optional<bool> boolOption(const json::Json& options, std::string_view key);
// A string cut to its first 500 characters that starts with "/" but not "//"; none otherwise.
std::optional<std::string> pagePathOption(const json::Json& options, std::string_view key);

// A rectangle in the page's points.
struct DesktopRect {
    double x = 0;
    double y = 0;
    double width = 1;
    double height = 1;

    bool operator==(const DesktopRect&) const = default;
};

// From an object whose "x", "y", "width" and "height" are all number options; width and height
// are raised to at least 1. None otherwise.
std::optional<DesktopRect> rectOption(const json::Json& options, std::string_view key);

// The array when every entry is an object; none otherwise (one entry of another kind spoils it).
// Points into the options, which must outlive its use.
const json::Json::array_t* objectListOption(const json::Json& options, std::string_view key);

// The bytes of a string of strict base64 (padded, no line breaks, no "data:" prefix); none for
// anything else, so invalid base64 counts as absent.
std::optional<Bytes> bytesOption(const json::Json& options, std::string_view key);

// An array of arrays, each cut down to its finite numbers that are not Booleans; the empty list
// when the value or any of its entries is not an array.
std::vector<std::vector<double>> numberListsOption(const json::Json& options, std::string_view key);

// Of an array's first 400 entries, the strings of at most 60 characters; the empty set for
// anything else.
std::set<std::string> nameSetOption(const json::Json& options, std::string_view key);

} // namespace quorin
