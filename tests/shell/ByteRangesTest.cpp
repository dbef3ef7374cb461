/*
 * Checks how a Range header and a file length become one of three results: the whole file, a span
 * of bytes, or unsatisfiable. A table runs every header through both UnusableRange modes, since
 * the modes part ways on headers that cannot be used as a range. Two nested loops then compare
 * small files with a separately computed expectation, and the last test covers the Content-Range
 * texts and the size of a span. Both ends of a span are inclusive throughout.
 */
#include "shell/ByteRanges.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace quorin {
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ByteRange and outside the unnamed one. A failed comparison then shows the kind and the two ends
// in readable form.
void PrintTo(const ByteRange& range, std::ostream* out) {
    switch (range.kind) {
    case ByteRange::Kind::whole:
        *out << "whole";
        break;
    case ByteRange::Kind::unsatisfiable:
        *out << "unsatisfiable";
        break;
    case ByteRange::Kind::bytes:
        *out << "bytes(" << range.span.first << ", " << range.span.last << ")";
        break;
    }
}
} // namespace quorin

using namespace quorin;

namespace {

// Short names keep each row of the table on one line. W stands for the whole file, U for
// unsatisfiable, and B(first, last) for a span that includes both ends.
const ByteRange W = ByteRange::whole();
const ByteRange U = ByteRange::unsatisfiable();
ByteRange B(std::uint64_t first, std::uint64_t last) {
    return ByteRange::bytes(first, last);
}

// One header and length with the result expected in each mode. The two results differ where a
// header is unusable, which gives W against U, or where only the second mode accepts the spelling,
// as with "bytes= 1 - 2 ", which gives W against B(1, 2).
struct Case {
    // nullopt means that no header was sent, which gives the whole file in both modes. An empty
    // string is a header that names no range, so the refusing mode answers U.
    std::optional<std::string_view> header;
    std::uint64_t length;
    ByteRange ignoring; // UnusableRange::wholeFile
    ByteRange refusing; // UnusableRange::unsatisfiable
};

// A suffix counts back from the end: "bytes=-3" on 10 bytes starts at 10 - 3 = 7 and ends at 9. A
// start of 9223372036854775807 is still read as a number and lies past the end, so both modes give
// U; one more and the header counts as unusable, which gives W in the first mode. An end that
// large is simply cut to the last byte.
TEST(ByteRanges, Table) {
    const Case cases[] = {
        // No header.
        {std::nullopt, 10, W, W},
        {std::nullopt, 0, W, W},
        // Plain ranges.
        {"bytes=0-0", 10, B(0, 0), B(0, 0)},
        {"bytes=0-", 1000, B(0, 999), B(0, 999)},
        {"bytes=0-999", 1000, B(0, 999), B(0, 999)},
        {"bytes=5-100", 10, B(5, 9), B(5, 9)},
        {"bytes=10-99999", 1000, B(10, 999), B(10, 999)},
        {"bytes=9-9", 10, B(9, 9), B(9, 9)},
        {"bytes=007-008", 10, B(7, 8), B(7, 8)},
        {"bytes=0-", 1, B(0, 0), B(0, 0)},
        // Past the end, or backwards.
        {"bytes=10-", 10, U, U},
        {"bytes=10-20", 10, U, U},
        {"bytes=100-", 50, U, U},
        {"bytes=1000-", 1000, U, U},
        {"bytes=5-2", 10, U, U},
        {"bytes=500-100", 1000, U, U},
        // Suffix ranges.
        {"bytes=-3", 10, B(7, 9), B(7, 9)},
        {"bytes=-100", 1000, B(900, 999), B(900, 999)},
        {"bytes=-1000", 1000, B(0, 999), B(0, 999)},
        {"bytes=-5000", 1000, B(0, 999), B(0, 999)},
        {"bytes=-1", 1, B(0, 0), B(0, 0)},
        {"bytes=-0", 10, U, U},
        // An empty file satisfies no range.
        {"bytes=0-", 0, U, U},
        {"bytes=0-0", 0, U, U},
        {"bytes=-5", 0, U, U},
        {"bytes=-", 0, W, U},
        {"items=0-", 0, W, U},
        // Headers that name no single byte range.
        {"bytes=-", 10, W, U},
        {"bytes=0-1,4-5", 10, W, U},
        {"bytes=0-1,", 10, W, U},
        {"bytes=0-1, 4-5", 1000, W, U},
        {"items=0-1", 10, W, U},
        {"BYTES=0-1", 10, W, U},
        {"bytes 0-1", 10, W, U},
        {"bytes =0-1", 10, W, U},
        {"bytes", 10, W, U},
        {"bytes=", 10, W, U},
        {"bytes=5", 10, W, U},
        {"", 10, W, U},
        {"  \t ", 10, W, U},
        {"garbage", 10, W, U},
        {"bytes=a-b", 10, W, U},
        {"bytes=1-x", 10, W, U},
        {"bytes=100-x", 10, W, U},
        {"bytes=-x", 10, W, U},
        {"bytes=0x1-2", 10, W, U},
        {"bytes=1.5-2", 10, W, U},
        {"bytes=--5", 10, W, U},
        {"bytes=-5-", 10, W, U},
        {"bytes=1-2-3", 10, W, U},
        {"bytes=1 0-20", 1000, W, U},
        {"bytes=++1-2", 10, W, U},
        {"bytes=+-2", 10, W, U},
        {"bytes=\xD9\xA1-2", 10, W, U}, // a digit, but not an ASCII one
        // Spaces and tabs around the value; around the numbers only the library file
        // handler takes them, the app scheme reads digits only.
        {" \tbytes=10-20\t ", 1000, B(10, 20), B(10, 20)},
        {"bytes=10- ", 1000, B(10, 999), B(10, 999)},
        {"bytes= 10 - 20 ", 1000, W, B(10, 20)},
        {"bytes= 1 - 2 ", 10, W, B(1, 2)},
        {"bytes=\t-\t5", 1000, W, B(995, 999)},
        {"bytes=10 - ", 1000, W, B(10, 999)},
        {"bytes= -5", 1000, W, B(995, 999)},
        {"bytes= 1 -", 10, W, B(1, 9)},
        {"bytes= - ", 10, W, U},
        // A "+" before a number, likewise.
        {"bytes=+10-+20", 1000, W, B(10, 20)},
        {"bytes=+1-+2", 10, W, B(1, 2)},
        {"bytes=1-+2", 10, W, B(1, 2)},
        {"bytes=-+5", 1000, W, B(995, 999)},
        // Numbers of any size: an end or a count past the file is cut at the file; a start
        // past every integer is no range at all.
        {"bytes=0-99999999999999999999999", 10, B(0, 9), B(0, 9)},
        {"bytes=3-9223372036854775808", 10, B(3, 9), B(3, 9)},
        {"bytes=-99999999999999999999999", 10, B(0, 9), B(0, 9)},
        {"bytes=-18446744073709551616", 10, B(0, 9), B(0, 9)},
        {"bytes=9223372036854775807-", 10, U, U},
        {"bytes=9223372036854775808-", 10, W, U},
        {"bytes=99999999999999999999999-", 10, W, U},
        {"bytes=99999999999999999999999-5", 10, W, U},
        // Large files.
        {"bytes=4294967296-", 4294967297, B(4294967296, 4294967296), B(4294967296, 4294967296)},
        {"bytes=-1", 9223372036854775807, B(9223372036854775806, 9223372036854775806),
         B(9223372036854775806, 9223372036854775806)},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, and keeps an absent header apart from an empty one,
        // which prints as a pair of quotes.
        SCOPED_TRACE(testing::Message() << (c.header ? "\"" + std::string(*c.header) + "\"" : "no header")
                                        << " on " << c.length << " bytes");
        EXPECT_EQ(parseByteRange(c.header, c.length, UnusableRange::wholeFile), c.ignoring);
        EXPECT_EQ(parseByteRange(c.header, c.length, UnusableRange::unsatisfiable), c.refusing);
    }
}

// Every well-formed single range on small files lands inside the file and follows the
// rule: a start inside the file, an end cut at the last byte, a suffix counted from the end.
TEST(ByteRanges, WellFormedRangesStayInsideTheFile) {
    // Length 0 is included, and starts, ends and counts run to 8, past the longest file of 6
    // bytes, so the cases beyond the end are reached for every length.
    for (std::uint64_t length = 0; length <= 6; ++length) {
        for (std::uint64_t start = 0; start <= 8; ++start) {
            // An end of -1 stands for the open form, such as "bytes=3-".
            for (int end = -1; end <= 8; ++end) {
                const auto header =
                    "bytes=" + std::to_string(start) + "-" + (end < 0 ? "" : std::to_string(end));
                SCOPED_TRACE(header + " on " + std::to_string(length));
                const auto range = parseByteRange(header, length, UnusableRange::wholeFile);
                // For length 0 the unsigned length - 1 wraps to the largest value. That does no
                // harm, because start >= length then holds for every start and the branch below
                // expects U before last matters.
                const auto last = end < 0 ? length - 1 : std::min<std::uint64_t>(end, length - 1);
                // Only an end written below the start can make last < start here: with the start
                // inside the file, cutting the end to length - 1 never takes it below the start. U
                // is expected although the mode is wholeFile, because the header is well formed.
                if (start >= length || last < start)
                    EXPECT_EQ(range, U);
                else
                    EXPECT_EQ(range, B(start, last));
            }
        }
        for (std::uint64_t count = 0; count <= 8; ++count) {
            const auto header = "bytes=-" + std::to_string(count);
            SCOPED_TRACE(header + " on " + std::to_string(length));
            const auto range = parseByteRange(header, length, UnusableRange::unsatisfiable);
            // A suffix of no bytes, or one of an empty file, has no last byte to name. Otherwise
            // the count is limited to the length before subtracting, or the unsigned difference
            // would wrap: 8 bytes from the end of a 4-byte file give 4 - 4 = 0 to 3.
            if (count == 0 || length == 0)
                EXPECT_EQ(range, U);
            else
                EXPECT_EQ(range, B(length - std::min(count, length), length - 1));
        }
    }
}

TEST(ByteRanges, ContentRangeTexts) {
    EXPECT_EQ(contentRange({0, 0}, 10), "bytes 0-0/10");
    EXPECT_EQ(contentRange({900, 999}, 1000), "bytes 900-999/1000");
    EXPECT_EQ(contentRange({4294967296, 9223372036854775806}, 9223372036854775807),
              "bytes 4294967296-9223372036854775806/9223372036854775807");
    // With no span to name, an asterisk takes its place and only the length is told.
    EXPECT_EQ(unsatisfiedContentRange(0), "bytes */0");
    EXPECT_EQ(unsatisfiedContentRange(1000), "bytes */1000");
    // Both ends count, so 10 to 20 is 20 - 10 + 1 = 11 bytes, and a span whose ends are equal
    // still holds one.
    EXPECT_EQ(ByteSpan({10, 20}).count(), 11u);
    EXPECT_EQ(ByteSpan({7, 7}).count(), 1u);
}

} // namespace
