#pragma once
// Dates, numbers and letters as a locale writes them, through ICU. Locales are ICU ids ("en_US",
// "de_DE"), time zones Olson ids ("Europe/Berlin"); an unknown zone reads as UTC.
#include <cstdint>
#include <string>
#include <string_view>

namespace quorin::locale {

// The locale and the time zone the process runs in (LANG and TZ, as ICU reads them).
std::string current();
std::string currentTimeZone();

// Instants ICU's calendars can hold: about 285,000 years either side of 1970.
inline constexpr double earliestMilliseconds = -9e15;
inline constexpr double latestMilliseconds = 9e15;

// The Gregorian year of an instant (milliseconds since 1970 UTC) in the time zone; the instant is
// clamped to the range above.
int gregorianYear(double milliseconds, const std::string& timeZone);

// The instant in the locale's best pattern for a skeleton such as "MMMd" or "yMMMd", in the
// locale's own calendar; empty when ICU has no pattern. The instant is clamped as above.
std::string skeletonDate(double milliseconds, std::string_view skeleton, const std::string& locale,
                         const std::string& timeZone);

// An integer with the locale's digit grouping ("1,234" in English, "1.234" in German).
std::string groupedInteger(std::int64_t value, const std::string& locale);

// The text with its first user-perceived character upper-cased without regard to language, the
// rest unchanged; text that is not UTF-8 comes back as it is.
std::string upperFirstCharacter(std::string_view text);

} // namespace quorin::locale
