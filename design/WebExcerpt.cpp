/*
 * Turns a measured height into a line count and cuts a list of lines to a count, either ending in
 * an ellipsis or folding the surplus into the last line kept.
 */
#include "design/WebExcerpt.hpp"

#include <cmath>

namespace quorin {

int excerptLineCount(double height, double lineHeight) {
    // With a height of 59.5 and lines of 20, 60.5 / 20 floors to 3; without the added point it
    // would be 2.
    const double count = std::floor((height + 1) / lineHeight);
    if (!std::isfinite(count) || count < 1) return 1;
    // Limited before the conversion, so a huge count cannot overflow the int.
    return count > mostExcerptLines ? mostExcerptLines : int(count);
}

std::vector<std::string> clampedLayoutLines(std::vector<std::string> lines, int n) {
    if (n < 1 || int(lines.size()) <= n) return lines;
    lines.resize(std::size_t(n));
    lines.back() += "\u2026";
    return lines;
}

std::vector<std::string> joinedTailLines(std::vector<std::string> lines, int n) {
    if (n < 1 || int(lines.size()) <= n) return lines;
    std::string& last = lines[std::size_t(n) - 1];
    // With n = 2, the lines a, b, c, d become a and "b c d".
    for (std::size_t i = std::size_t(n); i < lines.size(); ++i)
        last += " " + lines[i];
    lines.resize(std::size_t(n));
    return lines;
}

} // namespace quorin
