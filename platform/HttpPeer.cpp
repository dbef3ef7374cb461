/*
 * Tells private peer addresses from others by their leading bits, sending both plain and
 * IPv6-carried IPv4 addresses through the same range check.
 */
#include "platform/HttpPeer.hpp"

#include <algorithm>

namespace quorin {

namespace {

// Reads two bytes without a size check; both callers pass exactly four.
bool isPrivateV4(ByteView a) {
    return a[0] == 0 || a[0] == 10 || a[0] == 127 || (a[0] == 100 && a[1] >= 64 && a[1] <= 127) ||
           (a[0] == 169 && a[1] == 254) || (a[0] == 172 && a[1] >= 16 && a[1] <= 31) ||
           (a[0] == 192 && a[1] == 168);
}

} // namespace

bool isPrivatePeerAddress(ByteView address) {
    if (address.size() == 4) return isPrivateV4(address);
    if (address.size() != 16) return true;
    const auto head = address.first(10);
    const bool zeroHead = std::ranges::all_of(head, [](std::uint8_t b) { return b == 0; });
    if (zeroHead && address[10] == 0xff && address[11] == 0xff) return isPrivateV4(address.last(4));
    const bool zeroUpTo15 =
        zeroHead && std::ranges::all_of(address.subspan(10, 5), [](std::uint8_t b) { return b == 0; });
    if (zeroUpTo15 && address[15] <= 1) return true;
    // The masks keep only the prefix bits: 0xfd & 0xfe is 0xfc, and 0xbf & 0xc0 is 0x80, so second
    // bytes 0x80 to 0xbf match after 0xfe.
    return (address[0] & 0xfe) == 0xfc || (address[0] == 0xfe && (address[1] & 0xc0) == 0x80);
}

} // namespace quorin
