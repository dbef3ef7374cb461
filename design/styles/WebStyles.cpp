/*
 * Finds rows of the web style table by key. The sorted keys and the rows run in parallel, so a
 * binary search in the keys gives the index of the row, and a StyleKey already carries that index.
 * A lookup that finally misses goes through reportMissing, whose set of reported keys is shared
 * between threads and guarded by a lock.
 */
#include "design/styles/WebStyles.hpp"

#include "design/styles/WebStyleRows.hpp"
#include "platform/Log.hpp"

#include <array>
#include <mutex>
#include <set>
#include <string>

namespace quorin {

// Written out because std::span has no equality of its own: shadows compare layer by layer, so
// equal layers at different addresses count as equal.
bool WebComputedStyle::operator==(const WebComputedStyle& other) const {
    return x == other.x && y == other.y && width == other.width && height == other.height &&
           padding == other.padding && margin == other.margin && radius == other.radius &&
           background == other.background && gradient == other.gradient &&
           std::ranges::equal(shadows, other.shadows) && borderWidth == other.borderWidth &&
           borderColor == other.borderColor && color == other.color && opacity == other.opacity &&
           family == other.family && fontSize == other.fontSize && fontWeight == other.fontWeight &&
           lineHeight == other.lineHeight && letterSpacing == other.letterSpacing && gap == other.gap &&
           backdropBlur == other.backdropBlur;
}

namespace {

const WebStylePair* search(std::string_view key) {
    const auto& all = WebStyleData::keys;
    const auto* found = std::lower_bound(all.begin(), all.end(), key);
    // lower_bound stops at the first key not below the one sought, so a hit needs the equality
    // test too.
    if (found == all.end() || *found != key) return nullptr;
    return &WebStyleData::rows[static_cast<std::size_t>(found - all.begin())];
}

// A missing composed key is a fault of the caller: say so once per key, not on every frame.
void reportMissing(std::string_view key) {
    static std::mutex lock;
    static std::set<std::string, std::less<>> reported;
    {
        std::lock_guard guard(lock);
        if (reported.contains(key)) return;
        reported.emplace(key);
    }
    static const Log log("design", "styles");
    log.error({"no web style row for key ", Log::Public(key)});
}

} // namespace

namespace WebStyles {

std::span<const std::string_view> keys() {
    return WebStyleData::keys;
}

std::size_t count() {
    return WebStyleData::rowCount;
}

const WebStylePair* find(std::string_view key) {
    const auto* row = search(key);
    if (!row) reportMissing(key);
    return row;
}

const WebStylePair* findPhoneLook(std::string_view key) {
    // Keys are at most 33 characters, so the phone key fits on the stack: no allocation.
    constexpr std::string_view prefix = "phone.";
    std::array<char, 64> text{};
    // The prefix takes 6 of the 64 characters, so keys of up to 58 fit. Calling search rather than
    // find keeps a missing phone row out of the log.
    if (key.size() <= text.size() - prefix.size()) {
        std::ranges::copy(prefix, text.begin());
        std::ranges::copy(key, text.begin() + prefix.size());
        if (const auto* row = search({text.data(), prefix.size() + key.size()})) return row;
    }
    return find(key);
}

const WebStylePair& named(StyleKey key) {
    return WebStyleData::rows[key.index()];
}

} // namespace WebStyles
} // namespace quorin
