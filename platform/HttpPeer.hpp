#pragma once
// Which addresses a request that comes from outside (a page, a feed) must not connect to.
#include "platform/Bytes.hpp"

namespace quorin {

// Whether an address, as its 4 or 16 bytes in network order, is this machine's or one of its
// private networks': 0/8, 10/8, 127/8, 100.64/10, 169.254/16, 172.16/12 and 192.168/16; ::, ::1,
// fc00::/7 and fe80::/10; and IPv6 addresses that carry an IPv4 one (::ffff:a.b.c.d) by the
// address they carry. Other sizes are not addresses and count as private.
bool isPrivatePeerAddress(ByteView address);

} // namespace quorin
