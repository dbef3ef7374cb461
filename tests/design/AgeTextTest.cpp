/*
 * Checks how AgeText words the distance between two instants: a count of minutes, hours or days
 * near now, and a written date further off. Two tables of cases run through relative(), one for
 * the thresholds around a fixed noon and one for the date forms across locales, zones and the turn
 * of the year. The plain tests cover age(), which gives the phrase a capital and can also take
 * milliseconds since 1970, then non-finite and huge input, and the unit phrases alone. One of them
 * sets the time zone of the whole process, and that setting stays for whatever runs after it.
 */
#include "design/AgeText.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace quorin;

namespace {

using Instant = AgeText::Instant;

// 2026-06-15 12:00:00 UTC.
const Instant june15 = Instant(std::chrono::duration<double>(1781524800));

// The offset is a double, so fractions of a second survive; the case of -29.999 seconds needs
// that.
Instant plus(Instant at, double seconds) {
    return at + std::chrono::duration<double>(seconds);
}

constexpr double minute = 60;
constexpr double hour = 3600;
constexpr double day = 86400;

struct Offset {
    double seconds; // date minus now
    std::string phrase;
};

class RelativeAges : public testing::TestWithParam<Offset> {};

// Now is the same instant in each case, so only the offset decides the phrase.
TEST_P(RelativeAges, FollowTheThresholds) {
    const auto& c = GetParam();
    EXPECT_EQ(AgeText::relative(plus(june15, c.seconds), june15, "en_US", "UTC"), c.phrase) << c.seconds;
}

// Each unit is rounded from the one below, with halves going up: 89 seconds is 1.48 minutes and
// gives 1, 90 seconds is 1.5 and gives 2. The future differs near zero, where even 0.001 seconds
// ahead reads "in 1 min" and not "just now". Six days and 12 hours is 6.5 days, which rounds to 7
// and so turns into a date.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, RelativeAges,
    testing::Values(Offset{0, "just now"}, Offset{-29, "just now"}, Offset{-29.999, "just now"},
                    Offset{-30, "1 min ago"}, Offset{-89, "1 min ago"}, Offset{-90, "2 mins ago"},
                    Offset{10, "in 1 min"}, Offset{0.001, "in 1 min"}, Offset{150, "in 3 mins"},
                    Offset{-(59 * minute + 29), "59 mins ago"}, Offset{-(59 * minute + 30), "1 hour ago"},
                    Offset{-90 * minute, "2 hours ago"}, Offset{2 * hour, "in 2 hours"},
                    // 23 h 29 min 29 s rounds to 1409 minutes, 23 hours; 23 h 30 min to 24 hours, a day.
                    Offset{-(23 * hour + 29 * minute + 29), "23 hours ago"},
                    Offset{-(23 * hour + 30 * minute), "1 day ago"}, Offset{-(36 * hour), "2 days ago"},
                    Offset{3 * day, "in 3 days"}, Offset{-(6 * day + 11 * hour), "6 days ago"},
                    Offset{-(6 * day + 11 * hour + 29 * minute), "6 days ago"},
                    // Past the six days the date is written instead.
                    Offset{-(6 * day + 12 * hour), "Jun 9"}, Offset{-8 * day, "Jun 7"},
                    Offset{8 * day, "Jun 23"}, Offset{-200 * day, "Nov 27, 2025"}));

// Both instants are absolute here, unlike in Offset, because whether the year is written depends
// on where now itself falls.
struct Dated {
    std::string locale;
    std::string timeZone;
    double now;  // seconds since 1970
    double date; // seconds since 1970
    std::string text;
};

class DateForms : public testing::TestWithParam<Dated> {};

TEST_P(DateForms, FollowTheLocaleAndTheYearInTheZone) {
    const auto& c = GetParam();
    const auto at = [](double seconds) { return Instant(std::chrono::duration<double>(seconds)); };
    EXPECT_EQ(AgeText::relative(at(c.date), at(c.now), c.locale, c.timeZone), c.text)
        << c.locale << " " << c.timeZone;
}

// 2026-01-01 00:30 in Berlin is 2025-12-31 23:30 UTC; eight days earlier is 2025-12-23 23:30 UTC.
constexpr double newYearBerlin = 1767223800;
// 2026-01-03 12:00 UTC.
constexpr double januaryThird = 1767441600;

