/*
 * Pins the etag text: inode, size and modification time in lower-case base 36, joined by hyphens.
 */
#include "shell/library/LibraryFS.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace quorin;

TEST(LibraryFS, EtagIsBase36OfInodeSizeAndTime) {
    // 35 gives z and 36 gives 10. A negative time keeps its minus sign after the separator, hence
    // the double hyphen.
    const std::pair<FileStat, std::string> cases[] = {
        {{35, 10, 36}, "z-a-10"},
        {{0, 0, 0}, "0-0-0"},
        {{std::numeric_limits<std::uint64_t>::max(), 1, 2}, "3w5e11264sgsf-1-2"},
        {{1, std::numeric_limits<std::int64_t>::max(), -36}, "1-1y2p0ij32e8e7--10"},
        {{1, 0, std::numeric_limits<std::int64_t>::min()}, "1-0--1y2p0ij32e8e8"},
    };
    for (const auto& [stat, etag] : cases)
        EXPECT_EQ(makeEtag(stat), etag);
}
