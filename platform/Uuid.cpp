/*
 * Builds UUIDs by copying 16 bytes from a random source or a digest, stamping version and variant
 * over them, and printing them as hex.
 */
#include "platform/Uuid.hpp"

#include "platform/Crypto.hpp"

#include <algorithm>
#include <stdexcept>

namespace quorin {

namespace {

// Hyphens go before bytes 4, 6, 8 and 10, which makes groups of 8, 4, 4, 4 and 12 digits.
std::string canonical(const Uuid::Octets& octets, const char* digits) {
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[octets[i] >> 4];
        out += digits[octets[i] & 15];
    }
    return out;
}

} // namespace

// The version replaces the high half of byte 6: 0xab with version 4 becomes 0x4b.
Uuid::Uuid(const Octets& bytes, int version) : octets(bytes) {
    octets[6] = static_cast<std::uint8_t>((octets[6] & 0x0f) | (version << 4));
    // The RFC 4122 variant: the two top bits of byte 8 are 10.
    octets[8] = static_cast<std::uint8_t>((octets[8] & 0x3f) | 0x80);
}

Uuid Uuid::random() {
    Octets bytes;
    crypto::randomBytes(bytes);
    return Uuid(bytes, 4);
}

Uuid Uuid::nameBased(ByteView digest) {
    // Checked first, as the copy below reads 16 bytes regardless.
    if (digest.size() < 16)
        throw std::invalid_argument("a name-based UUID needs a digest of 16 bytes or more");
    Octets bytes;
    std::copy_n(digest.begin(), bytes.size(), bytes.begin());
    return Uuid(bytes, 5);
}

std::string Uuid::text() const {
    return canonical(octets, "0123456789abcdef");
}

std::string Uuid::upperText() const {
    return canonical(octets, "0123456789ABCDEF");
}

} // namespace quorin
