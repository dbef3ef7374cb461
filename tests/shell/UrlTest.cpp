#include "shell/Url.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

TEST(Url, PartsStayEncoded) {
    const auto url = parseUrl("APP://quorin:8080/a%2Fb/c?type=image%2Fpng#frag%20x");
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, (Url{"app", "quorin", 8080, "/a%2Fb/c", "type=image%2Fpng", "frag%20x"}));
    EXPECT_EQ(parseUrl("quorin://"), (Url{"quorin", "", std::nullopt, "", std::nullopt, std::nullopt}));
    EXPECT_EQ(parseUrl("mailto:someone@example.com")->host, std::nullopt);
}

TEST(Url, OnlyUriCharacters) {
    for (const char* text :
         {"app://quorin/a b", "app://quorin/\xc3\xa9", "app://quorin/a\tb", "app://quorin/<x>",
          "app://quorin/%zz", "no scheme", "", "/relative/path", "app://quorin/a\"b"})
        EXPECT_EQ(parseUrl(text), std::nullopt) << text;
}

TEST(Url, PercentDecoding) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"plain", "plain"},     {"a%20b", "a b"},
        {"%C3%A9", "\xc3\xa9"}, {"%2f%2F", "//"},
        {"%", std::nullopt},    {"%4", std::nullopt},
        {"%G0", std::nullopt},  {"%FF", std::nullopt},
        {"%C3", std::nullopt},  {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(percentDecode(text), expected) << text;
}

} // namespace
