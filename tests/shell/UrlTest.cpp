/*
 * Pins down how URL text is split into parts and how percent escapes are decoded. Splitting is
 * checked against hand-written results, against texts that must be refused, and against GLib's own
 * splitter as the reference. Decoding is tested apart from it, because the split parts keep their
 * escapes.
 */
#include "shell/Url.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <memory>

using namespace quorin;

namespace {

TEST(Url, PartsStayEncoded) {
    // The scheme is lowered, but %2F stays as written, so an escaped slash in the path can still
    // be told from a separator.
    const auto url = parseUrl("APP://quorin:8080/a%2Fb/c?type=image%2Fpng#frag%20x");
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, (Url{"app", "quorin", 8080, "/a%2Fb/c", "type=image%2Fpng", "frag%20x"}));
    // An empty part differs from an absent one: "//" gives the host "", while mailto has no
    // authority and gives nullopt. The path has no absent form and is simply "".
    EXPECT_EQ(parseUrl("quorin://"), (Url{"quorin", "", std::nullopt, "", std::nullopt, std::nullopt}));
    EXPECT_EQ(parseUrl("mailto:someone@example.com")->host, std::nullopt);
}

TEST(Url, OnlyUriCharacters) {
    for (const char* text :
         {"app://quorin/a b", "app://quorin/\xc3\xa9", "app://quorin/a\tb", "app://quorin/<x>",
          "app://quorin/%zz", "no scheme", "", "/relative/path", "app://quorin/a\"b"})
        EXPECT_EQ(parseUrl(text), std::nullopt) << text;
}

// GLib's split of a URL, as the reader is meant to give it whichever way it reads.
std::optional<Url> splitByGLib(const std::string& text) {
    gchar *scheme = nullptr, *host = nullptr, *path = nullptr, *query = nullptr, *fragment = nullptr;
    // -1 is also GLib's value for a URL without a port; it becomes nullopt below.
    gint port = -1;
    const bool split = g_uri_split(text.c_str(), GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_NON_DNS),
                                   &scheme, nullptr, &host, &port, &path, &query, &fragment, nullptr);
    // Taking ownership before the early return frees the strings on both ways out; unique_ptr
    // skips the parts that are null.
    const std::unique_ptr<gchar, decltype(&g_free)> owners[] = {
        {scheme, g_free}, {host, g_free}, {path, g_free}, {query, g_free}, {fragment, g_free}};
    if (!split || !scheme) return std::nullopt;
    auto optional = [](const gchar* part) { return part ? std::optional<std::string>(part) : std::nullopt; };
    std::string lowered(scheme);
    for (auto& c : lowered)
        c = static_cast<char>(g_ascii_tolower(c));
    return Url{lowered,          optional(host),  port >= 0 ? std::optional(port) : std::nullopt,
               path ? path : "", optional(query), optional(fragment)};
}

// The plain "scheme://host/path" URLs the app scheme mostly sees are read without GLib; they,
// and the near misses that still go through GLib, come out as GLib splits them.
TEST(Url, PlainUrlsReadAsGLibSplitsThem) {
    for (const char* text : {
             "app://quorin/",
             "app://quorin/_next/static/chunks/main-3f2a.js",
             "APP://quorin/index.html",
             "a+b.c-d://host-1.example/x",
             "app://quorin//twice//slashes/",
             "app://quorin/./x/../y",
             "app://quorin/a:b@c/!$&'()*+,;=~_-.",
             "app://127.0.0.1/x",
             "app://Quorin/x",
             "app://quorin:8080/x",
             "app://user@quorin/x",
             "app://quorin/a%2fb",
             "app://quorin/a%41b",
             "app://quorin/x?y=1",
             "app://quorin/x#top",
             "app://quorin/[x]",
             "app://[::1]/x",
             "app:///x",
             "app://quorin",
             "1app://quorin/x",
             "ap_p://quorin/x",
             "https://example.com/a/b",
         })
        EXPECT_EQ(parseUrl(text), splitByGLib(text)) << text;
}

TEST(Url, PercentDecoding) {
    // Malformed escapes are refused, and so are well-formed ones whose bytes are not valid UTF-8:
    // %C3%A9 makes one character, but %C3 alone is an unfinished sequence.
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
