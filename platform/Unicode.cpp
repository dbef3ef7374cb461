/*
 * Answers questions about UTF-8 text with GLib for validation and normalisation, ICU for grapheme
 * boundaries and plain byte tests for the rest. The functions that return an optional validate
 * first; the byte tests rely on the caller for that.
 */
#include "platform/Unicode.hpp"

#include <glib.h>
#include <unicode/ubrk.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace quorin::unicode {

bool isValidUtf8(std::string_view text) {
    return g_utf8_validate_len(text.data(), text.size(), nullptr);
}

std::optional<std::string> nfc(std::string_view text) {
    if (!isValidUtf8(text)) return std::nullopt;
    gchar* normalized = g_utf8_normalize(text.data(), static_cast<gssize>(text.size()), G_NORMALIZE_NFC);
    if (!normalized) return std::nullopt;
    // The result is GLib's own allocation, so it is copied and then released with g_free.
    std::string out(normalized);
    g_free(normalized);
    return out;
}

// Counts lead bytes only: "é" (C3 A9) adds 1, and an emoji starting with F0 adds 2.
std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue; // continuation byte
        units += (c >= 0xF0) ? 2 : 1;     // four-byte sequences are surrogate pairs
    }
    return units;
}

std::optional<std::size_t> graphemeCount(std::string_view text) {
    if (!isValidUtf8(text)) return std::nullopt;
    if (text.empty()) return 0;
    auto size = utf16Length(text);
    // ICU takes lengths as int32_t.
    if (size > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Exactly as many units as the text needs, with no room for a terminator; ICU reports that as
    // a warning, which U_FAILURE lets pass. The iterator reads this buffer in place, so the buffer
    // must outlive it.
    std::vector<UChar> units(size);
    int32_t length = 0;
    u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &length, text.data(),
                  static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    std::unique_ptr<UBreakIterator, void (*)(UBreakIterator*)> breaks(
        ubrk_open(UBRK_CHARACTER, "", units.data(), length, &status), ubrk_close);
    if (U_FAILURE(status)) return std::nullopt;
    std::size_t count = 0;
    // The boundary at 0 is not returned by ubrk_next, so each step is the end of one cluster: "e"
    // followed by U+0301 counts 1.
    while (ubrk_next(breaks.get()) != UBRK_DONE)
        ++count;
    return count;
}

bool hasControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return true;
        // U+0080 to U+009F are C2 80 to C2 9F; a C2 byte always leads a sequence.
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

} // namespace quorin::unicode
