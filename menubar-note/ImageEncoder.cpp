/*
 * Turns a picture into PNG or JPEG bytes small enough to attach, shrinking it until they fit. Each
 * round encodes the current picture through the codec and returns the first result within the
 * limit; otherwise the picture is redrawn smaller for the next round. Sizes pass through one check
 * that keeps them usable as ints.
 */
#include "menubar-note/ImageEncoder.hpp"

#include <cmath>
#include <limits>

namespace quorin::menunote {
namespace {

bool fits(const std::optional<std::string>& data) {
    return data && data->size() <= largestEncoding;
}

} // namespace

std::string_view mimeType(ImageType type) {
    return type == ImageType::png ? "image/png" : "image/jpeg";
}

std::string_view fileExtension(ImageType type) {
    return type == ImageType::png ? "png" : "jpeg";
}

std::optional<std::pair<int, int>> redrawSize(double width, double height) {
    constexpr auto largest = static_cast<double>(std::numeric_limits<int>::max());
    constexpr auto smallest = static_cast<double>(std::numeric_limits<int>::min());
    auto side = [&](double value) -> std::optional<int> {
        // The cast drops the fraction, so anything below the largest int plus one still fits,
        // while a value beyond these bounds would make the cast undefined.
        if (!std::isfinite(value) || value >= largest + 1 || value <= smallest - 1) return std::nullopt;
        return std::max(1, static_cast<int>(value));
    };
    const auto w = side(width);
    const auto h = side(height);
    if (!w || !h) return std::nullopt;
    return std::pair{*w, *h};
}

std::optional<Pixels> resizedImage(ImageCodec& codec, const Pixels& image, double width, double height) {
    const auto size = redrawSize(width, height);
    if (!size) return std::nullopt;
    return codec.resized(image, size->first, size->second);
}

std::optional<EncodedImage> encodeScreenshot(ImageCodec& codec, const Pixels& image,
                                             ScreenshotFormat format) {
    Pixels current = image;
    for (int attempt = 1; attempt <= encodingAttempts; ++attempt) {
        // Read from the current round's picture, so the result reports the size actually encoded.
        const auto width = static_cast<double>(current.width);
        const auto height = static_cast<double>(current.height);
        if (format == ScreenshotFormat::jpeg) {
            if (auto jpeg = codec.data(current, ImageType::jpeg, jpegQuality); fits(jpeg))
                return EncodedImage{std::move(*jpeg), ImageType::jpeg, width, height};
        } else if (auto png = codec.data(current, ImageType::png, 1.0); fits(png)) {
            return EncodedImage{std::move(*png), ImageType::png, width, height};
        } else if (png && format == ScreenshotFormat::automatic) {
            // JPEG is the fallback for a PNG that was made but is too large. A PNG that could not
            // be made goes straight to shrinking.
            if (auto jpeg = codec.data(current, ImageType::jpeg, jpegQuality); fits(jpeg))
                return EncodedImage{std::move(*jpeg), ImageType::jpeg, width, height};
        }
        // A further redraw would never be encoded. A width of 4000 is tried as 4000, 3000, 2250,
        // 1687, 1265 and 948.
        if (attempt == encodingAttempts) break;
        auto smaller = resizedImage(codec, current, width * shrinkFactor, height * shrinkFactor);
        if (!smaller) return std::nullopt;
        current = std::move(*smaller);
    }
    return std::nullopt;
}

} // namespace quorin::menunote
