/*
 * Turns hex text into colours and colours into luminance, contrast and drawing values. Parsing
 * validates UTF-8 first, because the trimming steps through whole characters, and reports bad
 * input as nullopt. The numeric functions are pure; only the drawing conversion clamps.
 */
#include "design/TokenTypes.hpp"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace quorin {

namespace {

// Tab needs its own test: Unicode files it under control characters, as it does line breaks, which
// therefore stay.
bool isTrimmed(gunichar c) {
    return c == '\t' || g_unichar_type(c) == G_UNICODE_SPACE_SEPARATOR;
}

// Spaces and tabs (every Unicode space separator) go from both ends; line breaks stay.
std::string_view trimSpaces(std::string_view text) {
    while (!text.empty()) {
        const gunichar c = g_utf8_get_char(text.data());
        if (!isTrimmed(c)) break;
        text.remove_prefix(static_cast<std::size_t>(g_utf8_next_char(text.data()) - text.data()));
    }
    while (!text.empty()) {
        const char* last = g_utf8_find_prev_char(text.data(), text.data() + text.size());
        if (!isTrimmed(g_utf8_get_char(last))) break;
        text.remove_suffix(static_cast<std::size_t>(text.data() + text.size() - last));
    }
    return text;
}

// Undoes the sRGB transfer curve for a 0-255 channel; 255 gives 1.
double linear(double channel) {
    const double c = channel / 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

float unit(double value) {
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

} // namespace

std::optional<RGBA> RGBA::fromHex(std::string_view text) {
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::nullopt;
    text = trimSpaces(text);
    if (text.starts_with('#')) text.remove_prefix(1);
    // Only ASCII hex digits can follow, so a character count of 6 or 8 is a byte count.
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return g_ascii_isxdigit(c); }))
        return std::nullopt;
    // The digit check above makes the unchecked parse sound, and 8 digits fit easily. "FF8000"
    // gives 255, 128, 0 with alpha 1; in "FF800080" the last byte gives alpha 128 / 255, about
    // 0.5.
    std::uint64_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v, 16);
    const auto channel = [v](int shift) { return static_cast<double>((v >> shift) & 255); };
    if (text.size() == 6) return RGBA{channel(16), channel(8), channel(0), 1};
    return RGBA{channel(24), channel(16), channel(8), channel(0) / 255};
}

double RGBA::luminance() const {
    return (0.2126 * linear(r) + 0.7152 * linear(g)) + 0.0722 * linear(b);
}

// Symmetric in its two colours; white on black gives 1.05 / 0.05 = 21.
double RGBA::contrast(const RGBA& other) const {
    const double mine = luminance();
    const double theirs = other.luminance();
    return (std::max(mine, theirs) + 0.05) / (std::min(mine, theirs) + 0.05);
}

// Alpha is already on 0-1, hence no division.
DeviceColor deviceColor(const RGBA& color) {
    return {unit(color.r / 255), unit(color.g / 255), unit(color.b / 255), unit(color.a)};
}

} // namespace quorin
