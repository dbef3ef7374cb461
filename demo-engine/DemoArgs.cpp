/*
 * Turns loosely typed JSON request members into optional C++ values, so that callers choose their
 * own defaults with value_or. Each reader looks the key up and then converts the member; an absent
 * key and a wrong type give the same empty result.
 */
#include "demo-engine/DemoArgs.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace quorin::demo {

using contract::JSONValue;

std::optional<std::string> stringMember(const JSONValue& value, std::string_view key) {
    const auto* member = value[key];
    return member ? member->string() : std::nullopt;
}

std::optional<bool> boolMember(const JSONValue& value, std::string_view key) {
    const auto* member = value[key];
    return member ? member->boolean() : std::nullopt;
}

std::optional<double> numberMember(const JSONValue& value, std::string_view key) {
    const auto* member = value[key];
    if (!member) return std::nullopt;
    auto number = member->number();
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

std::optional<std::vector<std::string>> stringsMember(const JSONValue& value, std::string_view key) {
    const auto* member = value[key];
    if (!member || !member->array()) return std::nullopt;
    std::vector<std::string> strings;
    for (const auto& element : *member->array()) {
        auto text = element.string();
        // One element of another type rejects the whole list, so ["a", 1] gives none rather than a
        // shortened list.
        if (!text) return std::nullopt;
        strings.push_back(std::move(*text));
    }
    return strings;
}

std::int64_t clampToInt64(double value) {
    // 2^63 is the first double above the range; everything below it converts exactly.
    constexpr double top = 9223372036854775808.0;
    // NaN fails both comparisons below, and casting it to an integer is undefined, so it is
    // settled first.
    if (std::isnan(value)) return 0;
    if (value >= top) return std::numeric_limits<std::int64_t>::max();
    // The lowest value, -2^63, fits exactly, so this test is strict where the upper one is
    // inclusive.
    if (value < -top) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

} // namespace quorin::demo
