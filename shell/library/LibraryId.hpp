#pragma once
// Identifiers of new libraries: 26 Crockford base-32 characters, a millisecond time part
// then a random part, so that sorting them as text sorts them by creation time.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quorin {

inline constexpr std::size_t libraryIdRandomBytes = 16;

// Times before 1970 are outside the maker's range.
std::string makeId(std::chrono::system_clock::time_point time);
// The random part from the given bytes, their low five bits each.
std::string makeId(std::chrono::system_clock::time_point time,
                   std::span<const std::uint8_t, libraryIdRandomBytes> random);

} // namespace quorin
