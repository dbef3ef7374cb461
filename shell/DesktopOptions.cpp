/*
 * Reads single values out of a page's options without throwing on a wrong type. The readers here
 * find their value through one lookup that gives null for a missing key or for options that are
 * not an object, then check the kind before converting. Some refuse a bad value whole, others cut,
 * clamp or filter it, so callers need to know which they get.
 */
#include "shell/DesktopOptions.hpp"

#include "platform/Base64.hpp"
#include "shell/places/PlaceIds.hpp"
#include "shell/reminders/GraphemePrefix.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorin {
namespace {

// The pointer leads into `options` and is good only as long as they live unchanged.
const json::Json* member(const json::Json& options, std::string_view key) {
    if (!options.is_object()) return nullptr;
    const auto found = options.find(key);
    return found == options.end() ? nullptr : &*found;
}

} // namespace

std::optional<std::int64_t> intOption(const json::Json& options, std::string_view key) {
    const auto* value = member(options, key);
    if (!value || !value->is_number()) return std::nullopt;
    if (value->is_number_integer()) {
        // An unsigned value above the signed maximum would turn negative when read as signed, so
        // it stops at the maximum: 2^63 gives 2^63 - 1.
        if (value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            return std::numeric_limits<std::int64_t>::max();
        return value->get<std::int64_t>();
    }
    const auto number = value->get<double>();
    // NaN and the infinities have no integer to stop at, so they count as absent.
    if (!std::isfinite(number)) return std::nullopt;
    // 2^63 is the first double past the range.
    constexpr double beyond = 9223372036854775808.0;
    if (number >= beyond) return std::numeric_limits<std::int64_t>::max();
    // -2^63 itself is in range and exact as a double, hence "<" here but ">=" above.
    if (number < -beyond) return std::numeric_limits<std::int64_t>::min();
    // The floor matters below zero: -2.5 gives -3, where the cast alone would give -2. The checks
    // above are needed first, since casting a double outside the range is undefined.
    return static_cast<std::int64_t>(std::floor(number));
}

// An absent value and an empty string look the same to the caller. The limit counts graphemes, so
// the result may hold more bytes than `limit`.
std::string textOption(const json::Json& options, std::string_view key, std::size_t limit) {
    const auto* value = member(options, key);
    if (!value || !value->is_string()) return {};
    return graphemePrefix(value->get_ref<const std::string&>(), limit);
}

std::optional<double> numberOption(const json::Json& options, std::string_view key) {
    const auto* value = member(options, key);
    if (!value || !value->is_number()) return std::nullopt;
    const auto number = value->get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<json::Json> objectOption(const json::Json& options, std::string_view key) {
    const auto* value = member(options, key);
    if (!value || !value->is_object()) return std::nullopt;
    return *value;
}

std::optional<bool> boolOption(const json::Json& options, std::string_view key) {
    const auto* value = member(options, key);
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

std::optional<std::string> pagePathOption(const json::Json& options, std::string_view key) {
    const auto* value = member(options, key);
    if (!value || !value->is_string()) return std::nullopt;
    auto path = graphemePrefix(value->get_ref<const std::string&>(), 500);
    // A path starting with "//" would be read by a browser as naming another host, so only paths
    // with a single leading slash pass.
    if (!path.starts_with('/') || path.starts_with("//")) return std::nullopt;
    return path;
}

std::optional<DesktopRect> rectOption(const json::Json& options, std::string_view key) {
    const auto* value = member(options, key);
    if (!value) return std::nullopt;
    // When the value is not an object, these four reads find nothing and the rectangle is refused
    // below.
    const auto x = numberOption(*value, "x");
    const auto y = numberOption(*value, "y");
    const auto width = numberOption(*value, "width");
    const auto height = numberOption(*value, "height");
    if (!x || !y || !width || !height) return std::nullopt;
    // A width of 0 or -5 becomes 1; x and y may be negative and stay as they are.
    return DesktopRect{*x, *y, std::max(*width, 1.0), std::max(*height, 1.0)};
}

const json::Json::array_t* objectListOption(const json::Json& options, std::string_view key) {
    const auto* value = member(options, key);
    if (!value || !value->is_array()) return nullptr;
    // Taken by reference, so the returned pointer is to the caller's array and not to a copy. An
    // empty array passes the check and gives a list without entries, unlike null.
    const auto& list = value->get_ref<const json::Json::array_t&>();
    if (!std::ranges::all_of(list, [](const json::Json& entry) { return entry.is_object(); })) return nullptr;
    return &list;
}

std::optional<Bytes> bytesOption(const json::Json& options, std::string_view key) {
    const auto* value = member(options, key);
    if (!value || !value->is_string()) return std::nullopt;
    return base64::decode(value->get_ref<const std::string&>());
}

std::vector<std::vector<double>> numberListsOption(const json::Json& options, std::string_view key) {
    const auto* value = member(options, key);
    if (!value || !value->is_array()) return {};
    std::vector<std::vector<double>> lists;
    for (const auto& entry : *value) {
        // One entry of another kind drops the lists already read too.
        if (!entry.is_array()) return {};
        std::vector<double> numbers;
        // Unfit numbers are left out without a gap: [1, "a", 3] becomes [1, 3], so later numbers
        // move up and callers must check the length.
        for (const auto& number : entry)
            if (number.is_number() && std::isfinite(number.get<double>()))
                numbers.push_back(number.get<double>());
        lists.push_back(std::move(numbers));
    }
    return lists;
}

std::set<std::string> nameSetOption(const json::Json& options, std::string_view key) {
    constexpr std::size_t looked = 400;
    constexpr std::size_t longestName = 60;
    const auto* value = member(options, key);
    std::set<std::string> names;
    if (!value || !value->is_array()) return names;
    // Skipped entries count towards the limit as well, so a good name at index 400 is not seen
    // even if earlier ones were dropped.
    const auto count = std::min(value->size(), looked);
    for (std::size_t index = 0; index < count; ++index) {
        const auto& entry = (*value)[index];
        // A name that is too long is dropped, not cut, since a cut name could equal a different
        // one. Duplicates fall together in the set.
        if (entry.is_string() && places::characterCount(entry.get_ref<const std::string&>()) <= longestName)
            names.insert(entry.get<std::string>());
    }
    return names;
}

} // namespace quorin
