/*
 * Makes library identifiers by writing a millisecond time, then random bytes, as characters of a
 * 32-letter alphabet.
 */
#include "shell/library/LibraryId.hpp"

#include "platform/Crypto.hpp"

#include <array>
#include <string_view>

namespace quorin {
namespace {

// The characters ascend in ASCII order, which text sorting by time depends on.
constexpr std::string_view crockford = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int timeCharacters = 10;

} // namespace

std::string makeId(std::chrono::system_clock::time_point time,
                   std::span<const std::uint8_t, libraryIdRandomBytes> random) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    // Whole milliseconds, the fraction dropped.
    const auto t = static_cast<std::uint64_t>(duration_cast<milliseconds>(time.time_since_epoch()).count());
    std::string id;
    id.reserve(timeCharacters + libraryIdRandomBytes);
    // Highest five bits first, padded with zeros: t = 33 gives "0000000011". Ten characters hold
    // 50 bits.
    for (int k = timeCharacters - 1; k >= 0; --k)
        id += crockford[(t >> (5 * k)) & 31];
    for (auto b : random)
        id += crockford[b & 31];
    return id;
}

std::string makeId(std::chrono::system_clock::time_point time) {
    std::array<std::uint8_t, libraryIdRandomBytes> random;
    crypto::randomBytes(random);
    return makeId(time, random);
}

} // namespace quorin
