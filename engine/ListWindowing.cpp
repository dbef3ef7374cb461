/*
 * Chooses the block of rows to request around the visible ones, decides when that block has to
 * move, and hashes text to a short hex string. ListStore asks needsMove() first and calls window()
 * only when it says yes. Both depend only on their arguments and overscan.
 */
#include "engine/ListWindowing.hpp"

#include <algorithm>
#include <cstdio>

namespace quorin {

namespace {

// The code points of UTF-8 text; a byte that starts no valid sequence reads as U+FFFD.
template <class Fn> void forEachCodePoint(std::string_view text, Fn&& fn) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length: 0xE2 >> 4 is 0xE, so 3. A continuation byte
        // such as 0x82 matches none and gets 0.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        char32_t point = length == 1   ? lead
                         : length == 2 ? (lead & 0x1F)
                         : length == 3 ? (lead & 0x0F)
                                       : (lead & 0x07);
        // Checked before the loop so that a sequence cut off by the end of the text is never read
        // past it.
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        if (!valid) {
            fn(char32_t{0xFFFD});
            // Only one byte is skipped, so the next is tried as a lead itself: a text ending in E2
            // 82 gives two U+FFFD.
            ++i;
            continue;
        }
        fn(point);
        i += length;
    }
}

} // namespace

contract::ListWindow ListWindowing::window(RowRange visible) const {
    const auto cap = contract::EngineContract::maxWindowRows;
    std::int64_t start = 0;
    // Clamping the start leaves the count alone: rows 10 to 30 with overscan 50 give start 0 and
    // count 120.
    if (__builtin_sub_overflow(visible.first, overscan, &start) || start < 0) start = 0;

    std::int64_t span = 0;
    std::int64_t both = 0;
    std::int64_t count = 0;
    bool spanOverflow = __builtin_sub_overflow(visible.end, visible.first, &span);
    bool bothOverflow = __builtin_mul_overflow(overscan, std::int64_t{2}, &both);
    if (spanOverflow || bothOverflow || __builtin_add_overflow(span, both, &count)) {
        // Only the sign of a sum too large to hold is known; it says which end of the cap it meets.
        bool negative = spanOverflow ? visible.end < visible.first : (bothOverflow ? overscan < 0 : span < 0);
        count = negative ? 0 : cap;
    }
    return contract::ListWindow{start, std::clamp<std::int64_t>(count, 0, cap)};
}

bool ListWindowing::needsMove(const contract::ListWindow& current, RowRange visible, std::int64_t total,
                              bool complete) const {
    // A quarter of the overscan, at least 1. With overscan 50 the margin is 12, so a window of
    // rows 100 to 220 moves once first drops below 112 or end passes 208.
    const std::int64_t margin = overscan < 4 ? 1 : overscan / 4;
    std::int64_t topEdge = 0;
    if (__builtin_add_overflow(current.start, margin, &topEdge)) return false;
    const bool nearTop = current.start > 0 && visible.first < topEdge;
    std::int64_t windowEnd = 0;
    if (__builtin_add_overflow(current.start, current.count, &windowEnd)) return false;
    // Nothing lies below a complete list's last row, so only the top edge can ask for a move.
    if (windowEnd >= total && complete) return nearTop;
    std::int64_t bottomEdge = 0;
    if (__builtin_sub_overflow(windowEnd, margin, &bottomEdge)) return false;
    return nearTop || visible.end > bottomEdge;
}

std::string fnv1a(std::string_view text) {
    std::uint32_t hash = 0x811C9DC5u;
    auto mix = [&hash](std::uint32_t unit) {
        hash ^= unit;
        hash *= 0x01000193u;
    };
    forEachCodePoint(text, [&](char32_t point) {
        if (point < 0x10000) {
            mix(point);
        } else {
            // Above U+FFFF the two surrogates are mixed in turn: U+1F600 becomes D83D, then DE00.
            mix(0xD800 + ((point - 0x10000) >> 10));
            mix(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
    });
    char out[9];
    std::snprintf(out, sizeof out, "%08x", hash);
    return out;
}

} // namespace quorin
