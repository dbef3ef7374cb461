/*
 * Compares and hashes texts by their NFD form. Both textEqual and hashText take ASCII as it stands
 * and send other text through canonicalText, so texts that compare equal feed a hasher the same
 * bytes.
 */
#include "engine/contract/Text.hpp"

#include <glib.h>

#include <algorithm>

namespace quorin::contract {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

namespace {

// GLib stops at a NUL byte, so each run between NULs is decomposed on its own.
std::string decomposeRun(std::string_view run) {
    // GLib gives null for invalid UTF-8; only that run then keeps its bytes, while the others are
    // still decomposed.
    gchar* decomposed = g_utf8_normalize(run.data(), static_cast<gssize>(run.size()), G_NORMALIZE_NFD);
    if (!decomposed) return std::string(run);
    std::string out(decomposed);
    g_free(decomposed);
    return out;
}

} // namespace

std::string canonicalText(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (;;) {
        auto nul = text.find('\0');
        out += decomposeRun(text.substr(0, nul));
        if (nul == std::string_view::npos) return out;
        out += '\0';
        text.remove_prefix(nul + 1);
    }
}

bool textEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Both must be ASCII to settle it: the Kelvin sign U+212A decomposes to a plain K.
    if (isAscii(a) && isAscii(b)) return false;
    return canonicalText(a) == canonicalText(b);
}

void hashText(Hasher& hasher, std::string_view text) {
    if (isAscii(text)) {
        hasher.combineBytes(text.data(), text.size());
    } else {
        auto canonical = canonicalText(text);
        hasher.combineBytes(canonical.data(), canonical.size());
    }
    hasher.combineByte(0xff);
}

} // namespace quorin::contract
