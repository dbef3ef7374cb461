/*
 * Checks which content types may be served for a file and how one is chosen from several
 * candidates. The first test covers the strict allowlist, which expects a bare lower-case type;
 * the second covers the picker, which tidies a raw header value before holding it against that
 * list. When no candidate passes, the picker answers application/octet-stream.
 */
#include "shell/FileContentType.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace quorin;
using namespace std::string_literals;

namespace {

// Image, text and application types have to match a listed name exactly, so a longer name such as
// application/pdfx fails. Audio and video accept an open set of subtypes, provided the subtype is
// not empty and keeps to a small character set: x-m4a, ogg+opus and vnd.wave pass, while upper
// case, underscores, spaces and semicolons fail.
TEST(FileContentType, Allowlist) {
    // The texts are std::string, and the rows with a zero byte use the s suffix, because a plain
    // literal would end at that byte and turn "audio/mpeg\0" into an allowed type.
    const std::pair<std::string, bool> cases[] = {
        {"image/png", true},
        {"image/jpeg", true},
        {"image/gif", true},
        {"image/webp", true},
        {"image/avif", true},
        {"image/heic", true},
        {"image/heif", true},
        {"image/bmp", true},
        {"image/tiff", true},
        {"application/pdf", true},
        {"text/plain", true},
        {"text/csv", true},
        {"text/markdown", true},
        {"application/json", true},
        {"audio/mpeg", true},
        {"audio/x-m4a", true},
        {"audio/ogg+opus", true},
        {"audio/vnd.wave", true},
        {"video/mp4", true},
        {"video/3gpp", true},
        {"video/quicktime", true},
        // Types that can carry script.
        {"image/svg+xml", false},
        {"text/html", false},
        {"application/xhtml+xml", false},
        {"text/javascript", false},
        {"application/javascript", false},
        {"text/xml", false},
        // Other images and documents.
        {"image/jpg", false},
        {"image/x-icon", false},
        {"image/", false},
        {"application/zip", false},
        {"application/octet-stream", false},
        {"application/json-patch+json", false},
        {"application/pdfx", false},
        {"text/csvx", false},
        {"text/plainx", false},
        // Media subtypes outside the character set, or none.
        {"audio/", false},
        {"video/", false},
        {"audio/MPEG", false},
        {"audio/x_wav", false},
        {"audio/mp eg", false},
        {"video/mp4;codecs=avc1", false},
        // Not bare, not lower-case, not alone.
        {"Image/png", false},
        {"image/png ", false},
        {" image/png", false},
        {"text/plain; charset=utf-8", false},
        {"audio/mpeg\n", false},
        {"audio/mpeg\0"s, false},
        {"image/png\0"s, false},
        {"", false},
    };
    for (const auto& [type, allowed] : cases)
        EXPECT_EQ(isAllowedFileType(type), allowed) << type;
}

TEST(FileContentType, PickFileType) {
    // Up to two candidates; a missing second one is absent, which is skipped like any absent one.
    using Candidates = std::pair<std::optional<std::string>, std::optional<std::string>>;
    // Order of the steps shows in the odd rows. Leading semicolons are skipped, so ";image/png"
    // gives image/png, but in " ;image/png" the space counts as the type and trims to nothing. In
    // "text/html;image/png" the first part is refused and the rest is not tried. A leading tab is
    // a control character, so it refuses the candidate instead of being trimmed.
    const std::pair<Candidates, std::string_view> cases[] = {
        {{std::nullopt, std::nullopt}, "application/octet-stream"},
        {{"image/png", {}}, "image/png"},
        {{"image/svg+xml", {}}, "application/octet-stream"},
        {{"text/html", {}}, "application/octet-stream"},
        {{"application/zip", {}}, "application/octet-stream"},
        {{"", {}}, "application/octet-stream"},
        // Parameters dropped, spaces trimmed, letters lowered.
        {{"Text/Plain; charset=utf-8", {}}, "text/plain"},
        {{"  IMAGE/PNG  ", {}}, "image/png"},
        {{"video/MP4;codecs=avc1", {}}, "video/mp4"},
        {{";image/png", {}}, "image/png"},
        {{";;text/csv;", {}}, "text/csv"},
        {{" ;image/png", {}}, "application/octet-stream"},
        {{";", {}}, "application/octet-stream"},
        {{"text/html;image/png", {}}, "application/octet-stream"},
        // A control character anywhere refuses the candidate, parameters included.
        {{"image/png\r\nX-Frame-Options: allow", {}}, "application/octet-stream"},
        {{"image/png; name=a\nb", {}}, "application/octet-stream"},
        {{"text/plain\t", {}}, "application/octet-stream"},
        {{"\timage/png", {}}, "application/octet-stream"},
        {{"image/png\x7F", {}}, "application/octet-stream"},
        {{"image/png\0"s, {}}, "application/octet-stream"},
        // The first allowed candidate wins; refused and absent ones are skipped.
        {{"audio/mpeg", "image/png"}, "audio/mpeg"},
        {{"image/svg+xml", "image/png"}, "image/png"},
        {{std::nullopt, "video/mp4"}, "video/mp4"},
        {{"", "text/csv"}, "text/csv"},
        {{"image/png\n", "application/pdf"}, "application/pdf"},
    };
    for (const auto& [candidates, expected] : cases) {
        const auto& [first, second] = candidates;
        EXPECT_EQ(pickFileType({first, second}), expected)
            << (first ? *first : "none") << " / " << (second ? *second : "none");
    }
    // An empty list gets the same fallback as a list of refused candidates.
    EXPECT_EQ(pickFileType({}), "application/octet-stream");
}

} // namespace
