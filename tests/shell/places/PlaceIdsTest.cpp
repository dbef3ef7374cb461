/*
 * Pins down the text rules for place ids: which user ids are valid, how "acct:" ids are taken
 * apart, and which shell mode a place leads to. It also checks cutting and counting text by the
 * characters a reader sees. The functions are called directly, with no files or services.
 */
#include "shell/places/PlaceIds.hpp"

#include <gtest/gtest.h>

namespace quorin::places {
namespace {

// Valid ids have 1 to 64 characters, here letters, digits, "_" and "-". The row with the embedded
// NUL passes its length of 3, since a plain literal would stop at "a", which is valid.
TEST(PlaceIds, UserIdPattern) {
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"u", true},
        {"Ab_9-z", true},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {"", false},
        {"a:b", false},
        {"a b", false},
        {"a.b", false},
        {"é", false},
        {"a\n", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidUserId(c.text), c.valid) << c.text;
}

// The id need not belong to a saved account. The prefix is case-sensitive, and a second colon
// makes the rest invalid.
TEST(PlaceIds, AccountUserIdChecksOnlyTheSyntax) {
    EXPECT_EQ(accountUserId(std::string("acct:u_1")), "u_1");
    EXPECT_EQ(accountUserId(accountPlaceId("x-2")), "x-2");
    for (const auto* text : {"acct:", "acct:a:b", "library", "ACCT:u", "u"})
        EXPECT_EQ(accountUserId(std::string(text)), std::nullopt) << text;
    EXPECT_EQ(accountUserId(std::nullopt), std::nullopt);
}

// The pending flag counts only when the place is not usable by itself: "library" stays "local"
// either way, while the malformed "acct:a:b" gives "unset", or "account" when pending.
TEST(PlaceIds, ShellModeOfAPlace) {
    const struct {
        std::optional<std::string> place;
        bool pending;
        const char* mode;
    } cases[] = {
        {"library", false, "local"},     {"library", true, "local"},    {"acct:u", false, "account"},
        {"acct:a:b", false, "unset"},    {"acct:a:b", true, "account"}, {std::nullopt, false, "unset"},
        {std::nullopt, true, "account"}, {"other", false, "unset"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shellModeFor(c.place, c.pending), c.mode) << c.place.value_or("none");
}

TEST(PlaceIds, TargetIds) {
    EXPECT_TRUE(isValidTargetId("library"));
    EXPECT_TRUE(isValidTargetId("acct:u1"));
    EXPECT_FALSE(isValidTargetId("acct:"));
    EXPECT_FALSE(isValidTargetId("acct:a/b"));
    EXPECT_FALSE(isValidTargetId("Library"));
}

TEST(PlaceIds, CutsAtUserPerceivedCharacters) {
    // "e" with a combining acute accent and a flag are one character each.
    const std::string accented = "e\u0301";
    // The flag is two code points of four bytes each, and the accented "e" is two code points in
    // three bytes. The first two characters therefore take 11 bytes; cutting at two code points
    // would return only the "e" with its accent.
    const std::string flag = "\U0001F1E9\U0001F1EA";
    EXPECT_EQ(firstCharacters(accented + flag + "x", 2), accented + flag);
    EXPECT_EQ(characterCount(accented + flag + "x"), 3u);
    EXPECT_EQ(firstCharacters("abc", 5), "abc");
    EXPECT_EQ(firstCharacters("abcdef", 3), "abc");
    EXPECT_EQ(firstCharacters("", 3), "");
    EXPECT_EQ(characterCount(""), 0u);
}

} // namespace
} // namespace quorin::places
