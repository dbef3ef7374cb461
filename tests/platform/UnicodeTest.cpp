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

TEST(Unicode, GraphemeCountCountsWhatAPersonSeesAsOneCharacter) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},
        {"abc", 3},
        // e + combining acute accent, and the same with two marks stacked
        {"e\xCC\x81", 1},
        {"e\xCC\x81\xCC\xA3x", 2},
        // woman + ZWJ + laptop, family of four joined by three ZWJs
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", 1},
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91"
         "\xA6",
         1},
        // two regional-indicator flags side by side are two characters, not four
        {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 2},
        // thumbs up with a skin tone modifier
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 1},
        // Hangul syllable spelled with conjoining jamo
        {"\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", 1},
        {"\r\n", 1},
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(unicode::graphemeCount(text), count) << text;
}

TEST(Unicode, GraphemeCountRefusesTextThatIsNotUtf8) {
    EXPECT_EQ(unicode::graphemeCount("ab\xFF"), std::nullopt);
    EXPECT_EQ(unicode::graphemeCount("\xED\xA0\x80"), std::nullopt); // a lone surrogate
}

TEST(Unicode, ControlCharactersAreC0DeleteAndC1) {
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {"plain text", false},
        {std::string(1, '\0'), true},
        {std::string("a\0b", 3), true},
        {"\x1F", true},
        {" ~", false},
        {"\x7F", true},
        {"\xC2\x80", true},  // U+0080
        {"\xC2\x9F", true},  // U+009F
        {"\xC2\xA0", false}, // U+00A0
        // continuation bytes in 80..9F belong to other characters
        {"\xC4\x80", false},            // U+0100
        {"\xE2\x82\xAC", false},        // U+20AC
        {"\xE2\x80\x8D", false},        // U+200D, a joiner, is a format character
        {"\xF0\x9F\x98\x80", false},    // U+1F600
        {"\xE2\x82\xAC\xC2\x85", true}, // U+20AC, then U+0085
        {"\xF0\x9F\x98\x80\r\n", true},
    };
    for (const auto& [text, control] : cases)
        EXPECT_EQ(unicode::hasControlCharacter(text), control) << text;
}

TEST(Unicode, TextWithANulIsNotValid) {
    // Callers hand checked text to C interfaces that would stop at the NUL.
    EXPECT_FALSE(unicode::isValidUtf8(std::string("ab\0c", 4)));
    EXPECT_EQ(unicode::graphemeCount(std::string("ab\0c", 4)), std::nullopt);
    EXPECT_TRUE(unicode::isValidUtf8("abc"));
}
