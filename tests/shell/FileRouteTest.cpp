/*
 * Checks how a request for a stored file becomes an answer: status, headers and the bytes to read.
 * planFileResponse takes the file size, a type from the library, a type proposed by the page, the
 * Range header and whether the request is HEAD, and it plans without reading anything here. The
 * tests cover the file name rule, the full header set, range arithmetic and the choice of type.
 */
#include "shell/FileRoute.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace quorin;

namespace {

// Sixteen hex digits four times over, 64 characters in all, which is the length a file name must
// have.
const std::string hex64 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// The rows with a wrong character keep the length at 64, so they fail for the character alone; the
// shorter and longer rows fail for length alone.
TEST(FileRoute, NameRule) {
    const std::pair<std::string, bool> cases[] = {
        {hex64, true},
        {std::string(64, '0'), true},
        {std::string(64, 'f'), true},
        {"0123456789ABCDEF" + hex64.substr(16), false},
        {hex64.substr(0, 63) + "F", false},
        {hex64.substr(1), false},
        {hex64 + "0", false},
        {hex64.substr(1) + "g", false},
        {hex64.substr(1) + ".", false},
        {"", false},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(isFileName(name), valid) << name;
}

TEST(FileRoute, WholeFileCarriesEveryHeader) {
    const auto answer = planFileResponse(10, std::nullopt, "image/png", std::nullopt, false);
    EXPECT_EQ(answer.status, 200);
    // The whole map is compared, so an extra header fails the test as much as a missing one. This
    // also pins that a plain 200 carries no Content-Range.
    EXPECT_EQ(answer.headers,
              (AnswerHeaders{
                  {"Content-Type", "image/png"},
                  {"Content-Security-Policy", "default-src 'none'; img-src 'self' data:; media-src 'self'; "
                                              "style-src 'unsafe-inline'; sandbox"},
                  {"Cross-Origin-Resource-Policy", "same-origin"},
                  {"Cache-Control", "private, max-age=31536000, immutable"},
                  {"Accept-Ranges", "bytes"},
                  {"X-Content-Type-Options", "nosniff"},
                  {"Content-Length", "10"},
              }));
    // Both ends of a ByteSpan are inclusive: ten bytes are 0 to 9.
    EXPECT_EQ(answer.body, (ByteSpan{0, 9}));
}

TEST(FileRoute, StatusLengthAndRead) {
    struct Case {
        std::uint64_t size;
        std::optional<std::string_view> range;
        bool head;
        int status;
        std::optional<std::string> contentRange;
        std::optional<std::string> contentLength;
        std::optional<ByteSpan> read;
    };
    // An end past the file is clipped: 5-100 of 10 bytes becomes 5-9, length 5. A suffix counts
    // from the end: -3 gives 7-9, and -500 of 50 bytes gives the whole file, still as 206. A start
    // at or past the end, or a suffix of zero, gives 416 with the size but no Content-Length.
    const Case cases[] = {
        {10, std::nullopt, false, 200, std::nullopt, "10", ByteSpan{0, 9}},
        {10, "bytes=0-0", false, 206, "bytes 0-0/10", "1", ByteSpan{0, 0}},
        {10, "bytes=5-100", false, 206, "bytes 5-9/10", "5", ByteSpan{5, 9}},
        {10, "bytes=-3", false, 206, "bytes 7-9/10", "3", ByteSpan{7, 9}},
        {10, "bytes=10-", false, 416, "bytes */10", std::nullopt, std::nullopt},
        {10, "bytes=-0", false, 416, "bytes */10", std::nullopt, std::nullopt},
        {50, "bytes=100-", false, 416, "bytes */50", std::nullopt, std::nullopt},
        {50, "bytes=-500", false, 206, "bytes 0-49/50", "50", ByteSpan{0, 49}},
        // A header this route cannot use is ignored.
        {10, "bytes=-", false, 200, std::nullopt, "10", ByteSpan{0, 9}},
        {10, "bytes=0-1,4-5", false, 200, std::nullopt, "10", ByteSpan{0, 9}},
        {10, "items=0-1", false, 200, std::nullopt, "10", ByteSpan{0, 9}},
        // An empty file: nothing to read, and no range to satisfy.
        {0, std::nullopt, false, 200, std::nullopt, "0", std::nullopt},
        {0, "bytes=0-", false, 416, "bytes */0", std::nullopt, std::nullopt},
        {0, "bytes=-5", false, 416, "bytes */0", std::nullopt, std::nullopt},
        {0, "items=0-", false, 200, std::nullopt, "0", std::nullopt},
        // HEAD answers the same headers and reads nothing.
        {10, std::nullopt, true, 200, std::nullopt, "10", std::nullopt},
        {10, "bytes=2-3", true, 206, "bytes 2-3/10", "2", std::nullopt},
        {10, "bytes=10-", true, 416, "bytes */10", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.range ? *c.range : "no range") << " on " << c.size << (c.head ? " HEAD" : " GET"));
        const auto answer = planFileResponse(c.size, std::nullopt, "video/mp4", c.range, c.head);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.read);
        // A missing header comes back as nullopt, so absence can be compared like a value.
        const auto header = [&](const char* name) -> std::optional<std::string> {
            const auto found = answer.headers.find(name);
            return found == answer.headers.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(header("Content-Range"), c.contentRange);
        EXPECT_EQ(header("Content-Length"), c.contentLength);
        // The fixed headers and the chosen type go with every answer, 416 included.
        EXPECT_EQ(header("Content-Type"), "video/mp4");
        EXPECT_EQ(header("Accept-Ranges"), "bytes");
        EXPECT_EQ(header("Content-Security-Policy"), fileHeaders("video/mp4").at("Content-Security-Policy"));
        // Six headers are fixed, so a 200 or a 416 has seven and a 206, which carries both range
        // and length, has eight. The count catches headers that the checks above don't name.
        EXPECT_EQ(answer.headers.size(), 6 + (c.contentRange ? 1 : 0) + (c.contentLength ? 1 : 0));
    }
}

// The library's type is tried first, but it has to pass the allowlist too: text/html from the
// library gives way to image/png from the page. If both fail, the answer is
// application/octet-stream.
TEST(FileRoute, TypeComesFromTheLibraryThenThePage) {
    using Type = std::optional<std::string_view>;
    const std::tuple<Type, Type, std::string_view> cases[] = {
        {std::nullopt, std::nullopt, "application/octet-stream"},
        {std::nullopt, "image/png", "image/png"},
        {"application/pdf", "image/png", "application/pdf"},
        {"text/html", "image/png", "image/png"},
        {std::nullopt, "image/svg+xml", "application/octet-stream"},
        {std::nullopt, "text/html", "application/octet-stream"},
        {std::nullopt, "Text/Plain; charset=utf-8", "text/plain"},
    };
    for (const auto& [library, proposed, expected] : cases) {
        const auto answer = planFileResponse(1, library, proposed, std::nullopt, false);
        EXPECT_EQ(answer.headers.at("Content-Type"), expected)
            << library.value_or("none") << " / " << proposed.value_or("none");
    }
}

} // namespace
