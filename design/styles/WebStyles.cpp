#include "design/styles/WebStyles.hpp"

#include "design/styles/WebStyleRows.hpp"
#include "platform/Log.hpp"

#include <mutex>
#include <set>
#include <string>

namespace quorin {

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
    const auto& all = WebStyleData::keys;
    const auto* found = std::lower_bound(all.begin(), all.end(), key);
    if (found == all.end() || *found != key) {
        reportMissing(key);
        return nullptr;
    }
    return &WebStyleData::rows[static_cast<std::size_t>(found - all.begin())];
}

const WebStylePair& named(StyleKey key) {
    return WebStyleData::rows[key.index()];
}

} // namespace WebStyles
} // namespace quorin
