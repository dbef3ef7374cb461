/*
 * Checks a text builder of fixed capacity for path data. Strings are appended as they are, and
 * numbers in the shortest decimal form that reads back as the same double, compared with
 * hand-picked forms and with std::to_chars. Numbers from 1 up to, but not including, 2^52 are
 * accepted; the values tested outside that range throw, as does text beyond 32 characters.
 */
#include "design/PathText.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quorin;

namespace {

// Evaluated by the compiler, so appending text and numbers has to stay usable in constant
// expressions.
static_assert((PathText() << "M" << 16.833333333333336 << " 7v18").view() == "M16.833333333333336 7v18");

// A new PathText per number gives each the full capacity; the view is copied out before its owner
// goes away.
std::string written(double number) {
    PathText text;
    text << number;
    return std::string(text.view());
}

// What the standard library writes as the shortest fixed form.
std::string shortest(double number) {
    // std::to_chars writes no terminator, so the string ends at result.ptr.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

TEST(PathText, NumbersTakeTheirShortestExactForm) {
    const std::pair<double, const char*> cases[] = {
        {1, "1"},
        {24, "24"},
        {13.25, "13.25"},
        {31.16666666666667, "31.16666666666667"},
        {0.1 + 0.2 + 30, "30.3"},
        {1 + 0x1p-52, "1.0000000000000002"},
        {std::nextafter(2.0, 0.0), "1.9999999999999998"},
        {30.240000000000002, "30.240000000000002"},
        {4503599627370495.5, "4503599627370495.5"},
        // Both neighbours of the last digit read back: the nearer one, here the even one.
        {81198990505288.375, "81198990505288.38"},
        {96958330270731.375, "96958330270731.38"},
        {624714781836054.75, "624714781836054.8"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(written(number), text) << shortest(number);
}

TEST(PathText, AgreesWithTheStandardLibraryAcrossTheRange) {
    std::vector<double> numbers;
    // Powers 0 to 51 cover the accepted range, from [1, 2) to [2^51, 2^52).
    for (int power = 0; power < 52; ++power) {
        const double two = std::ldexp(1.0, power);
        numbers.insert(numbers.end(), {two, std::nextafter(two, INFINITY)});
        // The spacing of doubles halves just below a power of two, which makes these neighbours
        // worth testing. Below 1 the number would be out of range, hence no such entry for power
        // 0.
        if (power > 0) numbers.push_back(std::nextafter(two, 0.0));
        // Spread over the fractions of this binade.
        for (std::uint64_t step = 1; step < 2000; ++step) {
            // A power of two has an all-zero fraction, so OR-ing in 52 bits changes the fraction
            // and keeps the exponent.
            const auto bits = std::bit_cast<std::uint64_t>(two) | (step * 0x9E3779B97F4AULL) % (1ULL << 52);
            numbers.push_back(std::bit_cast<double>(bits));
        }
    }
    for (int hundredths = 100; hundredths < 1000000; hundredths += 7)
        numbers.push_back(hundredths / 100.0);
    for (const double number : numbers)
        ASSERT_EQ(written(number), shortest(number)) << shortest(number);
}

TEST(PathText, PartsFollowEachOther) {
    PathText text;
    text << "M" << 4.5 << " " << 31.5 << " V" << 26.1 << "z";
    EXPECT_EQ(text.view(), "M4.5 31.5 V26.1z");
    EXPECT_EQ(PathText().view(), "");
}

TEST(PathText, NumbersOutOfRangeAndOverlongTextThrow) {
    // The doubles nearest the range on each side, just under 1 and exactly 2^52, are among these.
    for (const double number :
         {0.0, 0.5, std::nextafter(1.0, 0.0), -3.0, 0x1p52, 1e300, std::numeric_limits<double>::quiet_NaN(),
          std::numeric_limits<double>::infinity()}) {
        PathText text;
        EXPECT_THROW(text << number, std::domain_error) << number;
    }
    PathText text;
    text << std::string(32, 'v');
    EXPECT_THROW(text << "v", std::out_of_range);
    PathText digits;
    digits << std::string(20, 'v');
    // The number needs 18 characters and only 32 - 20 = 12 are left, so numbers obey the capacity
    // too.
    EXPECT_THROW(digits << 1.0000000000000002, std::out_of_range);
}

} // namespace
