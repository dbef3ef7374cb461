/*
 * Checks makeId, which turns a time and sixteen random bytes into 26 characters of text: ten for
 * the milliseconds since the epoch, then one for each random byte. Most tests pass both inputs so
 * the result is fixed; the rest let makeId draw its own bytes and check only shape, time part and
 * difference.
 */
#include "shell/library/LibraryId.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <regex>

using namespace quorin;
using namespace std::chrono;

namespace {

using Random = std::array<std::uint8_t, libraryIdRandomBytes>;

// The cast fits clocks with coarser ticks than a nanosecond: 1,999,900 ns may shrink to 1,999
// microseconds, which is still one whole millisecond.
system_clock::time_point atNanoseconds(std::int64_t ns) {
    return system_clock::time_point(duration_cast<system_clock::duration>(nanoseconds(ns)));
}

system_clock::time_point atMilliseconds(std::int64_t ms) {
    return atNanoseconds(ms * 1'000'000);
}

const Random zeros{};

TEST(LibraryId, TimePart) {
    // Base 32 with the most significant digit first, and part milliseconds dropped. 31 ms is the
    // last single digit, Z, and 32 ms carries to "10". 1,099,511,627,776 ms is 32 to the power 8,
    // so the carry runs through eight digits.
    const std::pair<std::int64_t, std::string_view> cases[] = {
        {0, "0000000000"},
        {1'000'000, "0000000001"},
        {1'999'900, "0000000001"},
        {31'000'000, "000000000Z"},
        {32'000'000, "0000000010"},
        {1'704'067'200'000'000'000, "01HK153X00"},
        {1'704'067'200'001'000'000, "01HK153X01"},
        {1'099'511'627'775'000'000, "00ZZZZZZZZ"},
        {1'099'511'627'776'000'000, "0100000000"},
    };
    for (const auto& [ns, expected] : cases) {
        SCOPED_TRACE(ns);
        EXPECT_EQ(makeId(atNanoseconds(ns), zeros), std::string(expected) + std::string(16, '0'));
    }
}

TEST(LibraryId, RandomPartTakesTheLowFiveBitsOfEachByte) {
    // 0x20 gives 0 and 0xFF gives Z because the top three bits are ignored; 0x3E leaves 30, which
    // is Y, and 0x9D leaves 29, which is X.
    const Random random = {0x00, 0x1F, 0x20, 0xFF, 0x01, 0x0A, 0x12, 0x13,
                           0x14, 0x15, 0x16, 0x17, 0x1B, 0x1C, 0x3E, 0x9D};
    EXPECT_EQ(makeId(atMilliseconds(1'704'067'200'000), random), "01HK153X00"
                                                                 "0Z0Z1AJKMNPQVWYX");
}

TEST(LibraryId, TextOrderIsTimeOrderWhateverTheRandomPart) {
    Random high;
    high.fill(0xFF);
    const std::int64_t earlier[] = {0, 31, 1'023, 1'704'067'200'000, 1'099'511'627'775};
    for (auto ms : earlier) {
        SCOPED_TRACE(ms);
        // The highest random tail on the earlier time meets the lowest on the later one, the
        // hardest case for the order. From 1,023 to 1,024 the time digits go from "ZZ" to "100".
        EXPECT_LT(makeId(atMilliseconds(ms), high), makeId(atMilliseconds(ms + 1), zeros));
        EXPECT_LT(makeId(atMilliseconds(ms)), makeId(atMilliseconds(ms + 1)));
    }
}

TEST(LibraryId, DrawnIdsAreCrockfordTextAndDiffer) {
    const auto now = system_clock::now();
    const std::regex shape("^[0-9A-HJKMNP-TV-Z]{26}$");
    const auto first = makeId(now);
    const auto second = makeId(now);
    for (const auto& id : {first, second}) {
        EXPECT_TRUE(std::regex_match(id, shape)) << id;
        EXPECT_EQ(id.substr(0, 10), makeId(now, zeros).substr(0, 10));
    }
    EXPECT_NE(first.substr(10), second.substr(10));
}

TEST(LibraryId, EveryCharacterOfTheAlphabetCanAppearAndNoOther) {
    std::string seen;
    // Sixteen rounds of sixteen consecutive bytes cover the values 0 to 255 once each, so each of
    // the 32 characters turns up eight times.
    for (int b = 0; b < 256; b += 16) {
        Random random;
        for (std::size_t i = 0; i < random.size(); ++i)
            random[i] = static_cast<std::uint8_t>(b + i);
        seen += makeId(atMilliseconds(0), random).substr(10);
    }
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen, "0123456789ABCDEFGHJKMNPQRSTVWXYZ");
}

} // namespace
