#include "platform/HttpPeer.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>

using namespace quorin;

namespace {

Bytes address(const std::string& text) {
    Bytes bytes(16);
    if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1)
        bytes.resize(4);
    else if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1)
        throw std::invalid_argument(text);
    return bytes;
}

} // namespace

TEST(HttpPeer, RefusesThisMachineAndPrivateNetworksOnly) {
    for (const char* text :
         {"0.0.0.0", "10.0.0.5", "127.0.0.1", "127.255.0.2", "100.64.0.1", "100.127.255.255", "169.254.1.1",
          "172.16.0.1", "172.20.1.1", "172.31.255.255", "192.168.1.10", "::", "::1", "fc00::1", "fd00::1",
          "fe80::1", "febf::1", "::ffff:127.0.0.1", "::ffff:192.168.0.1"})
        EXPECT_TRUE(isPrivatePeerAddress(address(text))) << text;
    for (const char* text : {"1.1.1.1", "9.255.255.255", "11.0.0.1", "100.63.255.255", "100.128.0.1",
                             "169.253.0.1", "172.15.0.1", "172.32.0.1", "192.167.0.1", "192.169.0.1",
                             "2001:db8::1", "::2", "fec0::1", "ff02::1", "::ffff:8.8.8.8"})
        EXPECT_FALSE(isPrivatePeerAddress(address(text))) << text;
    // A length that is neither 4 nor 16 is refused like a private address, here none and five
    // bytes.
    EXPECT_TRUE(isPrivatePeerAddress(Bytes{}));
    EXPECT_TRUE(isPrivatePeerAddress(Bytes(5, 8)));
}
