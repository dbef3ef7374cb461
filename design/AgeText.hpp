#pragma once
// The short age next to an item: "just now", "5 mins ago", "in 2 hours", and from about a week
// away a short date as the locale writes it. The phrases are English; only the date follows the
// locale.
#include <chrono>
#include <string>

namespace quorin {

struct AgeText {
    // Seconds since 1970 UTC, fractions kept.
    using Instant = std::chrono::time_point<std::chrono::system_clock, std::chrono::duration<double>>;

    // Lower case; a difference that is no finite number gives the empty text.
    static std::string relative(Instant date, Instant now, const std::string& locale,
                                const std::string& timeZone);
    // The same with its first character upper-cased: "Just now", "In 3 days".
    static std::string age(Instant date, Instant now, const std::string& locale, const std::string& timeZone);
    // A date given in milliseconds since 1970, in the process's locale and time zone.
    static std::string age(double milliseconds, Instant now);

    // "n unit(s) ago" or "in n unit(s)".
    static std::string unitPhrase(double count, const char* unit, bool future);
};

} // namespace quorin
