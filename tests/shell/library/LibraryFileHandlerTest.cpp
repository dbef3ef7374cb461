/*
 * Covers the steps that turn a library file URL into an answer. The URL is parsed into a content
 * address and a media type; the planner takes that request with an optional Range header and the
 * file's size and gives a status, headers and a byte span; the span is then cut into chunks to
 * read. No file is opened, since sizes are passed in as numbers. Spans are inclusive at both ends
 * throughout, and the last test joins planning to chunking to check that both count bytes the same
 * way.
 */
#include "shell/library/LibraryFileHandler.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace quorin;

namespace {

const std::string hex64 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// The digits of hex64 in upper case: parsing accepts them and folds them back to hex64.
const std::string upper64 = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
const std::string origin = "app://localhost";

TEST(LibraryFileHandler, RequestNamesAFile) {
    struct Case {
        std::string url;
        std::optional<LibraryFileRequest> expected;
    };
    const auto file = [](std::string type) { return LibraryFileRequest{hex64, std::move(type)}; };
    // The scheme is not checked, but the host is, case included. Several bad addresses are built
    // to be 64 bytes long once decoded, so that length alone can't refuse them: 63 digits plus
    // "g", 63 plus "%00", and 62 plus "%C3%A9", which decodes to two bytes.
    const Case cases[] = {
        {"quorin-lib://lib/" + hex64 + "?type=image%2Fpng", file("image/png")},
        {"x://lib/" + hex64 + "?type=image/png", file("image/png")},
        {"x://lib/" + upper64, file("application/octet-stream")},
        {"x://lib/" + hex64 + "#top", file("application/octet-stream")},
        // Wrong host or shape.
        {"x://other/" + hex64, std::nullopt},
        {"x://LIB/" + hex64, std::nullopt},
        {"x:/" + hex64, std::nullopt},
        {"x:///" + hex64, std::nullopt},
        {"x://lib", std::nullopt},
        {"x://lib/", std::nullopt},
        {"x://lib/" + hex64 + "/", std::nullopt},
        {"x://lib/" + hex64 + "/more", std::nullopt},
        {"x://lib/files/" + hex64, std::nullopt},
        {"x://lib//" + hex64, std::nullopt},
        {"x://lib/" + hex64.substr(0, 32) + "%2F" + hex64.substr(32), std::nullopt},
        // Not a content address.
        {"x://lib/" + hex64.substr(1), std::nullopt},
        {"x://lib/" + hex64 + "0", std::nullopt},
        {"x://lib/" + hex64.substr(1) + "g", std::nullopt},
        {"x://lib/" + hex64.substr(1) + "%00", std::nullopt},
        {"x://lib/" + hex64.substr(2) + "%C3%A9", std::nullopt},
        {"x://lib/" + hex64 + "%20", std::nullopt},
        {"x://lib/" + hex64 + "%zz", std::nullopt},
        {"not a url", std::nullopt},
        {"", std::nullopt},
        {std::string("x://lib/") + hex64 + std::string(1, '\0'), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseLibraryFileRequest(c.url), c.expected) << c.url;
}

TEST(LibraryFileHandler, RequestedTypeIsServedOnlyWhenAllowed) {
    // The key "type" is case-sensitive and its first occurrence decides, even when its value is
    // refused: text/html followed by image/png gives opaque bytes, not the image. The value is
    // percent-decoded before it is compared, so an encoded line break or NUL is seen and falls
    // back to the default type.
    const std::pair<std::string, std::string_view> cases[] = {
        {"", "application/octet-stream"},
        {"?type=image/png", "image/png"},
        {"?type=image%2Fpng", "image/png"},
        {"?type=image/svg%2Bxml", "application/octet-stream"},
        {"?type=image/svg+xml", "application/octet-stream"},
        {"?type=text/html", "application/octet-stream"},
        {"?type=", "application/octet-stream"},
        {"?type", "application/octet-stream"},
        {"?Type=image/png", "application/octet-stream"},
        {"?kind=image/png", "application/octet-stream"},
        {"?a=1&type=video/mp4", "video/mp4"},
        {"?type=image/png&type=text/html", "image/png"},
        {"?type=text/html&type=image/png", "application/octet-stream"},
        // "+" is itself, not a space.
        {"?type=audio/ogg+opus", "audio/ogg+opus"},
        {"?type=audio+mpeg", "application/octet-stream"},
        // Decoded, then reduced to the bare type.
        {"?type=Text%2FPlain%3B%20charset%3Dutf-8", "text/plain"},
        {"?type=IMAGE/PNG", "image/png"},
        {"?type=image%2Fpng%0D%0ASet-Cookie:%20a=b", "application/octet-stream"},
        {"?type=image%2Fpng%00", "application/octet-stream"},
        {"?type=image%zz", "application/octet-stream"},
        // Types the allowlist leaves out go as opaque bytes.
        {"?type=application/zip", "application/octet-stream"},
        {"?type=image/jpg", "application/octet-stream"},
        {"?type=image/x-icon", "application/octet-stream"},
        {"?type=application/json-patch%2Bjson", "application/octet-stream"},
        {"?type=text/markdown", "text/markdown"},
        {"?type=application/pdf", "application/pdf"},
    };
    for (const auto& [query, type] : cases) {
        const auto request = parseLibraryFileRequest("x://lib/" + hex64 + query);
        // A type that is not allowed changes only the type; the request itself still parses. The
        // assertion has to stop the test here, because the next line dereferences the optional.
        ASSERT_TRUE(request.has_value()) << query;
        EXPECT_EQ(request->type, type) << query;
    }
}

TEST(LibraryFileHandler, FixedHeaders) {
    // The answer may be cached for a year (31536000 seconds) as immutable. That holds only because
    // the URL names a content address, so one URL must never serve different bytes.
    EXPECT_EQ(libraryFileHeaders("image/png", "app://pages"),
              (AnswerHeaders{
                  {"Content-Type", "image/png"},
                  {"X-Content-Type-Options", "nosniff"},
                  {"Cache-Control", "private, max-age=31536000, immutable"},
                  {"Access-Control-Allow-Origin", "app://pages"},
                  {"Access-Control-Expose-Headers", "Content-Length, Content-Range, Accept-Ranges"},
                  {"Content-Security-Policy", "default-src 'none'; sandbox"},
              }));
    EXPECT_EQ(libraryFileHeaders("text/plain", libraryFileDefaultOrigin).at("Access-Control-Allow-Origin"),
              "app://localhost");
}

TEST(LibraryFileHandler, RefusalsHaveAnEmptyPlainBody) {
    // A refusal carries the same fixed headers as a served file, with text/plain as its type, a
    // zero length and no body span.
    auto expected = libraryFileHeaders("text/plain", origin);
    expected["Content-Length"] = "0";
    EXPECT_EQ(libraryFileRefusal(404, origin), (FileAnswer{404, expected, std::nullopt}));
    EXPECT_EQ(libraryFileRefusal(500, origin), (FileAnswer{500, expected, std::nullopt}));

    // An extra header cannot take the place of the empty body's length.
    auto withRange = expected;
    withRange["Content-Range"] = "bytes */7";
    EXPECT_EQ(libraryFileRefusal(416, origin, {{"Content-Range", "bytes */7"}, {"Content-Length", "7"}}),
              (FileAnswer{416, withRange, std::nullopt}));
}

TEST(LibraryFileHandler, AnswerPlans) {
    struct Case {
        std::optional<std::string_view> range;
        std::uint64_t size;
        int status;
        std::optional<std::string> contentRange;
        std::string contentLength;
        // Both ends are inclusive, so {900, 999} is 100 bytes. An empty file has no span even with
        // status 200, since an inclusive span can't express zero bytes.
        std::optional<ByteSpan> body;
    };
    // A suffix counts from the end: -100 of 1000 starts at 1000 - 100 = 900. A suffix longer than
    // the file, or an end past it, is cut to the file, and so are numbers too large for 64 bits. A
    // start at or past the size is refused instead. An empty header is not the same as an absent
    // one: "" gives 416, no header gives 200.
    const Case cases[] = {
        {std::nullopt, 1000, 200, std::nullopt, "1000", ByteSpan{0, 999}},
        {"bytes=0-", 1000, 206, "bytes 0-999/1000", "1000", ByteSpan{0, 999}},
        {"bytes=-100", 1000, 206, "bytes 900-999/1000", "100", ByteSpan{900, 999}},
        {"bytes=-5000", 1000, 206, "bytes 0-999/1000", "1000", ByteSpan{0, 999}},
        {"bytes=10-99999", 1000, 206, "bytes 10-999/1000", "990", ByteSpan{10, 999}},
        {"bytes= 10 - 20", 1000, 206, "bytes 10-20/1000", "11", ByteSpan{10, 20}},
        {"bytes=999-999", 1000, 206, "bytes 999-999/1000", "1", ByteSpan{999, 999}},
        {"bytes=10-99999999999999999999", 1000, 206, "bytes 10-999/1000", "990", ByteSpan{10, 999}},
        {"bytes=-99999999999999999999", 1000, 206, "bytes 0-999/1000", "1000", ByteSpan{0, 999}},
        // Every header that does not name bytes of the file is refused.
        {"bytes=500-100", 1000, 416, "bytes */1000", "0", std::nullopt},
        {"bytes=1000-", 1000, 416, "bytes */1000", "0", std::nullopt},
        {"bytes=0-1,4-5", 1000, 416, "bytes */1000", "0", std::nullopt},
        {"items=0-1", 1000, 416, "bytes */1000", "0", std::nullopt},
        {"bytes=-", 1000, 416, "bytes */1000", "0", std::nullopt},
        {"bytes=10-x", 1000, 416, "bytes */1000", "0", std::nullopt},
        {"", 1000, 416, "bytes */1000", "0", std::nullopt},
        // An empty file.
        {std::nullopt, 0, 200, std::nullopt, "0", std::nullopt},
        {"bytes=0-", 0, 416, "bytes */0", "0", std::nullopt},
        {"bytes=-1", 0, 416, "bytes */0", "0", std::nullopt},
        {"bytes=-", 0, 416, "bytes */0", "0", std::nullopt},
    };
    const LibraryFileRequest request{hex64, "video/mp4"};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.range ? "\"" + std::string(*c.range) + "\"" : "no range") << " on " << c.size);
        const auto answer = planLibraryFile(request, c.range, c.size, origin);
        // Served answers carry the file's type; refusals are plain text.
        auto expected = libraryFileHeaders(c.status == 416 ? "text/plain" : "video/mp4", origin);
        // This is the length of the span, not of the file: 10-20 sends 11 bytes out of 1000.
        expected["Content-Length"] = c.contentLength;
        // Only answers that serve the file offer ranges; a 416 gives the size through its
        // Content-Range instead.
        if (c.status != 416) expected["Accept-Ranges"] = "bytes";
        if (c.contentRange) expected["Content-Range"] = *c.contentRange;
        EXPECT_EQ(answer, (FileAnswer{c.status, expected, c.body}));
    }
}

