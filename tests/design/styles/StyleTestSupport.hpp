#pragma once
// Shared helpers of the style table's tests.
#include "design/styles/WebStyles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace quorin::testing_styles {

// The folder of the data files the table is generated from.
inline std::filesystem::path styleDataFolder() {
    return std::filesystem::path(QUORIN_TEST_FIXTURES).parent_path().parent_path().parent_path() / "design" /
           "styles";
}

// True when the table was generated with the named data file (one third of the table).
inline bool hasRows(std::string_view file) {
    return std::ranges::find(WebStyleData::sourceFiles, file) != WebStyleData::sourceFiles.end();
}

inline bool hasAllThirds() {
    return hasRows("rows-01-09.json") && hasRows("rows-10-24.json") && hasRows("rows-25-38.json");
}

// The row of a key known to be in the table; fails the test (and answers an empty row) otherwise.
inline const WebStylePair& rowOf(std::string_view key) {
    static const WebStylePair missing{};
    const auto* row = WebStyles::find(key);
    EXPECT_NE(row, nullptr) << key;
    return row ? *row : missing;
}

// The half without its colours and shadow list: compare shadows with sameShadowGeometry.
inline WebComputedStyle withoutColours(WebComputedStyle style) {
    style.shadows = {};
    style.background = {};
    style.borderColor = {};
    style.color = {};
    if (style.gradient) style.gradient->stops = {};
    return style;
}

inline bool sameShadowGeometry(const WebComputedStyle& a, const WebComputedStyle& b) {
    return std::ranges::equal(a.shadows, b.shadows, [](const ShadowLayer& p, const ShadowLayer& q) {
        return p.x == q.x && p.y == q.y && p.blur == q.blur && p.spread == q.spread && p.inset == q.inset;
    });
}

inline bool isEmptyLayer(const ShadowLayer& layer) {
    return layer == ShadowLayer{};
}

} // namespace quorin::testing_styles
