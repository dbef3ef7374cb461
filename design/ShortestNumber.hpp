#pragma once
// Numbers in cache keys: the shortest decimal that reads back as the same double, with at
// least one fractional digit ("212.0", "0.5", "1e+21").
#include <string>

namespace quorin {

std::string roundTripNumber(double value);

} // namespace quorin
