/*
 * Turns numbers from a page's JSON into bounded counts, and keeps a pair of them as one object in
 * the settings. Reading tolerates damage: a bad entry costs its own count and leaves the other
 * alone.
 */
#include "shell/places/LibraryCounts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quorin::places {

namespace {

constexpr double maxCount = 1000000;

std::int64_t storedCount(const json::Json& counts, const char* key) {
    const auto found = counts.find(key);
    if (found == counts.end() || !found->is_number_integer()) return 0;
    // Unsigned values can exceed the signed range, so they are capped before the cast.
    if (found->is_number_unsigned())
        return static_cast<std::int64_t>(std::min<std::uint64_t>(found->get<std::uint64_t>(), INT64_MAX));
    return found->get<std::int64_t>();
}

} // namespace

std::optional<std::int64_t> countValue(const json::Json* value) {
    if (!value || !value->is_number()) return std::nullopt;
    const auto number = value->get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    // Clamping while still a double keeps the cast in range: 12.9 gives 12, -0.5 floors to -1 and
    // gives 0.
    return static_cast<std::int64_t>(std::clamp(std::floor(number), 0.0, maxCount));
}

LibraryCounts readLibraryCounts(Defaults& defaults) {
    const auto stored = defaults.value(std::string(libraryCountsKey));
    if (!stored || !stored->is_object()) return {};
    return {storedCount(*stored, "reminders"), storedCount(*stored, "waiting")};
}

void storeLibraryCounts(Defaults& defaults, const LibraryCounts& counts) {
    defaults.set(std::string(libraryCountsKey),
                 {{"reminders", counts.reminders}, {"waiting", counts.waiting}});
}

} // namespace quorin::places
