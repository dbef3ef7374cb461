#pragma once
// Reading request members the demo way: a member of the wrong JSON type counts as absent.
#include "engine/contract/JSONValue.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::demo {

std::optional<std::string> stringMember(const contract::JSONValue& value, std::string_view key);
std::optional<bool> boolMember(const contract::JSONValue& value, std::string_view key);
// Finite numbers only: NaN and infinities count as absent.
std::optional<double> numberMember(const contract::JSONValue& value, std::string_view key);
// Every element a string, else none.
std::optional<std::vector<std::string>> stringsMember(const contract::JSONValue& value, std::string_view key);
// A double as a 64-bit integer, saturated at the ends of the range.
std::int64_t clampToInt64(double value);

} // namespace quorin::demo
