#include "platform/Unicode.hpp"

#include <glib.h>

namespace quorin::unicode {

bool isValidUtf8(std::string_view text) {
    return g_utf8_validate_len(text.data(), text.size(), nullptr);
}

std::optional<std::string> nfc(std::string_view text) {
    if (!isValidUtf8(text)) return std::nullopt;
    gchar* normalized = g_utf8_normalize(text.data(), static_cast<gssize>(text.size()), G_NORMALIZE_NFC);
    if (!normalized) return std::nullopt;
    std::string out(normalized);
    g_free(normalized);
    return out;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue; // continuation byte
        units += (c >= 0xF0) ? 2 : 1;     // four-byte sequences are surrogate pairs
    }
    return units;
}

} // namespace quorin::unicode
