// Cover pictures from outside: decoded upright and downsampled, refused from their header when
// too large, WebP through libwebp, and a decompression bomb that never gets its memory.
#include "design/CoverDownloads.hpp"
#include "tests/support/TextPictures.hpp"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorin;
using quorin::testing::TextPicture;

namespace {

std::pair<int, int> sizeOf(const std::optional<ui::Image>& image) {
    return image ? std::pair(image->width(), image->height()) : std::pair(0, 0);
}

TEST(CoverDecodingTest, LargePicturesAreDownsampledToTwelveHundredPixels) {
    EXPECT_EQ(sizeOf(decodeCoverImage(TextPicture("wide", 2400, 600).png())), std::pair(1200, 300));
    EXPECT_EQ(sizeOf(decodeCoverImage(TextPicture("tall", 500, 3000).png())), std::pair(200, 1200));
    EXPECT_EQ(sizeOf(decodeCoverImage(TextPicture("small", 640, 480).png())), std::pair(640, 480));
}

TEST(CoverDecodingTest, TheOrientationTagTurnsThePictureUpright) {
    const TextPicture picture("turned", 300, 100);
    for (const int orientation : {6, 8}) {
        EXPECT_EQ(sizeOf(decodeCoverImage(picture.jpegTurned(orientation))), std::pair(300, 100))
            << orientation;
        EXPECT_EQ(sizeOf(decodeCoverImage(picture.pngTurned(orientation))), std::pair(300, 100))
            << orientation;
    }
}

TEST(CoverDecodingTest, BytesThatAreNoPictureGiveNone) {
    const std::string page = "<html><body>Not found</body></html>";
    EXPECT_FALSE(decodeCoverImage(Bytes(page.begin(), page.end())));
    EXPECT_FALSE(decodeCoverImage(Bytes{}));
    const Bytes png = TextPicture("", 8, 8).png();
    EXPECT_FALSE(decodeCoverImage(Bytes(png.begin(), png.begin() + 20)));
}

TEST(CoverDecodingTest, WebpIsReadAndDownsampled) {
    std::vector<std::uint8_t> rgba(std::size_t(1600) * 800 * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 3] = 255;
    }
    std::uint8_t* encoded = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), 1600, 800, 1600 * 4, &encoded);
    ASSERT_GT(size, 0u);
    const Bytes webp(encoded, encoded + size);
    WebPFree(encoded);
    EXPECT_EQ(sizeOf(decodeCoverImage(webp)), std::pair(1200, 600));
    EXPECT_FALSE(decodeCoverImage(Bytes(webp.begin(), webp.begin() + 40)));
}

// A PNG header claiming 30000 × 30000 pixels: decoded as it says, it would take 3.6 GB.
Bytes bomb() {
    return TextPicture::withDeclaredSize(TextPicture("", 8, 8).png(), 30000, 30000);
}

TEST(CoverDecodingTest, OversizePicturesAreRefusedFromTheirHeader) {
    EXPECT_FALSE(decodeCoverImage(bomb()));
    EXPECT_FALSE(decodeCoverImage(TextPicture::withDeclaredSize(TextPicture("", 8, 8).png(), 9000, 8000)));
}

TEST(CoverDecodingTest, ADecompressionBombDecodesUnderATightHeapLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    const Bytes file = bomb();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 256 MiB of address space beyond what the process holds already.
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        std::FILE* status = std::fopen("/proc/self/statm", "r");
        long pages = 0;
        if (!status || std::fscanf(status, "%ld", &pages) != 1) std::_Exit(3);
        std::fclose(status);
        limit.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
        if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
        std::_Exit(decodeCoverImage(file) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the decoding child died instead of refusing";
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

struct AddressCase {
    std::string url;
    bool allowed;
};

class CoverAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(CoverAddresses, OnlySafeSchemesAndHostsAreFetched) {
    CoverDownloadRules rules;
    rules.ownServer = [](std::string_view origin) { return origin == "http://notes.home.arpa:8080"; };
    EXPECT_EQ(rules.allows(GetParam().url), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Urls, CoverAddresses,
    ::testing::Values(
        AddressCase{"https://cdn.example/c.png", true}, AddressCase{"HTTPS://cdn.example/c.png", true},
        AddressCase{"http://cdn.example/c.png", false}, AddressCase{"http://127.0.0.1:9000/c", true},
        AddressCase{"http://localhost/c", true}, AddressCase{"http://[::1]:80/c", true},
        AddressCase{"http://127.evil.example/c", false}, AddressCase{"http://notes.home.arpa:8080/f/1", true},
        AddressCase{"http://notes.home.arpa/f/1", false},
        AddressCase{"https://user:secret@cdn.example/c.png", false}, AddressCase{"file:///etc/passwd", false},
        AddressCase{"ftp://cdn.example/c.png", false}, AddressCase{"app://quorin/files/c.png", false},
        AddressCase{"data:image/png;base64,AAAA", false}, AddressCase{"javascript:alert(1)", false},
        AddressCase{"not a url", false}, AddressCase{"", false}));

} // namespace
