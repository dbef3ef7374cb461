/*
 * Checks that the Base64 encoder gives padded text without line breaks and that the decoder takes
 * back exactly that form and returns nothing for the rest.
 */
#include "platform/Base64.hpp"

#include <gtest/gtest.h>

using namespace quorin;

TEST(Base64, EncodesRfc4648Vectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64::encode(asBytes(plain)), encoded);
        auto decoded = base64::decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(toString(*decoded), plain);
    }
}

TEST(Base64, RoundTripsEveryByte) {
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(i);
    auto text = base64::encode(all);
    // 256 bytes become 344 characters, long enough for an encoder that wraps its lines to show it.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(base64::decode(text), all);
}

TEST(Base64, RefusesAnythingOutsideTheStrictForm) {
    // Covers missing or misplaced padding, white space, the URL alphabet's - and _, and a control
    // character.
    for (const char* bad : {"Zg", "Zg=", "Zm9v\n", " Zm9v", "Zm9v YmFy", "Zm-v", "Zm_v",
                            "Z===", "====", "Zg==Zg==", "Zm9=v===", "Zm9vYg=\x01"}) {
        EXPECT_FALSE(base64::decode(bad)) << bad;
    }
}
