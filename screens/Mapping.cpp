#include "screens/Mapping.hpp"

#include "screens/SyncWords.hpp"

#include "platform/LocaleText.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace quorin::CardMapping {

namespace {

// Engine times are milliseconds since 1970.
Instant dateOf(double milliseconds) {
    return Instant(std::chrono::duration<double>(milliseconds / 1000));
}

std::string relative(double milliseconds, Instant now) {
    return AgeText::relative(dateOf(milliseconds), now, locale::current(), locale::currentTimeZone());
}

std::string deleted(const contract::NoteRow& row, Instant now) {
    return "Deleted " + relative(row.deletedAt.value_or(row.updatedAt), now);
}

std::string lowerCased(const std::string& text) {
    std::string out;
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

} // namespace

std::string cardCreatedText(const contract::NoteRow& row, Instant now) {
    return "Created " + relative(row.createdAt, now);
}

std::string cardTimeText(const contract::NoteRow& row, bool inTrash, Instant now) {
    return inTrash ? deleted(row, now) : relative(row.updatedAt, now);
}

std::string timeText(const contract::NoteRow& row, bool inTrash, Instant now) {
    if (inTrash) return deleted(row, now);
    return AgeText::age(dateOf(row.updatedAt), now, locale::current(), locale::currentTimeZone());
}

std::string rowAccessibility(const contract::NoteRow& row, bool inTrash, bool starred) {
    const auto now = ScreenClock::now();
    std::string out = row.title.empty() ? "Untitled" : row.title;
    if (row.kind != "template") out += ", " + (row.folder ? "in " + row.folder->name : std::string("Draft"));
    out += ", " + (inTrash ? lowerCased(deleted(row, now)) : "edited " + relative(row.updatedAt, now));
    if (starred) out += ", bookmarked";
    if (row.sync != contract::SyncMark::saved) out += ", not synced";
    return out;
}

SyncIndicator sync(const contract::SyncStatusValue& status) {
    return SyncWords::indicator(status);
}

} // namespace quorin::CardMapping