// Walks a span as a reader would: each chunk starts where the previous one ended, until
// libraryFileChunk returns nothing. The span must end below the largest 64-bit value, or offset
// plus count would wrap to 0 and the walk would start again.
std::vector<FileChunk> chunksOf(ByteSpan body) {
    std::vector<FileChunk> chunks;
    for (auto chunk = libraryFileChunk(body.first, body.last); chunk;
         chunk = libraryFileChunk(chunk->offset + chunk->count, body.last))
        chunks.push_back(*chunk);
    return chunks;
}

TEST(LibraryFileHandler, BodyIsReadInChunks) {
    // A chunk holds at most 262,144 bytes, counted from the start of the span and not aligned to
    // the file. 0-599,999 is 600,000 bytes: two full chunks make 524,288, which leaves 75,712.
    // 0-262,144 is one byte more than a chunk, so a chunk of 1 follows.
    const std::pair<ByteSpan, std::vector<FileChunk>> cases[] = {
        {{0, 599'999}, {{0, 262'144}, {262'144, 262'144}, {524'288, 75'712}}},
        {{0, 262'143}, {{0, 262'144}}},
        {{0, 262'144}, {{0, 262'144}, {262'144, 1}}},
        {{0, 0}, {{0, 1}}},
        {{999, 999}, {{999, 1}}},
        {{10, 999}, {{10, 990}}},
        {{100, 524'387}, {{100, 262'144}, {262'244, 262'144}}},
    };
    for (const auto& [body, chunks] : cases) {
        SCOPED_TRACE(testing::Message() << body.first << "-" << body.last);
        EXPECT_EQ(chunksOf(body), chunks);
    }
    // A start past the end gives nothing, which is what ends the loop in chunksOf.
    EXPECT_EQ(libraryFileChunk(1000, 999), std::nullopt);

    // Offsets near the top of the integer range neither wrap nor overrun the end.
    constexpr auto top = std::numeric_limits<std::uint64_t>::max();
    // The inclusive length of this span is top + 1, which wraps to 0 in 64 bits; the count must
    // still come out as a full chunk.
    EXPECT_EQ(libraryFileChunk(0, top), (FileChunk{0, 262'144}));
    EXPECT_EQ(libraryFileChunk(top - 5, top), (FileChunk{top - 5, 6}));
    EXPECT_EQ(libraryFileChunk(top, top), (FileChunk{top, 1}));
}

TEST(LibraryFileHandler, AWholeFileArrivesInChunksThatAddUp) {
    // The planned span goes straight into chunking, so the last byte must mean the same to both:
    // 600,000 bytes are planned as 0-599,999.
    const auto answer = planLibraryFile({hex64, "video/mp4"}, std::nullopt, 600'000, origin);
    ASSERT_TRUE(answer.body.has_value());
    std::vector<std::uint64_t> counts;
    std::uint64_t total = 0;
    for (const auto& chunk : chunksOf(*answer.body)) {
        counts.push_back(chunk.count);
        total += chunk.count;
    }
    EXPECT_EQ(counts, (std::vector<std::uint64_t>{262'144, 262'144, 75'712}));
    // The header promises the client a number of bytes, so the chunks must add up to exactly that.
    EXPECT_EQ(std::to_string(total), answer.headers.at("Content-Length"));
}

} // namespace
