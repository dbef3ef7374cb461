/*
 * Wraps ICU's C interface in functions that take and return UTF-8 strings. Text is converted to
 * UTF-16 on the way in, handed to an ICU object that lives for one call, and converted back on the
 * way out. Output of unknown length is fetched in two passes, a measuring one and a filling one.
 * ICU errors do not reach the caller as such: each function falls back to an empty string, the
 * plain input or a fixed year. Nothing is cached between calls.
 */
#include "platform/LocaleText.hpp"

#include <unicode/ubrk.h>
#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace quorin::locale {
namespace {

using UString = std::u16string;

// Returns an empty string both for empty input and for input that is not valid UTF-8, so a caller
// that must tell them apart has to look at the input too.
UString toUtf16(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), int32_t(text.size()), &status);
    // The measuring call has no buffer, so an overflow error is its normal result and `length` is
    // still set.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
    UString out(std::size_t(length), u'\0');
    // ICU functions return at once when the status they are given holds a failure, so the overflow
    // must be cleared before the second call.
    status = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), length, nullptr, text.data(), int32_t(text.size()), &status);
    return U_SUCCESS(status) ? out : UString{};
}

std::string toUtf8(const UChar* text, int32_t length) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t size = 0;
    u_strToUTF8(nullptr, 0, &size, text, length, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
    std::string out(std::size_t(size), '\0');
    status = U_ZERO_ERROR;
    // The buffer has exactly `size` bytes and no room for ICU's terminator; ICU reports that as a
    // warning, which U_SUCCESS accepts.
    u_strToUTF8(out.data(), size, nullptr, text, length, &status);
    return U_SUCCESS(status) ? out : std::string{};
}

// Calls an ICU function that writes into a buffer twice: once for the length, once to fill it.
template <class Fill> UString filled(Fill fill) {
    // `fill` must give the same result both times, since the second call gets a buffer of just the
    // length the first one reported.
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = fill(nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
    UString out(std::size_t(length), u'\0');
    status = U_ZERO_ERROR;
    fill(out.data(), length, &status);
    return U_SUCCESS(status) ? out : UString{};
}

double clamped(double milliseconds) {
    return std::clamp(milliseconds, earliestMilliseconds, latestMilliseconds);
}

// These deleters let unique_ptr close ICU handles on each return path; unique_ptr does not call
// them for a null handle.
struct CloseCalendar {
    void operator()(UCalendar* calendar) const { ucal_close(calendar); }
};
struct CloseFormat {
    void operator()(UDateFormat* format) const { udat_close(format); }
};
struct CloseGenerator {
    void operator()(UDateTimePatternGenerator* generator) const { udatpg_close(generator); }
};
struct CloseNumbers {
    void operator()(UNumberFormat* format) const { unum_close(format); }
};
struct CloseBreaks {
    void operator()(UBreakIterator* breaks) const { ubrk_close(breaks); }
};

} // namespace

std::string current() {
    return uloc_getDefault();
}

std::string currentTimeZone() {
    const auto zone = filled([](UChar* out, int32_t size, UErrorCode* status) {
        return ucal_getDefaultTimeZone(out, size, status);
    });
    return toUtf8(zone.data(), int32_t(zone.size()));
}

int gregorianYear(double milliseconds, const std::string& timeZone) {
    const auto zone = toUtf16(timeZone);
    UErrorCode status = U_ZERO_ERROR;
    // The calendar is named in the locale id, so the user's own locale cannot switch the year to
    // another calendar.
    std::unique_ptr<UCalendar, CloseCalendar> calendar(
        ucal_open(zone.data(), int32_t(zone.size()), "en_US@calendar=gregorian", UCAL_GREGORIAN, &status));
    if (U_FAILURE(status)) return 1970;
    // One check after the three calls is enough, because a failure in an earlier one stays in
    // `status` and turns the later ones into no-ops.
    ucal_setMillis(calendar.get(), clamped(milliseconds), &status);
    // Era 0 is BC: 44 BC reads as era 0, year 44, and comes back as 1 - 44 = -43.
    const auto era = ucal_get(calendar.get(), UCAL_ERA, &status);
    const auto year = ucal_get(calendar.get(), UCAL_YEAR, &status);
    if (U_FAILURE(status)) return 1970;
    // Years before the common era count back from 1 BC, which is year 0.
    return era == 0 ? 1 - year : year;
}

// Works in two steps: the generator turns the skeleton into a pattern with the locale's field
// order and punctuation, then a formatter applies that pattern to the instant in the given zone.
std::string skeletonDate(double milliseconds, std::string_view skeleton, const std::string& locale,
                         const std::string& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UDateTimePatternGenerator, CloseGenerator> generator(
        udatpg_open(locale.c_str(), &status));
    if (U_FAILURE(status)) return {};
    const auto wanted = toUtf16(skeleton);
    const auto pattern = filled([&](UChar* out, int32_t size, UErrorCode* code) {
        return udatpg_getBestPattern(generator.get(), wanted.data(), int32_t(wanted.size()), out, size, code);
    });
    if (pattern.empty()) return {};
    const auto zone = toUtf16(timeZone);
    // UDAT_PATTERN in both style arguments makes ICU use the pattern passed in. `filled` keeps a
    // status of its own, so `status` still holds the success from opening the generator.
    std::unique_ptr<UDateFormat, CloseFormat> format(
        udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.c_str(), zone.data(), int32_t(zone.size()),
                  pattern.data(), int32_t(pattern.size()), &status));
    if (U_FAILURE(status)) return {};
    const auto text = filled([&](UChar* out, int32_t size, UErrorCode* code) {
        return udat_format(format.get(), clamped(milliseconds), out, size, nullptr, code);
    });
    return toUtf8(text.data(), int32_t(text.size()));
}

// Formats through the 64-bit call, as a double would lose digits beyond 2^53. When ICU fails the
// number comes back as plain digits, so the result is not empty.
std::string groupedInteger(std::int64_t value, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UNumberFormat, CloseNumbers> format(
        unum_open(UNUM_DECIMAL, nullptr, 0, locale.c_str(), nullptr, &status));
    if (U_FAILURE(status)) return std::to_string(value);
    const auto text = filled([&](UChar* out, int32_t size, UErrorCode* code) {
        return unum_formatInt64(format.get(), value, out, size, nullptr, code);
    });
    return text.empty() ? std::to_string(value) : toUtf8(text.data(), int32_t(text.size()));
}

std::string upperFirstCharacter(std::string_view text) {
    if (text.empty()) return {};
    const auto wide = toUtf16(text);
    // The input is not empty here, so an empty conversion means it was not valid UTF-8.
    if (wide.empty()) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, CloseBreaks> breaks(
        ubrk_open(UBRK_CHARACTER, "", wide.data(), int32_t(wide.size()), &status));
    if (U_FAILURE(status)) return std::string(text);
    ubrk_first(breaks.get());
    // The end of the first grapheme cluster, in UTF-16 units: for "e" with a combining acute
    // accent, then "a", it is 2, so the accent stays with its letter.
    const int32_t end = ubrk_next(breaks.get());
    if (end == UBRK_DONE) return std::string(text);
    // Upper-casing can change the length, "ß" becoming "SS", so the result is built apart and the
    // rest appended from `end`: "ßa" gives "SSa".
    const auto upper = filled([&](UChar* out, int32_t size, UErrorCode* code) {
        return u_strToUpper(out, size, wide.data(), end, "", code);
    });
    UString joined = upper;
    joined.append(wide, std::size_t(end));
    return toUtf8(joined.data(), int32_t(joined.size()));
}

} // namespace quorin::locale
