#pragma once
// Screenshots as the bytes a note carries: PNG or JPEG of at most 8 MiB, shrunk by a quarter per
// side and tried again, six tries at most. The codec does the encoding and redrawing, so the
// steps can be checked without real pictures.
#include "menubar-note/MenuBarNoteSettings.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::menunote {

// A picture in pixels, 8-bit RGBA rows without padding.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

enum class ImageType { png, jpeg };
std::string_view mimeType(ImageType type);
std::string_view fileExtension(ImageType type);

class ImageCodec {
  public:
    virtual ~ImageCodec() = default;
    // The encoded bytes, or none when the image cannot be encoded.
    virtual std::optional<std::string> data(const Pixels& image, ImageType type, double quality) = 0;
    // The image redrawn at the size, or none when it cannot be drawn.
    virtual std::optional<Pixels> resized(const Pixels& image, int width, int height) = 0;
};

// gdk-pixbuf: PNG, JPEG at the given quality (0 to 1), hyperbolic filtering for resizing.
class PixbufCodec final : public ImageCodec {
  public:
    std::optional<std::string> data(const Pixels& image, ImageType type, double quality) override;
    std::optional<Pixels> resized(const Pixels& image, int width, int height) override;
    // The first picture of PNG or JPEG bytes; none for anything else, and for pictures larger
    // than the limits below, refused before their pixels are made.
    static std::optional<Pixels> decode(std::string_view bytes);
};

inline constexpr int largestDecodedSide = 16384;
inline constexpr long long largestDecodedPixels = 128LL * 1024 * 1024;

inline constexpr std::size_t largestEncoding = 8 * 1024 * 1024;
inline constexpr double jpegQuality = 0.85;
inline constexpr double shrinkFactor = 0.75;
inline constexpr int encodingAttempts = 6;

struct EncodedImage {
    std::string data;
    ImageType type = ImageType::png;
    // Of the picture actually encoded, after any shrinking.
    double width = 0;
    double height = 0;
};

// The size a redraw makes: the integer parts, at least 1; none for sizes that are not finite or
// do not fit an int.
std::optional<std::pair<int, int>> redrawSize(double width, double height);

// Redraws through the codec at the redraw size; none when the size is unusable.
std::optional<Pixels> resizedImage(ImageCodec& codec, const Pixels& image, double width, double height);

std::optional<EncodedImage> encodeScreenshot(ImageCodec& codec, const Pixels& image, ScreenshotFormat format);

} // namespace quorin::menunote
