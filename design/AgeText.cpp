/*
 * Turns the gap between two instants into a short English phrase, or into a date once the gap
 * rounds to seven days. relative makes the choice by rounding to minutes, hours and days in turn.
 * Both age overloads end up there and only add the capital letter or the process's locale and time
 * zone.
 */
#include "design/AgeText.hpp"

#include "platform/LocaleText.hpp"

#include <cmath>
#include <cstdio>

namespace quorin {
namespace {

std::string dateText(double dateMilliseconds, double nowMilliseconds, const std::string& locale,
                     const std::string& timeZone) {
    // Both years are taken in the given time zone, since one instant can fall in different years
    // around New Year. The year is shown only when it differs.
    const bool sameYear =
        locale::gregorianYear(dateMilliseconds, timeZone) == locale::gregorianYear(nowMilliseconds, timeZone);
    return locale::skeletonDate(dateMilliseconds, sameYear ? "MMMd" : "yMMMd", locale, timeZone);
}

} // namespace

std::string AgeText::unitPhrase(double count, const char* unit, bool future) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.0f", count);
    std::string phrase = std::string(digits) + " " + unit + (count == 1 ? "" : "s");
    return future ? "in " + phrase : phrase + " ago";
}

std::string AgeText::relative(Instant date, Instant now, const std::string& locale,
                              const std::string& timeZone) {
    const double seconds = (date - now).count();
    // Checked before any rounding: engine numbers may be anything.
    if (!std::isfinite(seconds)) return {};
    const bool future = seconds > 0;
    // Under 30 seconds this rounds to 0: the past reads "just now", the future "in 1 min".
    double minutes = std::round(std::abs(seconds) / 60);
    if (minutes < 1) {
        if (!future) return "just now";
        minutes = 1;
    }
    if (minutes <= 59) return unitPhrase(minutes, "min", future);
    // Rounds the already rounded minutes, halves upward: 90 minutes is 1.5 and reads "2 hours".
    const double hours = std::round(minutes / 60);
    if (hours <= 23) return unitPhrase(hours, "hour", future);
    const double days = std::round(hours / 24);
    // 155 hours rounds to 6 days, while 156 is 6.5, rounds to 7 and becomes a date.
    if (days <= 6) return unitPhrase(days, "day", future);
    return dateText(date.time_since_epoch().count() * 1000, now.time_since_epoch().count() * 1000, locale,
                    timeZone);
}

std::string AgeText::age(Instant date, Instant now, const std::string& locale, const std::string& timeZone) {
    return locale::upperFirstCharacter(relative(date, now, locale, timeZone));
}

std::string AgeText::age(double milliseconds, Instant now) {
    if (!std::isfinite(milliseconds)) return {};
    return age(Instant(std::chrono::duration<double>(milliseconds / 1000)), now, locale::current(),
               locale::currentTimeZone());
}

} // namespace quorin
