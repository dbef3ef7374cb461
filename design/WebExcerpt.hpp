#pragma once
// How many lines of a note's excerpt a web card shows, and how the lines of each source are cut
// to that many.
#include <string>
#include <vector>

namespace quorin {

inline constexpr int mostExcerptLines = 1000;

// The lines that fit in the height, counting one point of slack: between 1 and 1,000, and 1 for
// a height or line height that gives no finite count.
int excerptLineCount(double height, double lineHeight);

// The web line layout's lines: the first n, the n-th followed by "…" when there were more.
std::vector<std::string> clampedLayoutLines(std::vector<std::string> lines, int n);
// The pretty wrapping's lines: the first n, the n-th followed by a space and every remaining line
// joined with spaces, for the text view's tail truncation to cut.
std::vector<std::string> joinedTailLines(std::vector<std::string> lines, int n);

} // namespace quorin
