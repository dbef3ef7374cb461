/*
 * Picks the sections and tiles of the insert catalog that fit a search text. visibleInsertSections
 * normalises the raw query once and tests the tiles with matchesSearch, which lower-cases the
 * keywords itself but relies on its caller to have prepared the query. Text goes through ICU
 * strings so that case and character boundaries follow Unicode, and the root locale keeps results
 * independent of the user's language. No state is kept between calls.
 */
#include "design/InsertSearch.hpp"

#include "design/InsertCatalog.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace quorin {

namespace {

// Spaces and tabs, not line breaks.
bool isBlank(UChar32 c) {
    // Unicode classes the tab as a control character, so it needs its own test.
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

bool isLetterOrNumber(UChar32 c) {
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

icu::UnicodeString toUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

icu::UnicodeString lowerCased(std::string_view text) {
    icu::UnicodeString lower = toUnicode(text);
    lower.toLower(icu::Locale::getRoot());
    return lower;
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// User-perceived characters; nothing when ICU cannot segment the text.
std::vector<icu::UnicodeString> characters(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::vector<icu::UnicodeString> out;
    if (U_FAILURE(status)) return out;
    breaks->setText(text);
    int32_t start = breaks->first();
    // Each pass copies the text between two neighbouring boundaries, so a letter followed by a
    // combining accent becomes one entry.
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next())
        out.emplace_back(text, start, end - start);
    return out;
}

bool beginsWith(const std::vector<icu::UnicodeString>& word, const std::vector<icu::UnicodeString>& prefix) {
    // The size test must come first, as std::equal would otherwise read past a shorter word.
    return word.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), word.begin());
}

} // namespace

std::string normalizedInsertQuery(std::string_view query) {
    const icu::UnicodeString text = toUnicode(query);
    int32_t start = 0;
    int32_t end = text.length();
    // Both loops step by whole code points, so a surrogate pair is never split.
    while (start < end && isBlank(text.char32At(start)))
        start = text.moveIndex32(start, 1);
    while (end > start && isBlank(text.char32At(text.moveIndex32(end, -1))))
        end = text.moveIndex32(end, -1);
    icu::UnicodeString trimmed(text, start, end - start);
    trimmed.toLower(icu::Locale::getRoot());
    return utf8(trimmed);
}

bool matchesSearch(std::string_view normalizedQuery, std::string_view keywords) {
    if (normalizedQuery.empty()) return true;
    const icu::UnicodeString lower = lowerCased(keywords);
    if (normalizedQuery.find(' ') != std::string_view::npos)
        return utf8(lower).find(normalizedQuery) != std::string::npos;
    const auto prefix = characters(toUnicode(normalizedQuery));
    // An empty prefix would begin every word, so failed segmentation must end here.
    if (prefix.empty()) return false;
    std::vector<icu::UnicodeString> word;
    for (const icu::UnicodeString& character : characters(lower)) {
        // Only the first code point decides, which keeps a letter with combining marks inside its
        // word.
        if (isLetterOrNumber(character.char32At(0))) {
            word.push_back(character);
            continue;
        }
        if (beginsWith(word, prefix)) return true;
        word.clear();
    }
    // The last word has no separator after it, so the loop has not tested it.
    return beginsWith(word, prefix);
}

std::vector<VisibleInsertSection> visibleInsertSections(std::string_view query,
                                                        const InsertSheetOptions& options) {
    const std::string normalized = normalizedInsertQuery(query);
    const auto keeps = [&](const InsertTileSpec& tile) {
        return matchesSearch(normalized, tile.keywords) &&
               (options.stockPhotos || tile.kind != "image-from-unsplash");
    };
    std::vector<VisibleInsertSection> out;
    for (const InsertSectionSpec& section : InsertCatalog::sections()) {
        // No title list lets all sections through, while an empty one excludes them all.
        if (options.sampleTitles && std::find(options.sampleTitles->begin(), options.sampleTitles->end(),
                                              section.title) == options.sampleTitles->end())
            continue;
        VisibleInsertSection visible{section.title, {}};
        std::copy_if(section.tiles.begin(), section.tiles.end(), std::back_inserter(visible.tiles), keeps);
        // The scan tiles pass the same filter and are added before the test for an empty section,
        // so they alone can keep "Media" listed.
        if (options.scanner && section.title == "Media")
            std::copy_if(InsertCatalog::scanTiles().begin(), InsertCatalog::scanTiles().end(),
                         std::back_inserter(visible.tiles), keeps);
        const bool quickTable =
            section.title == "Data and more" && matchesSearch(normalized, quickTableKeywords);
        if (!visible.tiles.empty() || quickTable) out.push_back(std::move(visible));
    }
    return out;
}

} // namespace quorin
