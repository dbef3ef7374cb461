/*
 * Checks how a URL path is split into decoded segments, and which characters make a piece of text
 * unfit as a name. An empty list stands for the root, while nullopt means the path is refused.
 */
#include "shell/SchemePaths.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

using Segments = std::vector<std::string>;

TEST(SchemePaths, Segments) {
    // Escapes are judged by what they decode to: "%2e%2e" is refused like "..", and "a%2Fb" is
    // refused instead of becoming two segments. One trailing slash is dropped, so "/a/" equals
    // "/a", but "/a//" is refused. "%FF" fails because the decoded byte is not valid UTF-8.
    const std::pair<const char*, std::optional<Segments>> cases[] = {
        {"/", Segments{}},
        {"/a", Segments{"a"}},
        {"/a/", Segments{"a"}},
        {"/a/b/c.js", Segments{"a", "b", "c.js"}},
        {"/notes%20and%20more/%C3%A9", Segments{"notes and more", "\xc3\xa9"}},
        {"/%5Fnext/static", Segments{"_next", "static"}},
        {"/a%3Fb", Segments{"a?b"}},
        {"", std::nullopt},
        {"a/b", std::nullopt},
        {"//", Segments{}},
        {"/a//b", std::nullopt},
        {"/a//", std::nullopt},
        {"/.", std::nullopt},
        {"/a/..", std::nullopt},
        {"/%2E", std::nullopt},
        {"/%2e%2e", std::nullopt},
        {"/a%2Fb", std::nullopt},
        {"/a%5cb", std::nullopt},
        {"/a%00", std::nullopt},
        {"/a%1F", std::nullopt},
        {"/a%7F", std::nullopt},
        {"/%", std::nullopt},
        {"/%4", std::nullopt},
        {"/%zz", std::nullopt},
        {"/%FF", std::nullopt},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(pathSegments(path), expected) << path;
}

TEST(SchemePaths, ForbiddenScalars) {
    // The explicit length 3 keeps the NUL inside the string.
    const std::pair<std::string, bool> cases[] = {
        {"plain name.txt", false},
        {"\xc3\xa9t\xc3\xa9", false},
        {std::string("a\0b", 3), true},
        {"tab\there", true},
        {"a/b", true},
        {"a\\b", true},
        {"del\x7f", true},
        {"\x1f", true},
        {"~!@#$%^&*()", false},
    };
    for (const auto& [text, forbidden] : cases)
        EXPECT_EQ(hasForbiddenScalar(text), forbidden) << text;
}

} // namespace
