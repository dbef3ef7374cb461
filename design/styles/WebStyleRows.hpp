#pragma once
// The generated rows, in key order (one row per key of WebStyleData::keys).
#include "design/styles/WebStyles.hpp"

#include <array>

namespace quorin::WebStyleData {

extern const std::array<WebStylePair, rowCount> rows;

} // namespace quorin::WebStyleData
