/*
 * Checks how a screenshot is brought under the size limit: it is encoded at full size and, while
 * the result is missing or too large, shrunk to three quarters and tried again, up to six
 * attempts. That loop runs against a scripted codec, whose answers are set by type and width and
 * whose log shows the order of calls. The size arithmetic is checked on its own, with numbers no
 * picture could have. The last tests put small generated pictures through the pixbuf codec and
 * decode the bytes again.
 */
#include "menubar-note/ImageEncoder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace quorin::menunote {
namespace {

// Answers encodings of the sizes the test gives per type and picture width, and records calls.
class ScriptedCodec final : public ImageCodec {
  public:
    // Height is not part of the key, so a test sets one size for each type and width. A pair
    // without an entry makes the encoding fail, which is a different case from one that is too
    // large.
    std::map<std::pair<ImageType, int>, std::size_t> sizes;
    std::vector<std::string> calls;
    bool failResize = false;

    std::optional<std::string> data(const Pixels& image, ImageType type, double quality) override {
        // Quality is logged in whole percent and rounded, so that a product a hair below 85 does
        // not show up as 84.
        calls.push_back(std::string(fileExtension(type)) + " " + std::to_string(image.width) + "x" +
                        std::to_string(image.height) + " q" +
                        std::to_string(int(std::lround(quality * 100))));
        const auto found = sizes.find({type, image.width});
        if (found == sizes.end()) return std::nullopt;
        return std::string(found->second, 'x');
    }
    std::optional<Pixels> resized(const Pixels&, int width, int height) override {
        calls.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
        if (failResize) return std::nullopt;
        return Pixels{width, height, {}};
    }
};

// The steps down from here are 3000x2250 and 2250x1687, so a width in the scripts tells which
// attempt is meant.
const Pixels big{4000, 3000, {}};
constexpr std::size_t tooLarge = largestEncoding + 1;

TEST(ImageEncoder, EightMebibytesExactlyFitsAndOneByteMoreDoesNot) {
    ScriptedCodec codec;
    codec.sizes = {{{ImageType::png, 4000}, largestEncoding}};
    auto encoded = encodeScreenshot(codec, big, ScreenshotFormat::png);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->data.size(), largestEncoding);
    EXPECT_EQ(encoded->type, ImageType::png);

    // The limit itself is allowed. With one byte more the 4000 wide PNG is passed over, and the
    // 100 byte one at 3000 is taken.
    codec.sizes = {{{ImageType::png, 4000}, tooLarge}, {{ImageType::png, 3000}, 100}};
    encoded = encodeScreenshot(codec, big, ScreenshotFormat::png);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->width, 3000);
    EXPECT_EQ(encoded->height, 2250);
}

TEST(ImageEncoder, FormatsTryTheirTypesInOrder) {
    struct Case {
        const char* name;
        ScreenshotFormat format;
        std::map<std::pair<ImageType, int>, std::size_t> sizes;
        std::optional<ImageType> type;
        double width;
        std::vector<std::string> calls;
    };
    // Automatic turns to JPEG when the PNG was made but is too large. In the third case the PNG
    // has no entry and so fails; the JPEG that would fit at 4000 is not asked for, and the picture
    // shrinks instead.
    const std::vector<Case> cases = {
        {"automatic keeps a PNG that fits",
         ScreenshotFormat::automatic,
         {{{ImageType::png, 4000}, 10}},
         ImageType::png,
         4000,
         {"png 4000x3000 q100"}},
        {"automatic falls back to JPEG at full size",
         ScreenshotFormat::automatic,
         {{{ImageType::png, 4000}, tooLarge}, {{ImageType::jpeg, 4000}, 10}},
         ImageType::jpeg,
         4000,
         {"png 4000x3000 q100", "jpeg 4000x3000 q85"}},
        {"automatic skips JPEG when PNG fails and shrinks",
         ScreenshotFormat::automatic,
         {{{ImageType::jpeg, 4000}, 10}, {{ImageType::png, 3000}, 10}},
         ImageType::png,
         3000,
         {"png 4000x3000 q100", "resize 3000x2250", "png 3000x2250 q100"}},
        {"png never turns into JPEG",
         ScreenshotFormat::png,
         {{{ImageType::png, 4000}, tooLarge}, {{ImageType::jpeg, 4000}, 10}, {{ImageType::png, 3000}, 10}},
         ImageType::png,
         3000,
         {"png 4000x3000 q100", "resize 3000x2250", "png 3000x2250 q100"}},
        {"jpeg even for a small picture",
         ScreenshotFormat::jpeg,
         {{{ImageType::png, 4000}, 10}, {{ImageType::jpeg, 4000}, 10}},
         ImageType::jpeg,
         4000,
         {"jpeg 4000x3000 q85"}},
    };
    for (const auto& test : cases) {
        ScriptedCodec codec;
        codec.sizes = test.sizes;
        const auto encoded = encodeScreenshot(codec, big, test.format);
        ASSERT_TRUE(encoded) << test.name;
        EXPECT_EQ(encoded->type, test.type) << test.name;
        EXPECT_EQ(encoded->width, test.width) << test.name;
        EXPECT_EQ(codec.calls, test.calls) << test.name;
    }
}

TEST(ImageEncoder, EachStepTakesTheIntegerPartOfThreeQuarters) {
    ScriptedCodec codec;
    // Only the third width has an entry, so two encodings fail first. The height comes from 2250 *
    // 0.75 = 1687.5, cut to 1687.
    codec.sizes = {{{ImageType::png, 2250}, 10}};
    const auto encoded = encodeScreenshot(codec, big, ScreenshotFormat::png);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->width, 2250);
    EXPECT_EQ(encoded->height, 1687);
    EXPECT_EQ(codec.calls,
              (std::vector<std::string>{"png 4000x3000 q100", "resize 3000x2250", "png 3000x2250 q100",
                                        "resize 2250x1687", "png 2250x1687 q100"}));
}

