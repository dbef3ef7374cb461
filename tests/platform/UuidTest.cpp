/*
 * Checks the two ways of making a Uuid, at random and from a digest, through its lower-case text,
 * its upper-case text and its raw bytes. The random cases judge many draws by pattern and by the
 * bits seen, since no single value can be expected, while the digest cases compare with exact
 * texts.
 */
#include "platform/Uuid.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <stdexcept>

using namespace quorin;

TEST(Uuid, RandomOnesAreVersion4InBothTextForms) {
    const std::regex lower("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    const std::regex upper("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    for (int i = 0; i < 100; ++i) {
        const auto uuid = Uuid::random();
        const auto text = uuid.text();
        EXPECT_TRUE(std::regex_match(text, lower)) << text;
        EXPECT_TRUE(std::regex_match(uuid.upperText(), upper)) << uuid.upperText();
        std::string raised = text;
        for (auto& c : raised)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(uuid.upperText(), raised);
    }
}

// Only the six version and variant bits are fixed: every other bit is seen both set and clear.
TEST(Uuid, RandomOnesVaryInEveryFreeBitAndNeverRepeat) {
    // Each draw is ORed into seenSet and its complement into seenClear, so a bit missing from
    // seenSet was 0 in every draw and one missing from seenClear was 1 in every draw.
    Uuid::Octets seenSet{}, seenClear{};
    std::set<std::string> texts;
    constexpr int count = 20000;
    for (int i = 0; i < count; ++i) {
        const auto uuid = Uuid::random();
        texts.insert(uuid.text());
        for (std::size_t b = 0; b < 16; ++b) {
            seenSet[b] |= uuid.bytes()[b];
            seenClear[b] |= static_cast<std::uint8_t>(~uuid.bytes()[b]);
        }
    }
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(count));
    for (std::size_t b = 0; b < 16; ++b) {
        SCOPED_TRACE(b);
        // Byte 6 starts with the bits 0100 and byte 8 with 10. For byte 6 that leaves 0x4f in
        // seenSet (~0xb0) and 0xbf in seenClear (~0x40).
        const std::uint8_t fixedSet = b == 6 ? 0x40 : b == 8 ? 0x80 : 0;
        const std::uint8_t fixedClear = b == 6 ? 0xb0 : b == 8 ? 0x40 : 0;
        EXPECT_EQ(seenSet[b], static_cast<std::uint8_t>(~fixedClear));
        EXPECT_EQ(seenClear[b], static_cast<std::uint8_t>(~fixedSet));
    }
}

TEST(Uuid, NameBasedKeepsTheDigestButItsVersionAndVariantBits) {
    struct Case {
        Bytes digest;
        const char* text;
    };
    // Byte 6 is 6 * 17 = 0x66 and becomes 0x56, while byte 8, 0x88, already starts with 10 and
    // stays. Bytes past the sixteenth must not show in the text.
    Bytes counting(32);
    for (std::size_t i = 0; i < counting.size(); ++i)
        counting[i] = static_cast<std::uint8_t>(i * 17);
    const Case cases[] = {
        {Bytes(16, 0x00), "00000000-0000-5000-8000-000000000000"},
        {Bytes(16, 0xff), "ffffffff-ffff-5fff-bfff-ffffffffffff"},
        {counting, "00112233-4455-5677-8899-aabbccddeeff"},
    };
    for (const auto& test : cases) {
        const auto uuid = Uuid::nameBased(test.digest);
        EXPECT_EQ(uuid.text(), test.text);
        EXPECT_EQ(uuid, Uuid::nameBased(test.digest));
    }
    EXPECT_EQ(Uuid::nameBased(counting).upperText(), "00112233-4455-5677-8899-AABBCCDDEEFF");
    EXPECT_THROW(Uuid::nameBased(Bytes(15, 1)), std::invalid_argument);
}
