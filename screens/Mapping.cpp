/*
 * Turns engine rows into card models and into the texts shown or spoken for them. Callers pass
 * `now`, so the texts of one card are measured from the same moment; only rowAccessibility reads
 * the clock itself. Times go through dateOf and then AgeText, in its relative or its age form.
 * Values that cannot be used have a fallback, such as a plain cover, the system font or an empty
 * text.
 */
#include "screens/Mapping.hpp"

#include "screens/SyncWords.hpp"

#include "platform/LocaleText.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace quorin::CardMapping {

namespace {

// Engine times are milliseconds since 1970.
Instant dateOf(double milliseconds) {
    // Divides as a double, so parts of a second are kept: 1500 gives 1.5, not 1.
    return Instant(std::chrono::duration<double>(milliseconds / 1000));
}

std::string relative(double milliseconds, Instant now) {
    return AgeText::relative(dateOf(milliseconds), now, locale::current(), locale::currentTimeZone());
}

std::string age(double milliseconds, Instant now) {
    return AgeText::age(dateOf(milliseconds), now, locale::current(), locale::currentTimeZone());
}

// Spaces and tabs, not line breaks.
std::string_view blankTrimmed(std::string_view text) {
    // The result is a view into `text`, which must outlive it. For " ab " the first kept index is
    // 1 and the last 2, so the length is 2 - 1 + 1 = 2.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string deleted(const contract::NoteRow& row, Instant now) {
    return "Deleted " + relative(row.deletedAt.value_or(row.updatedAt), now);
}

// The root locale makes the result independent of the user's language; Turkish rules, for one,
// would turn "I" into a dotless i.
std::string lowerCased(const std::string& text) {
    std::string out;
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

} // namespace

// The kinds are tried in turn, and a value that fails its check ends as plain: an unknown theme
// name, an empty picture value, or a picture where `images` is false.
NoteCover cover(const contract::CardCover& cover, bool images) {
    const auto& value = cover.value;
    if ((cover.kind == "art" || cover.kind == "theme") && value && NoteTheme::named(*value))
        return NoteCover::art(*value);
    if (cover.kind == "image" && images && value && !value->empty()) return NoteCover::file(*value);
    if (cover.kind == "color" && value) {
        // Splits at commas and leaves blank parts out: "a, ,b" gives "a" and "b". The parts are
        // views into the cover's value, which outlives them here.
        std::vector<std::string_view> parts;
        std::string_view rest = *value;
        while (true) {
            const auto comma = rest.find(',');
            const auto part = blankTrimmed(rest.substr(0, comma));
            if (!part.empty()) parts.push_back(part);
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        // The first part must parse as a colour, or the cover is plain even if the second would. A
        // second part that does not parse leaves a single colour, and further parts are ignored.
        if (!parts.empty())
            if (const auto first = RGBA::fromHex(parts[0])) {
                const auto second = parts.size() > 1 ? RGBA::fromHex(parts[1]) : std::nullopt;
                return NoteCover::color(*first, second);
            }
    }
    return NoteCover::plain();
}

NoteFontType fontType(const contract::CardStyle& style) {
    return NoteFontTypes::fromRawValue(style.font).value_or(NoteFontType::system);
}

std::vector<CardPreviewLine> previewLines(const std::optional<std::vector<contract::PreviewLine>>& lines) {
    std::vector<CardPreviewLine> out;
    if (!lines) return out;
    out.reserve(lines->size());
    for (const auto& line : *lines) {
        const std::optional<int> level =
            line.l ? std::optional<int>(static_cast<int>(*line.l)) : std::nullopt;
        out.push_back(CardPreviewLine::fromType(line.t, line.x, level, line.c, line.rows));
    }
    return out;
}

NoteCardModel noteCard(const contract::NoteRow& row, std::optional<bool> starred, bool inTrash, Instant now) {
    const bool isTemplate = row.kind == "template";
    NoteCardModel card;
    card.id = row.id;
    card.title = row.title;
    card.excerpt = row.excerpt;
    card.preview = previewLines(row.preview);
    card.cover = cover(row.cover, true);
    card.fontType = fontType(row.style);
    card.createdText = cardCreatedText(row, now);
    card.timeText = cardTimeText(row, inTrash, now);
    card.starred = starred.value_or(row.starred);
    // A template with a folder gets its name and colour too; showsFolder is what sets it apart.
    if (row.folder) {
        card.folderName = row.folder->name;
        card.folderColorId = row.folder->color;
    }
    card.showsFolder = !isTemplate;
    card.shape = row.shape;
    card.isTemplate = isTemplate;
    return card;
}

FolderCardModel folderCard(const contract::FolderCard& card, std::optional<std::string> parentName,
                           Instant now) {
    std::vector<FolderCardModel::Note> notes;
    for (std::size_t i = 0; i < card.previews.size() && i < 5; ++i) {
        const auto& preview = card.previews[i];
        FolderCardModel::Note note;
        note.title = preview.title;
        note.excerpt = preview.excerpt;
        // Pictures are off for previews, so an image cover becomes plain here.
        note.cover = cover(preview.cover, false);
        // A time of zero or less counts as unknown and gives an empty text instead of an age
        // counted from 1970.
        note.createdText = preview.createdAt > 0 ? "Created " + relative(preview.createdAt, now) : "";
        note.preview = previewLines(preview.preview);
        note.fontType = preview.style ? fontType(*preview.style) : NoteFontType::system;
        note.timeText = preview.updatedAt > 0 ? "Edited " + relative(preview.updatedAt, now) : "";
        note.shape = preview.shape;
        note.isTemplate = preview.kind == "template";
        notes.push_back(std::move(note));
    }
    const bool dated = card.updatedAt > 0;
    return FolderCardModel(card.id, card.name, card.color, static_cast<int>(card.noteCount),
                           dated ? age(card.updatedAt, now) : "", std::move(notes), std::move(parentName),
                           static_cast<int>(card.childCount), card.childColors,
                           dated ? relative(card.updatedAt, now) : "");
}

// A node without a note count is given 0.
FolderCardModel folderCard(const contract::FolderNode& node) {
    return FolderCardModel(node.id, node.name, node.color, static_cast<int>(node.noteCount.value_or(0)), "",
                           {}, std::nullopt, 0, {});
}

std::string cardCreatedText(const contract::NoteRow& row, Instant now) {
    return "Created " + relative(row.createdAt, now);
}

std::string cardTimeText(const contract::NoteRow& row, bool inTrash, Instant now) {
    return inTrash ? deleted(row, now) : relative(row.updatedAt, now);
}

// The trash wording is that of cardTimeText; outside the trash this takes the age form where the
// card takes the relative one.
std::string timeText(const contract::NoteRow& row, bool inTrash, Instant now) {
    if (inTrash) return deleted(row, now);
    return age(row.updatedAt, now);
}

// An untitled, starred, unsynced note in no folder reads "Untitled, Draft, edited ..., bookmarked,
// not synced". `starred` comes from the caller, so an override can count; row.starred is not read.
// A template gets neither a folder nor "Draft".
std::string rowAccessibility(const contract::NoteRow& row, bool inTrash, bool starred) {
    const auto now = ScreenClock::now();
    std::string out = row.title.empty() ? "Untitled" : row.title;
    if (row.kind != "template") out += ", " + (row.folder ? "in " + row.folder->name : std::string("Draft"));
    // The deletion text begins with a capital, so it is lowered to stand in the middle of the
    // phrase.
    out += ", " + (inTrash ? lowerCased(deleted(row, now)) : "edited " + relative(row.updatedAt, now));
    if (starred) out += ", bookmarked";
    if (row.sync != contract::SyncMark::saved) out += ", not synced";
    return out;
}

SyncIndicator sync(const contract::SyncStatusValue& status) {
    return SyncWords::indicator(status);
}

} // namespace quorin::CardMapping