TEST(ImageEncoder, SixAttemptsThenNothingAndAFailedRedrawEndsAtOnce) {
    // Nothing is scripted, so each attempt fails. The first one uses the picture as it is, which
    // is why six attempts need five redraws.
    ScriptedCodec codec;
    const auto encoded = encodeScreenshot(codec, big, ScreenshotFormat::png);
    EXPECT_FALSE(encoded);
    EXPECT_EQ(
        std::ranges::count_if(codec.calls, [](const std::string& call) { return call.starts_with("png"); }),
        6);
    EXPECT_EQ(std::ranges::count_if(codec.calls,
                                    [](const std::string& call) { return call.starts_with("resize"); }),
              5);

    ScriptedCodec failing;
    // No JPEG shows in this log although the format is automatic: the PNG failed rather than being
    // too large, and the failed redraw then ends the loop.
    failing.failResize = true;
    EXPECT_FALSE(encodeScreenshot(failing, big, ScreenshotFormat::automatic));
    EXPECT_EQ(failing.calls, (std::vector<std::string>{"png 4000x3000 q100", "resize 3000x2250"}));
}

TEST(ImageEncoder, RedrawSizesAreAtLeastOneAndUnusableSizesGiveNothing) {
    struct Case {
        double width;
        double height;
        std::optional<std::pair<int, int>> size;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Sizes are cut to whole numbers and raised to at least 1, so 0.75 and -3 both give 1. NaN,
    // infinity and 1e12, which is beyond a 32-bit int, give nothing, while 2147483647, the largest
    // such int, still passes.
    const std::vector<Case> cases = {
        {0.75, 0.75, std::pair{1, 1}},
        {2999.9, 1687.5, std::pair{2999, 1687}},
        {-3, 10, std::pair{1, 10}},
        {nan, 10, std::nullopt},
        {10, infinity, std::nullopt},
        {1e12, 10, std::nullopt},
        {2147483647.0, 1, std::pair{2147483647, 1}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(redrawSize(test.width, test.height), test.size) << test.width << " x " << test.height;
    ScriptedCodec codec;
    // An unusable size is turned down before the codec is called, so the log stays empty.
    EXPECT_FALSE(resizedImage(codec, big, nan, 3));
    EXPECT_TRUE(codec.calls.empty());
    const auto tiny = resizedImage(codec, Pixels{1, 1, {}}, 0.75, 0.75);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->width, 1);
}

Pixels gradient(int width, int height) {
    Pixels image{width, height, {}};
    // Pixels go in row by row, four bytes each, so the one at x, y starts at 4 * (y * width + x).
    // The JPEG check below relies on that order.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.rgba.insert(image.rgba.end(),
                              {std::uint8_t(x * 255 / width), std::uint8_t(y * 255 / height), 90, 255});
    return image;
}

TEST(PixbufCodec, EncodesPngAndJpegThatDecodeToTheSamePicture) {
    PixbufCodec codec;
    const auto image = gradient(64, 48);
    const auto png = codec.data(image, ImageType::png, 1.0);
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->starts_with("\x89PNG"));
    const auto decoded = PixbufCodec::decode(*png);
    ASSERT_TRUE(decoded);
    // PNG is lossless, so the decoded bytes have to match exactly.
    EXPECT_EQ(decoded->rgba, image.rgba);

    const auto jpeg = codec.data(image, ImageType::jpeg, jpegQuality);
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(jpeg->starts_with("\xff\xd8\xff"));
    const auto fromJpeg = PixbufCodec::decode(*jpeg);
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->width, 64);
    // JPEG is lossy, so one red value is compared with some slack: at x 32, y 10 it is 32 * 255 /
    // 64 = 127, and 119 to 135 will do.
    EXPECT_NEAR(fromJpeg->rgba[4 * (10 * 64 + 32)], image.rgba[4 * (10 * 64 + 32)], 8);
}

TEST(PixbufCodec, ResizesAndRefusesWhatIsNotAPicture) {
    PixbufCodec codec;
    const auto smaller = codec.resized(gradient(40, 30), 30, 22);
    ASSERT_TRUE(smaller);
    EXPECT_EQ(smaller->width, 30);
    EXPECT_EQ(smaller->height, 22);
    EXPECT_EQ(smaller->rgba.size(), 30u * 22u * 4u);
    // A 4 by 4 picture needs 64 bytes and this one has 3, so the codec has to refuse it.
    EXPECT_FALSE(codec.data(Pixels{4, 4, {1, 2, 3}}, ImageType::png, 1.0));
    EXPECT_FALSE(PixbufCodec::decode("GIF89a"));
    // The PNG signature is right here but no picture follows, so matching first bytes are not
    // enough to decode.
    EXPECT_FALSE(PixbufCodec::decode("\x89PNG\r\n\x1a\ntruncated"));

    const auto encoded = encodeScreenshot(codec, gradient(40, 30), ScreenshotFormat::automatic);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->type, ImageType::png);
    EXPECT_EQ(mimeType(encoded->type), "image/png");
    EXPECT_EQ(mimeType(ImageType::jpeg), "image/jpeg");
    EXPECT_EQ(fileExtension(ImageType::jpeg), "jpeg");
}

} // namespace
} // namespace quorin::menunote
