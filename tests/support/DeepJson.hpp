#pragma once
// Deeply nested JSON, as text and as a value built in memory, for the tests of the depth bound.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace quorin::testing {

// The depths either side of the bound, and one far beyond it.
inline constexpr std::size_t depthsAroundTheBound[] = {511, 512, 513, 100'000};

// `depth` levels of arrays and objects in turn ("[{"a":[{"a":[]}]}]"), so both kinds count; the
// innermost one is empty.
inline std::string nestedText(std::size_t depth) {
    std::string text;
    text.reserve(depth * 5);
    for (std::size_t level = 0; level + 1 < depth; ++level)
        text += level % 2 == 0 ? "[" : "{\"a\":";
    text += (depth - 1) % 2 == 0 ? "[]" : "{}";
    for (std::size_t level = depth - 1; level-- > 0;)
        text += level % 2 == 0 ? "]" : "}";
    return text;
}

// The same shape built without a parser or recursion.
inline nlohmann::json nestedValue(std::size_t depth) {
    nlohmann::json value = depth % 2 == 0 ? nlohmann::json::object() : nlohmann::json::array();
    for (std::size_t level = depth - 1; level-- > 0;) {
        nlohmann::json outer = level % 2 == 0 ? nlohmann::json::array() : nlohmann::json::object();
        if (outer.is_array())
            outer.push_back(std::move(value));
        else
            outer["a"] = std::move(value);
        value = std::move(outer);
    }
    return value;
}

} // namespace quorin::testing