// The dates lie 8 or 200 days back, beyond the day counts, so each row ends in the date form and
// only its wording is under test.
INSTANTIATE_TEST_SUITE_P(
    Locales, DateForms,
    testing::Values(Dated{"en_US", "UTC", 1781524800, 1781524800 - 8 * day, "Jun 7"},
                    Dated{"de_DE", "UTC", 1781524800, 1781524800 - 8 * day, "7. Juni"},
                    Dated{"de_DE", "UTC", 1781524800, 1781524800 - 200 * day, "27. Nov. 2025"},
                    // Across New Year only eight days back, the year is still written.
                    Dated{"en_US", "UTC", januaryThird, januaryThird - 8 * day, "Dec 26, 2025"},
                    Dated{"de_DE", "UTC", januaryThird, januaryThird - 8 * day, "26. Dez. 2025"},
                    // The year is judged in the given zone: already 2026 in Berlin, still 2025 in UTC.
                    Dated{"en_US", "Europe/Berlin", newYearBerlin, newYearBerlin - 8 * day, "Dec 24, 2025"},
                    Dated{"en_US", "UTC", newYearBerlin, newYearBerlin - 8 * day, "Dec 23"},
                    Dated{"en_US", "America/Los_Angeles", newYearBerlin, newYearBerlin - 8 * day, "Dec 23"}));

// Phrases that start with a digit come out unchanged, and the letters after the first keep their
// case.
TEST(AgeText, UpperCasesOnlyTheFirstCharacter) {
    EXPECT_EQ(AgeText::age(june15, june15, "en_US", "UTC"), "Just now");
    EXPECT_EQ(AgeText::age(plus(june15, 10), june15, "en_US", "UTC"), "In 1 min");
    EXPECT_EQ(AgeText::age(plus(june15, -hour), june15, "en_US", "UTC"), "1 hour ago");
    EXPECT_EQ(AgeText::age(plus(june15, -5 * minute), june15, "en_US", "UTC"), "5 mins ago");
    EXPECT_EQ(AgeText::age(plus(june15, 3 * day), june15, "en_US", "UTC"), "In 3 days");
}

TEST(AgeText, MillisecondsUseTheProcessZoneAndShowTheEpochWithItsYear) {
    // The millisecond form takes no zone, so the zone is set through TZ, and tzset() makes the C
    // library read it again. In a zone behind UTC the epoch would fall on 31 December 1969 and the
    // search for "1970" would fail.
    setenv("TZ", "UTC", 1);
    tzset();
    // The epoch instant is a date of 1970 from 2026: written with its year, in whatever locale.
    const auto text = AgeText::age(0.0, june15);
    EXPECT_NE(text.find("1970"), std::string::npos) << text;
    EXPECT_EQ(AgeText::age((1781524800.0 - 2 * hour) * 1000, june15), "2 hours ago");
}

// NaN and the infinities have no count and no date, so the result is empty. The last check shows
// that relative() handles this too, not only the form that takes milliseconds.
TEST(AgeText, NonFiniteInputGivesAnEmptyText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(AgeText::age(nan, june15), "");
    EXPECT_EQ(AgeText::age(inf, june15), "");
    EXPECT_EQ(AgeText::age(-inf, june15), "");
    EXPECT_EQ(AgeText::relative(Instant(std::chrono::duration<double>(inf)), june15, "en_US", "UTC"), "");
}

// 9.2e18 is just under the largest signed 64-bit integer, about 9.223e18, while 1e300 is far past
// it, so both sides of that limit are tried, each with both signs.
TEST(AgeText, HugeFiniteDifferencesShowAClampedDate) {
    // Minutes of this difference do not fit 64 bits; the date form is written, never a count.
    for (const double ms : {1e300, -1e300, 9.2e18, -9.2e18}) {
        const auto text = AgeText::age(ms, june15);
        EXPECT_FALSE(text.empty()) << ms;
        EXPECT_EQ(text.find("ago"), std::string::npos) << text;
        // age() capitalises its first letter, so a count into the future would start with "In "
        // and not "in ".
        EXPECT_EQ(text.find("In "), std::string::npos) << text;
    }
}

// Only a count of 1 takes the singular; 0 is plural. The flag picks the future form "in ..." over
// "... ago", and 1234 gets no thousands separator.
TEST(AgeText, UnitPhrasesCountWithoutGrouping) {
    EXPECT_EQ(AgeText::unitPhrase(1, "min", false), "1 min ago");
    EXPECT_EQ(AgeText::unitPhrase(1234, "day", true), "in 1234 days");
    EXPECT_EQ(AgeText::unitPhrase(0, "hour", false), "0 hours ago");
}

} // namespace
