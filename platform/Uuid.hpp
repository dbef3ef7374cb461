#pragma once
// UUIDs (RFC 4122): random ones for fresh ids, name-based ones for ids a name must always give
// alike, and the text forms they are stored and sent in.
#include "platform/Bytes.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace quorin {

class Uuid {
  public:
    using Octets = std::array<std::uint8_t, 16>;

    // Version 4: 122 bits from the system's random generator.
    static Uuid random();
    // Version 5: the first 16 bytes of the caller's digest of a name, with the version and
    // variant bits set. A digest shorter than 16 bytes throws std::invalid_argument.
    static Uuid nameBased(ByteView digest);

    const Octets& bytes() const { return octets; }
    // The canonical 36 characters, "xxxxxxxx-xxxx-Vxxx-yxxx-xxxxxxxxxxxx", in lower case.
    std::string text() const;
    // The same in upper case, the form some stored names and row markers keep.
    std::string upperText() const;

    bool operator==(const Uuid&) const = default;

  private:
    Uuid(const Octets& octets, int version);
    Octets octets;
};

} // namespace quorin
