/*
 * Writes a double as the shortest decimal text that reads back to the same value.
 */
#include "design/ShortestNumber.hpp"

#include <charconv>

namespace quorin {

std::string roundTripNumber(double value) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    std::string out(text, written.ptr);
    // Turns "3" into "3.0"; "0.5", "1e+20" and "inf" stay unchanged.
    if (out.find_first_not_of("-0123456789") == std::string::npos) out += ".0";
    return out;
}

} // namespace quorin
