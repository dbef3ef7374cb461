#include "platform/Unicode.hpp"

#include <gtest/gtest.h>

using namespace quorin;

TEST(Unicode, NfcComposesCombiningMarks) {
    EXPECT_EQ(unicode::nfc("e\xCC\x81"), "\xC3\xA9");
    EXPECT_EQ(unicode::nfc("\xC3\xA9"), "\xC3\xA9");
    EXPECT_EQ(unicode::nfc("plain"), "plain");
    EXPECT_FALSE(unicode::nfc("\xFF\xFE"));
}

TEST(Unicode, Utf16LengthCountsSurrogatePairs) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9", 1},
        {"\xE2\x82\xAC", 1},
        {"\xF0\x9F\x98\x80", 2},
        {"a\xF0\x9F\x98\x80"
         "b",
         4},
    };
    for (const auto& [text, units] : cases)
        EXPECT_EQ(unicode::utf16Length(text), units) << text;
}
