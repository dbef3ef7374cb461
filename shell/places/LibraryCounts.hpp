#pragma once
// The library's badge counts as its page reports them, kept in the settings across launches.
#include "platform/Defaults.hpp"
#include "platform/Json.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorin::places {

inline constexpr std::string_view libraryCountsKey = "quorin.places.libraryCounts";

struct LibraryCounts {
    std::int64_t reminders = 0;
    std::int64_t waiting = 0;
    bool operator==(const LibraryCounts&) const = default;
};

// A count the page reports: a finite number that is not a boolean, rounded down and held to
// 0 through 1,000,000; nothing for anything else.
std::optional<std::int64_t> countValue(const json::Json* value);

// Missing, or not integers: 0.
LibraryCounts readLibraryCounts(Defaults& defaults);
void storeLibraryCounts(Defaults& defaults, const LibraryCounts& counts);

} // namespace quorin::places
