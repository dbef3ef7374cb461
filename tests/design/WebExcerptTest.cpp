// The excerpt's line count from the height it is given, and how each line source is cut to it.
#include "design/WebExcerpt.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace quorin {
namespace {

using Lines = std::vector<std::string>;

// Checks how many excerpt lines fit a height and how surplus lines are cut. One cutter drops the
// surplus and marks the cut with an ellipsis, while the other joins it onto the last line it
// keeps.
TEST(WebExcerptTest, TheLineCountIsTheLinesThatFitWithAPointOfSlack) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The results match floor((height + 1) / lineHeight), held between 1 and 1000: 88 / 17.7 gives
    // 4 and 90 / 17.7 gives 5. A zero, negative or non-finite input gives 1, even an infinite
    // height.
    const struct {
        double height;
        double lineHeight;
        int lines;
    } cases[] = {
        {100, 17.7, 5}, {10, 17.7, 1},  {89, 17.7, 5},  {87, 17.7, 4},  {0, 17.7, 1},
        {-50, 17.7, 1}, {100, 0, 1},    {nan, 17.7, 1}, {inf, 17.7, 1}, {100, nan, 1},
        {1e9, 1, 1000}, {999, 1, 1000}, {998, 1, 999},  {100, -10, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(excerptLineCount(c.height, c.lineHeight), c.lines) << c.height << " / " << c.lineHeight;
}

TEST(WebExcerptTest, LayoutLinesBeyondTheCountEndInAnEllipsis) {
    EXPECT_EQ(clampedLayoutLines({"a b", "c d", "e f"}, 2), (Lines{"a b", "c d\u2026"}));
    EXPECT_EQ(clampedLayoutLines({"a b", "c d"}, 2), (Lines{"a b", "c d"}));
    EXPECT_EQ(clampedLayoutLines({"a b"}, 1), (Lines{"a b"}));
    EXPECT_EQ(clampedLayoutLines({}, 3), Lines{});
}

TEST(WebExcerptTest, PrettyLinesBeyondTheCountJoinTheLastLineWithASpace) {
    // No text is lost here: the count limits the entries, not the length of the last one.
    EXPECT_EQ(joinedTailLines({"one two", "three", "four five", "six"}, 2),
              (Lines{"one two", "three four five six"}));
    EXPECT_EQ(joinedTailLines({"one", "two"}, 1), (Lines{"one two"}));
    EXPECT_EQ(joinedTailLines({"one", "two"}, 5), (Lines{"one", "two"}));
}

} // namespace
} // namespace quorin
